// The whole register through Qt's SQL module, as a plant runs it: db::QtSqlDriver and QSqlQuery over a
// Qt SQL driver that answers as Qt's Oracle driver does (Qt's SQLite plugin on the host file behind the
// embedded database's rewriter and routines). The exported files are the embedded driver's byte for
// byte, filters included, and a window run previews the same pages.
#include "DayExport.h"
#include "ExportRuns.h"
#include "HostFixture.h"
#include "HostQtSqlDriver.h"
#include "db/Error.h"
#include "forms/DateEdit.h"
#include "forms/Messages.h"
#include "forms/TCF_Preview7.h"
#include "hostdb/SqliteDriver.h"
#include "report/PdfWriter.h"
#include "report/Viewer.h"
#include "reports/ph_register/TF_RMapaRegistroPHV6.h"

#include <QToolButton>
#include <QtTest>

// Runs the exporter and the register window twice, once with the embedded SqliteDriver and once
// through hostQtSqlDriver, and requires identical results.
class TestQtSqlRegister : public QObject
{
    Q_OBJECT
    std::unique_ptr<HostFixture> host;
    // Every export folder, the diagnostics folder and the PDFs of this run live here;
    // QTemporaryDir removes it when the test object is destroyed.
    QTemporaryDir work;
    QList<forms::Message> shown;

    // What one export run left: its return code, everything it printed, and its output files.
    struct Export
    {
        // Stays -1 when exportDays throws before returning.
        int code = -1;
        QString printed;
        // Output file name to file bytes. QMap orders the keys, so the key lists of two runs
        // compare in name order.
        QMap<QString, QByteArray> files;
    };

    Export exportWith(std::shared_ptr<db::Driver> driver, const QStringList &options, const QString &out)
    {
        Export e;
        // The fixture's day and a fixed emission moment keep both runs' output comparable. The
        // password is passed by the name of the environment variable set in initTestCase, and
        // options are appended last.
        const ExportOptions o = parseExportOptions(QStringList{"--server", host->file(), "--user", host->credentials().user, "--password-env",
                                                              "QTSQL_PASSWORD", "--company", "1", "--date",
                                                              host->day().toString("dd/MM/yyyy"), "--emission", "2026-12-16T08:30:00-03:00",
                                                              "--out", out} + options);
        // One stream serves as both output and error stream, so the two are captured in the order
        // they were written.
        QTextStream stream(&e.printed);
        const QString error = errorOf([&] {
            e.code = exportDays(o, {std::move(driver), {host->credentials().rolePassword, {}}, work.filePath("diagnostico"), false}, stream, stream);
        });
        stream.flush();
        // Any error text from errorOf follows what was printed.
        e.printed += error;
        // The out folders differ between runs (embedded-/qtsql- prefix), so the path is replaced
        // with OUT before the texts are compared.
        e.printed.replace(out, QStringLiteral("OUT"));
        // Only the plain files directly in out are collected.
        for (const QString &name : QDir(out).entryList(QDir::Files)) e.files.insert(name, fileBytes(QDir(out).filePath(name)));
        return e;
    }

    // The document a window run previews.
    report::Document preview(std::shared_ptr<db::Driver> driver)
    {
        // The module built over the given driver is set as Global_Library while the window runs;
        // the scope guard clears it on every return path.
        auto module = host->module(1, {}, std::move(driver));
        session::Global_Library = module.get();
        const auto released = qScopeGuard([] { session::Global_Library = nullptr; });
        ph_register::TF_RMapaRegistroPHV6 w;
        w.show();
        // An empty document is returned when the window never becomes active.
        if (!QTest::qWaitForWindowActive(&w)) return {};
        w.cxDateEditDataAbate->setDate(host->day());
        report::Document doc;
        QTimer watcher;
        // Waits until the modal TCF_Preview7 has either generated (Executed) or failed
        // (GenerationError not empty). It then copies the viewer's document and closes the
        // preview, which ends the modal loop.
        connect(&watcher, &QTimer::timeout, [&] {
            auto *p = qobject_cast<forms::TCF_Preview7 *>(QApplication::activeModalWidget());
            if (!p || (p->GenerationError.isEmpty() && !p->Executed)) return;
            doc = p->ppViewer1->document();
            p->close();
        });
        watcher.start(10);
        // The click blocks in the preview's modal loop until the watcher closes it, so doc is
        // filled by the time it returns.
        w.B_Visualiza->click();
        return doc;
    }

private slots:
    void initTestCase()
    {
        host = std::make_unique<HostFixture>(hostdb::Size::Demo);
        // Read by the exporter through --password-env in exportWith.
        qputenv("QTSQL_PASSWORD", host->credentials().password.toUtf8());
        forms::Messages::setHandler([this](const forms::Message &m) { shown << m; });
    }

