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
#include <pwd.h>

class TestPhreport : public QObject
{
    Q_OBJECT
    std::unique_ptr<HostFixture> host, history;
    std::unique_ptr<db::Connection> plain;
    QTemporaryDir work;

    Outcome phreport(const QStringList &options, const QString &password = {})
    {
        return runProgram(PHREPORT, QStringList{"export"} + options, phreportEnvironment(*host, work.path(), password));
    }

    QStringList connection() const { return phreportConnection(*host); }

    // The grand total: the figure under the summary's table, on the table's page or, when the table
    // fills it, on the next.
    static bool showsGrandTotal(const QStringList &pages, int halves)
    {
        int summary = int(pages.size()) - 1;
        while (summary > 0 && !pages[summary].contains("Total Geral")) --summary;
        const QRegularExpression figure(QString("\\b%1\\b").arg(halves));
        for (int p = summary; p < pages.size() && p <= summary + 1; ++p)
            if (figure.match(pages[p]).hasMatch()) return true;
        return false;
    }

    // Plain SQL: the half carcasses of line 1's day in active cold chambers that pass a condition on
    // the item I, its record R, lot L, chamber C and pH destination DA (the band's own, as the report
    // takes it).
    static int halvesOfTheDay(db::Connection &c, const QDate &day, const QString &condition = "1 = 1")
    {
        return scalarText(c, QString("SELECT COUNT(*) FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I, "
            "NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H, NIVRA_MAT.CAMARA C, NIVRA_PEC.REGISTRO_ABATE R, NIVRA_PEC.LOTE_ABATE L, "
            "NIVRA_PEC.DESTINO_ABATE DA WHERE H.ID_HISTORICO_ABERTURA_CAMARA = I.ID_HISTORICO_ABERTURA_CAMARA "
            "AND C.ID_CAMARA = H.ID_CAMARA AND C.ATIVO = 1 AND C.TIPO_CAMARA = 'C' AND H.ID_LINHA_PRODUCAO = 1 "
            "AND R.ID_REGISTRO_ABATE = I.ID_REGISTRO_ABATE AND L.ID_LOTE_ABATE = R.ID_LOTE_ABATE "
            "AND DA.ID_DESTINO_ABATE = CASE WHEN I.BANDA = 1 THEN NVL(R.PROCEDENCIA_PH, L.ID_DESTINO_ABATE) "
            "ELSE NVL(NVL(R.PROCEDENCIA_PH_B, R.PROCEDENCIA_PH), L.ID_DESTINO_ABATE) END "
            "AND H.DATA_ABATE = TO_DATE('%1', 'DD/MM/YYYY') AND %2").arg(day.toString("dd/MM/yyyy"), condition)).toInt();
    }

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
        QCOMPARE(QDir(out).entryList(QDir::Files), QStringList({"manifest.json", QString("R10-1-%1.pdf").arg(last.addDays(-1).toString(Qt::ISODate)),
                                                                QString("R10-1-%1.pdf").arg(last.toString(Qt::ISODate))}));
        QVERIFY2(o.out.contains(first.toString("dd/MM/yyyy") + ": nenhuma abertura de câmara"), qPrintable(o.out));
        for (const QDate &day : {last.addDays(-1), last}) {
            const QString file = QDir(out).filePath(QString("R10-1-%1.pdf").arg(day.toString(Qt::ISODate)));
            const int halves = halvesOfTheDay(*plain, day);
            const QStringList pages = pdfPages(file);
            QVERIFY(o.out.contains(QString("%1: %2 páginas, %3 meias carcaças, ").arg(file).arg(pages.size()).arg(halves)));
            const QString all = pages.join(' ');
            QVERIFY(all.contains("Linha Produção: Abate Bovinos - Linha 1"));
            QVERIFY(all.contains("Data do Abate: " + day.toString("dd/MM/yyyy")));
            QVERIFY2(showsGrandTotal(pages, halves), qPrintable(QString::number(halves)));
            QProcess info;
            info.start("pdfinfo", {file});
            info.waitForFinished(30000);
            const QString meta = QString::fromUtf8(info.readAllStandardOutput());
            QVERIFY(meta.contains("Title:           Registro de pH em Meias Carcaças"));
            QVERIFY(meta.contains("Subject:         Abate Bovinos - Linha 1, " + day.toString("dd/MM/yyyy")));
            QVERIFY(meta.contains("Creator:         phregister"));
        }
    }

    void theSameRegisterOnAPlantsHistory_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("condition"); // what the options keep, for the plain count
        QTest::newRow("the whole day") << QStringList{} << "1 = 1";
        QTest::newRow("two lots, non-conforming, two passes")
            << QStringList{"--lots", "4,6", "--status", "nonconforming", "--signatures-last-page"}
            << "L.SEQUENCIA IN (4, 6) AND R.RESULTADO_CLASSIFICACAO <> 'EX'";
        QTest::newRow("destinations and chambers, conforming")
            << QStringList{"--destinations", "UE,CHI,MI", "--chambers", "101,104", "--status", "conforming", "--no-collection-dates"}
            << "DA.SIGLA IN ('UE', 'CHI', 'MI') AND C.CODIGO_CAMARA IN (101, 104) AND R.RESULTADO_CLASSIFICACAO = 'EX'";
    }
    void theSameRegisterOnAPlantsHistory()
    {
        // Thirty plant days ending on the fixture's: that day's register is the one-day file's, byte
        // for byte, and its figures are what plain SQL counts in the longer file.
        QFETCH(QStringList, options);
        QFETCH(QString, condition);
        if (!history) history = std::make_unique<HostFixture>(hostdb::Size::Demo, host->day(), 30);
        const QString day = host->day().toString("dd/MM/yyyy");
        const QString name = QString("R10-1-%1.pdf").arg(host->day().toString(Qt::ISODate));
        QByteArray pdf[2];
        QString said;
        // One emission moment for both: the footer's date and the file's creation date.
        for (int k = 0; k < 2; ++k) {
            const HostFixture &file = k ? *history : *host;
            const QString out = work.filePath(QString("history-%1-%2").arg(QTest::currentDataTag()).arg(k));
            const Outcome o = runProgram(PHREPORT, QStringList{"export"} + phreportConnection(file)
                                                       + QStringList{"--line", "1", "--date", day, "--emission", "2026-12-15T08:00:00-03:00", "--out", out}
                                                       + options,
                                         phreportEnvironment(file, work.path()));
            QVERIFY2(o.exitCode == 0, qPrintable(o.err));
            QFile written(QDir(out).filePath(name));
            QVERIFY(written.open(QIODevice::ReadOnly));
            pdf[k] = written.readAll();
            said = o.out;
        }
        QVERIFY(pdf[0].startsWith("%PDF"));
        QVERIFY(pdf[0] == pdf[1]);
        auto c = history->connection(1);
        const int halves = halvesOfTheDay(*c, host->day(), condition);
        QVERIFY(halves > 0);
        QVERIFY2(said.contains(QString(", %1 meias carcaças").arg(halves)), qPrintable(said));
        QVERIFY2(showsGrandTotal(pdfPages(QDir(work.filePath(QString("history-%1-1").arg(QTest::currentDataTag()))).filePath(name)), halves),
                 qPrintable(QString::number(halves)));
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
        QTest::newRow("a line break after the date") << QStringList{"--date", "15/12/2026\n"} << "não é uma data DD/MM/AAAA";
        QTest::newRow("a range longer than a year") << QStringList{"--date", "01/01/0001", "--to", "31/12/9999"} << "passa de 366 dias";
        QTest::newRow("no output folder") << QStringList{"--out", ""} << "--out: falta o nome da pasta";
        QTest::newRow("a destination code longer than staging takes") << QStringList{"--destinations", "UE," + QString(101, 'X')}
                                                                       << "tem mais de 100 bytes";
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
        // Refused before connecting: a wrong password would otherwise end it with exit code 1.
        if (!says.startsWith("a linha")) QCOMPARE(phreport(all, "not-the-password").exitCode, 2);
        QVERIFY(!QDir(out).exists() || QDir(out).entryList(QDir::Files).isEmpty());
    }

    // The nightly archive's run: every line of the company on the days a schedule names. The files
    // are those of the lines and days plain SQL finds openings for; the output says each in
    // Portuguese, with no progress line and nothing on the error output when not on a terminal, and
    // the day of the range on one.
    void everyLineOfTheCompanyOnTheDaysAScheduleNames()
    {
        const QDate today = QDate::currentDate();
        const HostFixture recent(hostdb::Size::Small, today, 2);
        auto c = recent.connection(1);
        QStringList expected{"manifest.json"};
        for (const QDate &day : {today.addDays(-1), today})
            for (const QString &line : rowsText(*c, QString("SELECT DISTINCT H.ID_LINHA_PRODUCAO FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H, "
                                                           "NIVRA_MAT.CAMARA C, NIVRA_PCP.LINHA_PRODUCAO P WHERE C.ID_CAMARA = H.ID_CAMARA "
                                                           "AND C.ATIVO = 1 AND C.TIPO_CAMARA = 'C' AND P.ID_LINHA_PRODUCAO = H.ID_LINHA_PRODUCAO "
                                                           "AND P.CODIGO_EMPRESA = 1 AND H.DATA_ABATE = TO_DATE('%1', 'DD/MM/YYYY')")
                                                       .arg(day.toString("dd/MM/yyyy")))
                                           .split(u';', Qt::SkipEmptyParts))
                expected << QString("R10-%1-%2.pdf").arg(line, day.toString(Qt::ISODate));
        QVERIFY(expected.size() > 2);
        const QStringList arguments = QStringList{"export"} + phreportConnection(recent)
                                    + QStringList{"--company", "1", "--line", "all", "--date", "yesterday", "--to", "today"};
        const Outcome o = runProgram(PHREPORT, arguments + QStringList{"--out", work.filePath("noturno")}, phreportEnvironment(recent, work.path()));
        QVERIFY2(o.exitCode == 0, qPrintable(o.err));
        QCOMPARE(o.err, QString());
        expected.sort(Qt::CaseInsensitive);
        QCOMPARE(QDir(work.filePath("noturno")).entryList(QDir::Files), expected);
        QCOMPARE(o.out.count(" páginas, "), expected.size() - 1);
        QVERIFY2(!o.out.contains(u'\r') && !o.out.contains("pages"), qPrintable(o.out));

        // On a terminal (script(1) gives it one), a progress line names the day of the range.
        QStringList command{PHREPORT};
        for (const QString &a : arguments + QStringList{"--out", work.filePath("terminal")}) command << "'" + a + "'";
        const Outcome t = runProgram("script", {"-qec", command.join(u' '), "/dev/null"}, phreportEnvironment(recent, work.path()));
        QVERIFY2(t.exitCode == 0, qPrintable(t.out + t.err));
        QVERIFY2(t.out.contains("(dia 1 de 2)") && t.out.contains("(dia 2 de 2)"), qPrintable(t.out));
    }

    void filtersThatMatchNothingSaySo_data()
    {
        QTest::addColumn<QStringList>("filters");
        QTest::newRow("a destination no half carcass has") << QStringList{"--destinations", "ue"};
        QTest::newRow("a lot that is not there") << QStringList{"--lots", "-1"};
    }
    void filtersThatMatchNothingSaySo()
    {
        QFETCH(QStringList, filters);
        const QString out = work.filePath("filtros");
        const Outcome o = phreport(connection() + QStringList{"--line", "1", "--date", host->day().toString("dd/MM/yyyy"), "--out", out} + filters);
        QVERIFY2(o.exitCode == 0, qPrintable(o.err));
        QVERIFY2(o.out.contains(host->day().toString("dd/MM/yyyy") + ": nenhuma meia carcaça da linha Abate Bovinos - Linha 1 atende aos filtros;"),
                 qPrintable(o.out));
        QVERIFY(!o.out.contains("nenhuma abertura"));
        QVERIFY(!QDir(out).exists() || QDir(out).entryList(QDir::Files).isEmpty());
    }

    void resultLinesThatCannotBeWrittenFailTheRun()
    {
        QProcess p;
        p.setProcessEnvironment(phreportEnvironment(*host, work.path()));
        p.setStandardOutputFile("/dev/full");
        p.start(PHREPORT, QStringList{"export"} + connection()
                              + QStringList{"--line", "1", "--date", host->day().toString("dd/MM/yyyy"), "--out", work.filePath("cheio")});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(QString::fromLocal8Bit(p.readAllStandardError()).contains("não puderam ser escritas"), "no message");
    }

    // Two OS users export in turn with the default diagnostic folder: each has a folder of its own.
    void eachUserHasItsOwnDiagnosticFolder()
    {
        if (!mayRunAsAnotherUser()) QSKIP("needs root, to export as the user nobody too");
        SharedFolder files("usuarios"), temp("temporaria", true);
        const QString file = files.filePath("planta.db");
        QVERIFY(copyInAnotherProcess(host->file(), file));
        QStringList options = connection() + QStringList{"--line", "1", "--date", host->day().toString("dd/MM/yyyy")};
        options[options.indexOf("--server") + 1] = file;
        QProcessEnvironment env = phreportEnvironment(*host, work.path());
        env.remove("PHREGISTER_DIAGNOSTIC_FOLDER");
        env.insert("TMPDIR", temp.path());
        const Outcome first = runProgram(PHREPORT, QStringList{"export"} + options + QStringList{"--out", temp.filePath("raiz")}, env);
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        const Outcome second = runAsNobody(PHREPORT, QStringList{"export"} + options + QStringList{"--out", temp.filePath("ninguem")}, env);
        QVERIFY2(second.exitCode == 0, qPrintable(second.err));
        QVERIFY(QFile::exists(temp.filePath("tevrin-0/Q_RelatorioItem.sql")));
        QVERIFY(QFile::exists(temp.filePath(QString("tevrin-%1/Q_RelatorioItem.sql").arg(getpwnam("nobody")->pw_uid))));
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
