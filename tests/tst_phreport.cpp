// The export command on a generated host database, run as a user runs it: a range of days, the
// files it writes and what they hold (checked against plain SQL on the same file), the same pages as
// the window prints, bad options with their exit codes, and a database that refuses, which leaves
// no file behind.
#include "ExportRuns.h"
#include "forms/DateEdit.h"
#include "forms/Messages.h"
#include "reports/ph_register/TF_RMapaRegistroPHV6.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QToolButton>
#include <QtTest>

class TestPhreport : public QObject
{
    Q_OBJECT
    std::unique_ptr<HostFixture> host;
    std::unique_ptr<db::Connection> plain;
    QTemporaryDir work;

    Outcome phreport(const QStringList &options, const QString &password = {})
    {
        return runProgram(PHREPORT, QStringList{"export"} + options, phreportEnvironment(*host, work.path(), password));
    }

    QStringList connection() const { return phreportConnection(*host); }

private slots:
    void initTestCase()
    {
        host = std::make_unique<HostFixture>(hostdb::Size::Demo);
        plain = host->connection(1);
    }

    void aRangeOfDays()
    {
        const QString out = work.filePath("range");
        const QDate last = host->day(), first = last.addDays(-2);
        const Outcome o = phreport(connection() + QStringList{"--line", "1", "--date", first.toString("dd/MM/yyyy"), "--to",
                                                              last.toString("dd/MM/yyyy"), "--out", out});
        QVERIFY2(o.exitCode == 0, qPrintable(o.err));
        QCOMPARE(QDir(out).entryList(QDir::Files), QStringList({QString("R10-1-%1.pdf").arg(last.addDays(-1).toString(Qt::ISODate)),
                                                                QString("R10-1-%1.pdf").arg(last.toString(Qt::ISODate))}));
        QVERIFY2(o.out.contains(first.toString("dd/MM/yyyy") + ": nenhuma abertura de câmara"), qPrintable(o.out));
        for (const QDate &day : {last.addDays(-1), last}) {
            const QString file = QDir(out).filePath(QString("R10-1-%1.pdf").arg(day.toString(Qt::ISODate)));
            const int halves = scalarText(*plain, QString("SELECT COUNT(*) FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I, "
                "NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H, NIVRA_MAT.CAMARA C WHERE H.ID_HISTORICO_ABERTURA_CAMARA = I.ID_HISTORICO_ABERTURA_CAMARA "
                "AND C.ID_CAMARA = H.ID_CAMARA AND C.ATIVO = 1 AND C.TIPO_CAMARA = 'C' AND H.ID_LINHA_PRODUCAO = 1 "
                "AND H.DATA_ABATE = TO_DATE('%1', 'DD/MM/YYYY')").arg(day.toString("dd/MM/yyyy"))).toInt();
            const QStringList pages = pdfPages(file);
            QVERIFY(o.out.contains(QString("%1: %2 pages, %3 half carcasses, ").arg(file).arg(pages.size()).arg(halves)));
            const QString all = pages.join(' ');
            QVERIFY(all.contains("Linha Produção: Abate Bovinos - Linha 1"));
            QVERIFY(all.contains("Data do Abate: " + day.toString("dd/MM/yyyy")));
            // The grand total: the figure under the summary's table, on the last pages.
            bool total = false;
            for (int p = int(pages.size()) - 1; p >= 0 && !total; --p)
                total = pages[p].contains("Total Geral") && QRegularExpression(QString("\\b%1\\b").arg(halves)).match(pages[p]).hasMatch();
            QVERIFY2(total, qPrintable(QString::number(halves)));
            QProcess info;
            info.start("pdfinfo", {file});
            info.waitForFinished(30000);
            const QString meta = QString::fromUtf8(info.readAllStandardOutput());
            QVERIFY(meta.contains("Title:           Registro de pH em Meias Carcaças"));
            QVERIFY(meta.contains("Subject:         Abate Bovinos - Linha 1, " + day.toString("dd/MM/yyyy")));
            QVERIFY(meta.contains("Creator:         phreport"));
        }
    }

