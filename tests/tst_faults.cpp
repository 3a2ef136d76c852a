// A database that fails at any moment of a run. A driver wrapper fails the N-th round trip of a
// run, for every N the run has, in the window (run and preview) and in the export: each time the run
// ends with one message naming the failure, leaves no file behind, and the next run, on the same
// window and session, gives the report and the staged filters of a run that never failed.
#include "DayExport.h"
#include "ExportRuns.h"
#include "HookedDriver.h"
#include "HostFixture.h"
#include "db/Error.h"
#include "forms/DateEdit.h"
#include "forms/Messages.h"
#include "forms/TCF_Preview7.h"
#include "hostdb/SqliteDriver.h"
#include "report/Viewer.h"
#include "reports/ph_register/TF_RMapaRegistroPHV6.h"

#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

namespace {

// Runs the PH register report both through its window and through the day export, over a
// HookedDriver that counts every statement it passes to the SQLite driver. On the armed count, the
// hook records the statement and throws kFailure. A run with no failure first gives the number of
// round trips, the pages and the staged rows. Then each round trip from 1 to that number is failed
// in turn, and the test checks that exactly one error message naming kFailure appears and no file
// is left behind. It also checks that a fault-free rerun matches the reference run. The shared
// Fault must be armed before each run and its at set back to 0 afterwards, so the rerun and the
// checks are never failed.
const QString kFailure = QStringLiteral("ORA-03113: end-of-file on communication channel");

// Counts round trips and fails the one numbered `at` (none when 0), keeping its statement.
struct Fault
{
    // at = 0 never matches, because count is incremented to at least 1 before it is compared.
    int at = 0;
    int count = 0;
    QString statement;
    // Resetting count makes the next run's round trips number from 1. Clearing statement means
    // hitTheLogo judges only this run.
    void arm(int n)
    {
        at = n;
        count = 0;
        statement.clear();
    }
    // The company logo is read once per window and a failure to read it only leaves the logo out.
    bool hitTheLogo() const { return statement.contains(QLatin1String("LOGOTIPO"), Qt::CaseInsensitive); }
};

// What a reader sees, page by page.
QStringList pagesText(const report::Document &doc)
{
    // Joins each page's texts with '|' so that whole documents compare as string lists; a page
    // with texts "A" and "B" gives "A|B".
    QStringList pages;
    for (int p = 0; p < int(doc.pages.size()); ++p) pages << doc.texts(p).join(u'|');
    return pages;
}

QStringList filesIn(const QString &folder)
{
    // Hidden and System are included so that a leftover file counts even when it is hidden.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

class TestFaults : public QObject
{
    Q_OBJECT
    std::unique_ptr<HostFixture> host;
    // Held in a shared_ptr so the hook lambda keeps its own reference to the same Fault.
    std::shared_ptr<Fault> fault = std::make_shared<Fault>();
    std::shared_ptr<db::Driver> driver;
    QTemporaryDir work;
    QList<forms::Message> shown;

    // Reads the staged filter rows in a fixed order, so the staging of two runs compares as text.
    const QString staged = QStringLiteral("SELECT CHAVE, NUMERO, TO_CHAR(DATA, 'DD/MM/YYYY'), CARACTER FROM NIVRA.CLAUSULA_IN "
                                          "ORDER BY 1, 2, 3, 4");

    // Visualiza with the round trip `failAt` of the run failing; what the preview showed, if it showed a document.
    QStringList visualiza(ph_register::TF_RMapaRegistroPHV6 &w, int failAt)
    {
        QStringList pages;
        QTimer watcher;
        // Waits until the preview either fails or finishes executing. Pages are taken only from a
        // clean generation, and the preview is closed in both cases so the click returns. If the
        // run fails before any preview opens, pages stays empty.
        connect(&watcher, &QTimer::timeout, [&] {
            auto *preview = qobject_cast<forms::TCF_Preview7 *>(QApplication::activeModalWidget());
            if (!preview || (preview->GenerationError.isEmpty() && !preview->Executed)) return;
            if (preview->GenerationError.isEmpty()) pages = pagesText(preview->ppViewer1->document());
            preview->close();
        });
        watcher.start(10);
        fault->arm(failAt);
        w.B_Visualiza->click();
        // count keeps its value for the caller, while at = 0 keeps later statements, such as
        // rowsText and the rerun, from failing.
        fault->at = 0;
        return pages;
    }

    int exportDay(const QString &out, QString *message)
    {
        // The password reaches the export through the FAULTS_PASSWORD variable that initTestCase
        // sets, not on the command line.
        const ExportOptions o = parseExportOptions({"--server", host->file(), "--user", host->credentials().user, "--password-env",
                                                    "FAULTS_PASSWORD", "--line", "1", "--date", host->day().toString("dd/MM/yyyy"),
                                                    "--out", out});
        QString text;
        QTextStream stream(&text);
        int code = -1;
        *message = errorOf([&] {
            // The hooked driver is passed in, so the export's round trips are counted and failed
            // like the window's.
            code = exportDays(o, {driver, {host->credentials().rolePassword, {}}, work.filePath("diagnostico"), false}, stream, stream);
        });
        return code;
    }

private slots:
    void initTestCase()
    {
        host = std::make_unique<HostFixture>();
        // With at = 3, trips 1 and 2 pass, trip 3 records its statement and throws, and trips 4
        // and on pass because count is then past at.
        driver = std::make_shared<HookedDriver>(std::make_shared<hostdb::SqliteDriver>(), [f = fault](const QString &statement) {
            if (++f->count != f->at) return;
            f->statement = statement;
            throw db::Error(kFailure);
        });
        qputenv("FAULTS_PASSWORD", host->credentials().password.toUtf8());
        qputenv("PHREGISTER_DIAGNOSTIC_FOLDER", work.filePath("diagnostico").toLocal8Bit());
        // Messages go into shown instead of onto the screen, so a failing run never blocks on a
        // box.
        forms::Messages::setHandler([this](const forms::Message &m) { shown << m; });
    }

    void aFailureAtEveryRoundTripOfAWindowRun()
    {
        // A run that never failed, on a window of its own.
        auto reference = host->module(1, {}, driver);
        // The window uses session::Global_Library, and the scope guard clears it when the slot
        // ends.
        session::Global_Library = reference.get();
        const auto released = qScopeGuard([] { session::Global_Library = nullptr; });
        QStringList expected;
        int trips = 0;
        QString expectedStaging;
        {
            ph_register::TF_RMapaRegistroPHV6 w;
            w.show();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            w.cxDateEditDataAbate->setDate(host->day());
            expected = visualiza(w, 0);
            // Read right after the clean run, this is the number of round trips the loop below
            // fails one by one.
            trips = fault->count;
            expectedStaging = rowsText(reference->DBXConnection, staged);
        }
        QVERIFY2(expected.size() >= 3, qPrintable(expected.join("\n")));
        // More than 20 trips and at least 3 pages show that the reference run is a real one worth
        // failing at each step.
        QVERIFY2(trips > 20, qPrintable(QString::number(trips)));
        QVERIFY(shown.isEmpty());

        // Each n gets a fresh module and window, so one failure never affects the next one.
        for (int n = 1; n <= trips; ++n) {
            auto module = host->module(1, {}, driver);
            session::Global_Library = module.get();
            ph_register::TF_RMapaRegistroPHV6 w;
            w.show();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            w.cxDateEditDataAbate->setDate(host->day());
            shown.clear();
            const QStringList failed = visualiza(w, n);
            // count >= n proves the armed round trip was actually reached.
            QVERIFY2(fault->count >= n, qPrintable(QString("round trip %1 never came").arg(n)));
            // A failed logo read is tolerated: no message appears and the pages equal the
            // reference.
            if (fault->hitTheLogo()) {
                QVERIFY(shown.isEmpty());
                QVERIFY(failed == expected);
                continue;
            }
            QVERIFY2(failed.isEmpty(), qPrintable(QString("round trip %1: a report was shown").arg(n)));
            QVERIFY2(shown.size() == 1 && shown[0].kind == forms::MessageKind::Error && shown[0].text.contains(kFailure),
                     qPrintable(QString("round trip %1: %2 messages: %3").arg(n).arg(shown.size()).arg(shown.value(0).text)));
            QVERIFY(w.isVisible());
            shown.clear();
            // The rerun happens on the same window and session, after the failure.
            const QStringList again = visualiza(w, 0);
            QVERIFY2(shown.isEmpty(), qPrintable(QString("round trip %1, the next run: %2").arg(n).arg(shown.value(0).text)));
            QVERIFY2(again == expected, qPrintable(QString("round trip %1: the next run differs").arg(n)));
            QCOMPARE(rowsText(module->DBXConnection, staged), expectedStaging);
            // Q_RelatorioItem.sql must be the only file in the diagnostic folder, so failed runs
            // leave nothing else there.
            QCOMPARE(filesIn(work.filePath("diagnostico")), QStringList{"Q_RelatorioItem.sql"});
        }
    }

    void aFailureAtEveryRoundTripOfAnExport()
    {
        QString message;
        const QString first = work.filePath("referencia");
        fault->arm(0);
        // The reference export must return 0 with no message; its round-trip count and pages drive
        // the loop.
        QCOMPARE(exportDay(first, &message), 0);
        QVERIFY2(message.isEmpty(), qPrintable(message));
        const int trips = fault->count;
        const QString file = QString("R10-1-%1.pdf").arg(host->day().toString(Qt::ISODate));
        const QStringList expected = pdfPages(QDir(first).filePath(file));
        QVERIFY(expected.size() >= 3);

        for (int n = 1; n <= trips; ++n) {
            const QString out = work.filePath(QString("falha-%1").arg(n));
            fault->arm(n);
            // The return code of a failing export is not checked; its message is.
            exportDay(out, &message);
            fault->at = 0;
            QVERIFY2(fault->count >= n, qPrintable(QString("round trip %1 never came").arg(n)));
            if (fault->hitTheLogo()) {
                QVERIFY2(message.isEmpty(), qPrintable(message));
                QVERIFY(pdfPages(QDir(out).filePath(file)) == expected);
                // The folder is removed so that the rerun below writes into an empty folder, as in
                // the other branch.
                QVERIFY(QDir(out).removeRecursively());
            } else {
                QVERIFY2(message.contains(kFailure), qPrintable(QString("round trip %1 (%2): %3").arg(n).arg(fault->statement, message)));
                QVERIFY2(filesIn(out).isEmpty(), qPrintable(QString("round trip %1 left %2").arg(n).arg(filesIn(out).join(", "))));
            }
            QCOMPARE(exportDay(out, &message), 0);
            QVERIFY2(message.isEmpty(), qPrintable(message));
            // The rerun into the same folder must leave exactly the manifest and the PDF.
            QCOMPARE(filesIn(out), QStringList({"manifest.json", file}));
            QVERIFY2(pdfPages(QDir(out).filePath(file)) == expected, qPrintable(QString("round trip %1: the next export differs").arg(n)));
        }
    }
};

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