    void exportsEqualTheEmbeddedDriversByteForByte_data()
    {
        // Filters taken from the day itself with plain SQL.
        auto c = host->connection();
        const QString day = host->day().toString("dd/MM/yyyy");
        const QString lots = rowsText(*c, QStringLiteral("SELECT * FROM (SELECT DISTINCT LO.SEQUENCIA FROM NIVRA_PEC.LOTE_ABATE LO, "
                                                         "NIVRA_PEC.REGISTRO_ABATE R, NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM HI, "
                                                         "NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H WHERE R.ID_LOTE_ABATE = LO.ID_LOTE_ABATE "
                                                         "AND HI.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE AND H.ID_HISTORICO_ABERTURA_CAMARA = "
                                                         "HI.ID_HISTORICO_ABERTURA_CAMARA AND H.ID_LINHA_PRODUCAO = 2 AND H.DATA_ABATE = '%1' "
                                                         "ORDER BY 1) WHERE ROWNUM <= 3")
                                                         .arg(day))
                                 .replace(u';', u',');
        const QString chambers = rowsText(*c, QStringLiteral("SELECT * FROM (SELECT DISTINCT C.CODIGO_CAMARA FROM NIVRA_MAT.CAMARA C, "
                                                             "NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H WHERE H.ID_CAMARA = C.ID_CAMARA AND "
                                                             "H.ID_LINHA_PRODUCAO = 2 AND H.DATA_ABATE = '%1' ORDER BY 1) WHERE ROWNUM <= 2")
                                                             .arg(day))
                                     .replace(u';', u',');
        const QString destinations =
            rowsText(*c, QStringLiteral("SELECT * FROM (SELECT SIGLA FROM NIVRA_PEC.DESTINO_ABATE ORDER BY 1) WHERE ROWNUM <= 2")).replace(u';', u',');
        // An empty filter would test nothing, so every filter must have found at least one value.
        QVERIFY(!lots.isEmpty() && !chambers.isEmpty() && !destinations.isEmpty());

        QTest::addColumn<QStringList>("options");
        QTest::newRow("line 1") << QStringList{"--line", "1"};
        QTest::newRow("line 2") << QStringList{"--line", "2"};
        QTest::newRow("line 3") << QStringList{"--line", "3"};
        QTest::newRow("line 2, lots and chambers, non-conforming, sector signature")
            << QStringList{"--line", "2", "--lots", lots, "--chambers", chambers, "--status", "nonconforming", "--signature", "sector",
                           "--signatures-last-page"};
        QTest::newRow("line 2, destinations, conforming, no collection dates")
            << QStringList{"--line", "2", "--destinations", destinations, "--status", "conforming", "--no-collection-dates"};
    }

    void exportsEqualTheEmbeddedDriversByteForByte()
    {
        QFETCH(QStringList, options);
        // Spaces and commas become '_' so that each data row writes to its own folder.
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_').replace(u',', u'_');
        const Export embedded = exportWith(std::make_shared<hostdb::SqliteDriver>(), options, work.filePath("embedded-" + tag));
        const Export qt = exportWith(hostQtSqlDriver(NumberForm::SessionText), options, work.filePath("qtsql-" + tag));
        // The embedded run must succeed and write files. The Qt SQL run must then match it in
        // return code, printed text, file names and every file's bytes.
        QVERIFY2(embedded.code == 0, qPrintable(embedded.printed));
        QVERIFY2(!embedded.files.isEmpty(), qPrintable(embedded.printed));
        QCOMPARE(qt.code, embedded.code);
        QCOMPARE(qt.printed, embedded.printed);
        QCOMPARE(qt.files.keys(), embedded.files.keys());
        for (auto it = embedded.files.cbegin(); it != embedded.files.cend(); ++it)
            QVERIFY2(qt.files.value(it.key()) == it.value(), qPrintable(it.key() + " differs"));
    }

    void aWindowRunPreviewsTheSamePages()
    {
        const report::Document embedded = preview(std::make_shared<hostdb::SqliteDriver>());
        const report::Document qt = preview(hostQtSqlDriver(NumberForm::SessionText));
        // Neither window run produced a message; the first one's text is shown on failure.
        QVERIFY2(shown.isEmpty(), qPrintable(shown.value(0).text));
        QVERIFY(embedded.pages.size() > 2);
        QCOMPARE(qt.pages.size(), embedded.pages.size());
        // Each run records the moment it was made; the pages are what the driver decides.
        report::Document sameMoment = qt;
        // Only the creation moment is taken from the embedded run, so the two written PDFs must
        // then be byte-identical.
        sameMoment.info.created = embedded.info.created;
        report::writePdf(embedded, work.filePath("janela-embedded.pdf"));
        report::writePdf(sameMoment, work.filePath("janela-qtsql.pdf"));
        QVERIFY(fileBytes(work.filePath("janela-qtsql.pdf")) == fileBytes(work.filePath("janela-embedded.pdf")));
        // The texts are also compared page by page, so a difference is reported at the page where
        // it occurs.
        for (int p = 0; p < int(embedded.pages.size()); ++p) QCOMPARE(qt.texts(p), embedded.texts(p));
    }
};

QTEST_MAIN(TestQtSqlRegister)
#include "tst_qtsql_register.moc"