    void theSamePagesAsTheWindowPrints()
    {
        // The window prints its report to a PDF printer; the command exports the same choices.
        auto module = host->module(1);
        session::Global_Library = module.get();
        const auto released = qScopeGuard([] { session::Global_Library = nullptr; });
        QList<forms::Message> shown;
        forms::Messages::setHandler([&](const forms::Message &m) { shown << m; });
        qputenv("PHREGISTER_DIAGNOSTIC_FOLDER", work.filePath("tevrin").toLocal8Bit());
        ph_register::TF_RMapaRegistroPHV6 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.cxDateEditDataAbate->setDate(host->day());
        w.edtLote->setPlainText("4\n6");
        w.ckbImprimirAssinatura->setChecked(true);
        const QString printed = work.filePath("impresso.pdf");
        w.printer().setOutputFormat(QPrinter::PdfFormat);
        w.printer().setOutputFileName(printed);
        w.B_Imprime->click();
        QVERIFY(shown.isEmpty());
        const QString out = work.filePath("igual");
        const Outcome o = phreport(connection() + QStringList{"--line", "1", "--date", host->day().toString("dd/MM/yyyy"), "--lots", "4,6",
                                                              "--signatures-last-page", "--out", out});
        QVERIFY2(o.exitCode == 0, qPrintable(o.err));
        const QStringList window = pdfPages(printed), exported = pdfPages(QDir(out).filePath(QString("R10-1-%1.pdf").arg(host->day().toString(Qt::ISODate))));
        QVERIFY(window.size() >= 3);
        QCOMPARE(exported, window);
    }

    void badOptions_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("says");
        QTest::newRow("unknown option") << QStringList{"--lines", "1"} << "lines";
        QTest::newRow("not a date") << QStringList{"--date", "2026-12-15"} << "não é uma data DD/MM/AAAA";
        QTest::newRow("no such day") << QStringList{"--date", "31/02/2026"} << "não é uma data DD/MM/AAAA";
        QTest::newRow("range ends before it starts") << QStringList{"--to", "01/12/2026"} << "vem antes de --date";
        QTest::newRow("line not a number") << QStringList{"--line", "um"} << "--line \"um\" não é um número";
        QTest::newRow("lot not a number") << QStringList{"--lots", "4,x"} << "--lots: \"x\" não é um número inteiro";
        QTest::newRow("chamber not a number") << QStringList{"--chambers", "101,1O2"} << "--chambers: \"1O2\" não é um número inteiro";
        QTest::newRow("status") << QStringList{"--status", "some"} << "use all, conforming ou nonconforming";
        QTest::newRow("signature") << QStringList{"--signature", "boss"} << "use supervisor ou sector";
        QTest::newRow("format") << QStringList{"--format", "pdf,xls"} << "--format \"xls\": use pdf, xlsx ou csv";
        QTest::newRow("no format") << QStringList{"--format", ""} << "use pdf, xlsx ou csv";
        QTest::newRow("a line the user may not report on") << QStringList{"--line", "5"} << "a linha 5 não existe";
        QTest::newRow("no password variable") << QStringList{"--password-env", "NO_SUCH_VARIABLE_4711"} << "NO_SUCH_VARIABLE_4711";
    }
    void badOptions()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, says);
        const QString out = work.filePath("ruim");
        QStringList all = connection() + QStringList{"--line", "1", "--date", host->day().toString("dd/MM/yyyy"), "--out", out};
        // The row's options replace the standard ones of the same name.
        for (int i = 0; i + 1 < options.size(); i += 2) {
            const int at = int(all.indexOf(options[i]));
            if (at >= 0) all[at + 1] = options[i + 1];
            else all << options[i] << options[i + 1];
        }
        const Outcome o = phreport(all);
        QCOMPARE(o.exitCode, 2);
        QVERIFY2(o.err.contains(says), qPrintable(o.err));
        QVERIFY(!QDir(out).exists() || QDir(out).entryList(QDir::Files).isEmpty());
    }

    void aRefusingDatabaseLeavesNoFile()
    {
        const QString out = work.filePath("recusa");
        const QStringList day{"--line", "1", "--date", host->day().toString("dd/MM/yyyy"), "--format", "pdf,xlsx,csv", "--out", out};
        Outcome o = phreport(connection() + day, "not-the-password");
        QCOMPARE(o.exitCode, 1);
        QVERIFY2(o.err.contains("ORA-01017") && !o.err.contains("not-the-password"), qPrintable(o.err));
        QVERIFY(!QDir(out).exists() || QDir(out).entryList(QDir::Files).isEmpty());
        // A statement refused in the middle of the report: nothing of it is left, not even a part.
        host->exec("ALTER TABLE \"NIVRA_PEC.MOTIVO_DESCLASSIFICACAO\" RENAME TO \"NIVRA_PEC.MOTIVO_FORA\"");
        const auto restore = qScopeGuard([&] { host->exec("ALTER TABLE \"NIVRA_PEC.MOTIVO_FORA\" RENAME TO \"NIVRA_PEC.MOTIVO_DESCLASSIFICACAO\""); });
        o = phreport(connection() + day);
        QCOMPARE(o.exitCode, 1);
        QVERIFY2(o.err.contains("ORA-00942"), qPrintable(o.err));
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_MAIN(TestPhreport)
#include "tst_phreport.moc"
