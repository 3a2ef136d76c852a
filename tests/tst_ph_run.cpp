// A run of the pH register on a generated plant day: the filters staged, the chamber openings and
// the half-carcass readings read, checked against independent counts made with plain SQL over the
// same file; the item query's IN lists and its diagnostic copy; the round trips of the staging; bad
// list lines; a second run in the same window.
#include "ExportRuns.h"
#include "HostFixture.h"
#include "reports/ph_register/ReportRun.h"

#include <QtTest>

using ph_register::ReportParameters;
using ph_register::ReportRun;

namespace {

// The half carcasses a run reads, in plain SQL: the items of the line's openings on the day in
// active cold chambers, each with the destination its band's pH rule gives, passing the filters;
// only openings whose header (band A's rule) has a matching half carcass are read.
const char *const kItems = R"(
WITH ITEM AS (
  SELECT H.ID_HISTORICO_ABERTURA_CAMARA OPENING, C.CODIGO_CAMARA CHAMBER, I.BANDA BAND, R.SEQUENCIA_ABATE SEQ,
         R.RESULTADO_CLASSIFICACAO RESULT, L.SEQUENCIA LOT,
         (SELECT SIGLA FROM NIVRA_PEC.DESTINO_ABATE D WHERE D.ID_DESTINO_ABATE = NVL(R.PROCEDENCIA_PH, L.ID_DESTINO_ABATE)) HEADER_DEST,
         (SELECT SIGLA FROM NIVRA_PEC.DESTINO_ABATE D WHERE D.ID_DESTINO_ABATE =
            CASE WHEN I.BANDA = 1 THEN NVL(R.PROCEDENCIA_PH, L.ID_DESTINO_ABATE)
                 ELSE NVL(NVL(R.PROCEDENCIA_PH_B, R.PROCEDENCIA_PH), L.ID_DESTINO_ABATE) END) BAND_DEST
    FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I, NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H, NIVRA_MAT.CAMARA C,
         NIVRA_PEC.REGISTRO_ABATE R, NIVRA_PEC.LOTE_ABATE L
   WHERE H.ID_HISTORICO_ABERTURA_CAMARA = I.ID_HISTORICO_ABERTURA_CAMARA AND C.ID_CAMARA = H.ID_CAMARA
     AND R.ID_REGISTRO_ABATE = I.ID_REGISTRO_ABATE AND L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
     AND H.ID_LINHA_PRODUCAO = 1 AND H.DATA_ABATE = TO_DATE('%1', 'DD/MM/YYYY') AND C.ATIVO = 1 AND C.TIPO_CAMARA = 'C'
     AND (%2)),
PASSING AS (SELECT * FROM ITEM WHERE %3)
SELECT COUNT(*) FROM PASSING P
 WHERE (%4)
   AND P.OPENING IN (SELECT OPENING FROM ITEM WHERE %5))";

} // namespace

// Test fixture whose members are shared by every slot: one host database, the session library the
// report runs against, a second plain connection for the independent counts and one diagnostics
// folder that most runs write into.
class TestPhRun : public QObject
{
    Q_OBJECT
    std::unique_ptr<HostFixture> host;
    // Installed as session::Global_Library in initTestCase; its DBXConnection is the connection
    // the runs use, so staged lists and round-trip counters are read through it.
    std::unique_ptr<session::TGlobal_Library> module;
    // A separate connection that counts with plain SQL, so the expectations do not depend on the
    // run's own queries.
    std::unique_ptr<db::Connection> plain;
    // Most runs write Q_RelatorioItem.sql here, and each new run replaces the copy of the previous
    // one.
    QTemporaryDir diagnostics;

    // Parameters for the fixture's day with every list box left empty; situacao 2 applies no
    // conformity filter, and line defaults to 1, the line kItems counts on.
    ReportParameters day(int situacao = 2, int line = 1) const
    {
        ReportParameters p;
        p.line = line;
        p.date = host->day();
        p.situacao = situacao;
        return p;
    }

    // Every reading of the run, walking the header rows as the report does.
    static QStringList readings(ReportRun &run)
    {
        QStringList out;
        // The item set follows the current header row, so items are read once per header; the
        // break stops on the last row instead of stepping past it, e.g. with 3 header rows the
        // loop ends after index 2 because 2 + 1 >= 3.
        for (run.cds_Relatorio.first(); !run.cds_Relatorio.eof(); run.cds_Relatorio.next()) {
            for (int r = 0; r < run.cds_RelatorioItem.recordCount(); ++r)
                out << db::displayText(run.cds_RelatorioItem.valueAt(r, run.cds_RelatorioItem.fieldIndex("SEQUENCIA_ABATE")));
            if (run.cds_Relatorio.recNo() + 1 >= run.cds_Relatorio.recordCount()) break;
        }
        // Rewinds the header so callers that read header values afterwards see the first row.
        run.cds_Relatorio.first();
        return out;
    }

    // The independent count of half carcasses for a conformity and a filter on the items.
    int expected(int situacao, const QString &filter = "1 = 1")
    {
        // 0 keeps only 'EX', 1 keeps every other result, 2 keeps all; in SQL a null
        // RESULTADO_CLASSIFICACAO fails both comparisons, so it counts only under 2.
        const QString conformity = situacao == 0 ? "R.RESULTADO_CLASSIFICACAO = 'EX'"
                                 : situacao == 1 ? "R.RESULTADO_CLASSIFICACAO <> 'EX'"
                                                 : "1 = 1";
        // The filter names DEST and is applied twice: to each item's band destination (%4) and to
        // the opening's header destination (%5); "DEST IN ('UE')" becomes "BAND_DEST IN ('UE')"
        // and "HEADER_DEST IN ('UE')", while "LOT IN (4, 11)" has no DEST and is used unchanged in
        // both places.
        QString bandFilter = filter, headerFilter = filter;
        bandFilter.replace("DEST", "BAND_DEST");
        headerFilter.replace("DEST", "HEADER_DEST");
        // The markers fill in order: %1 the day as DD/MM/YYYY, %2 the conformity, %3 always true,
        // %4 the band filter, %5 the header filter.
        return scalarText(*plain, QString(kItems).arg(host->day().toString("dd/MM/yyyy"), conformity, "1 = 1", bandFilter, headerFilter))
            .toInt();
    }

    // The staged values for one CLAUSULA_IN key, read on the run's connection and sorted, with
    // character values taken before numbers; the tests show key 3 holds destinations and key 4
    // lots, and the rows come back joined by ';'.
    QString staged(int key)
    {
        return rowsText(module->DBXConnection,
                        QString("SELECT NVL(CARACTER, TO_CHAR(NUMERO)) FROM NIVRA.CLAUSULA_IN WHERE CHAVE = %1 ORDER BY 1").arg(key));
    }

private slots:
    // Builds the demo-size host and installs module 1 as the global library before any ReportRun
    // is made, then opens the plain connection.
    void initTestCase()
    {
        host = std::make_unique<HostFixture>(hostdb::Size::Demo);
        module = host->module(1);
        session::Global_Library = module.get();
        plain = host->connection(1);
    }
    // Clears the global pointer so it does not outlive the module that the fixture destroys.
    void cleanupTestCase() { session::Global_Library = nullptr; }

    // With no list lines, no filter flag is set, each label reads "<Todas>" and none of the
    // checked keys holds a staged value.
    void allBoxesEmpty()
    {
        ReportRun run(diagnostics.path());
        QVERIFY(run.gather(day()));
        const ph_register::Filters &f = run.filters();
        QCOMPARE(f.filtrarCamara + f.filtrarLote + f.filtrarProcedencia, 0);
        QCOMPARE(f.listaCamaraFiltro, QString("<Todas>"));
        QCOMPARE(f.listaLoteFiltro, QString("<Todas>"));
        QCOMPARE(f.listaProcedenciaFiltro, QString("<Todas>"));
        // Each listed key is checked, not only the three that the boxes visibly use.
        for (int key : {2, 3, 4, 8}) QCOMPARE(staged(key), QString());
        // One header row per opening of the line and day in an active cold chamber holding a reading,
        // in the order of the chamber descriptions.
        const QString openings = rowsText(*plain,
            "SELECT H.ID_HISTORICO_ABERTURA_CAMARA FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H, NIVRA_MAT.CAMARA C "
            "WHERE C.ID_CAMARA = H.ID_CAMARA AND H.ID_LINHA_PRODUCAO = 1 AND C.ATIVO = 1 AND C.TIPO_CAMARA = 'C' "
            "AND H.DATA_ABATE = TO_DATE('" + host->day().toString("dd/MM/yyyy") + "', 'DD/MM/YYYY') "
            "AND EXISTS (SELECT 1 FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I WHERE I.ID_HISTORICO_ABERTURA_CAMARA = H.ID_HISTORICO_ABERTURA_CAMARA) "
            "ORDER BY C.NUMERO_CAMARA, H.ID_HISTORICO_ABERTURA_CAMARA");
        // Column 0 of each header row is the opening id; the order must match the query's order of
        // chamber number, then opening id.
        QStringList header;
        for (int r = 0; r < run.cds_Relatorio.recordCount(); ++r) header << db::displayText(run.cds_Relatorio.valueAt(r, 0));
        QCOMPARE(header.join(';'), openings);
        // Every reading from every header must add up to the independent count with no filters at
        // all.
        QCOMPARE(readings(run).size(), expected(2));
        QCOMPARE(db::displayText(run.cds_Relatorio.value("SITUACAO_FILTRO")), QString("Todas"));
    }

    // Maps each situacao to the label the header row shows in SITUACAO_FILTRO.
    void conformity_data()
    {
        QTest::addColumn<int>("situacao");
        QTest::addColumn<QString>("words");
        QTest::newRow("Conforme") << 0 << "Conforme";
        QTest::newRow("Não Conforme") << 1 << "Não Conforme";
        QTest::newRow("Todas") << 2 << "Todas";
    }
    void conformity()
    {
        QFETCH(int, situacao);
        QFETCH(QString, words);
        ReportRun run(diagnostics.path());
        QVERIFY(run.gather(day(situacao)));
        QCOMPARE(readings(run).size(), expected(situacao));
        QCOMPARE(run.cds_Relatorio.value("SITUACAO_FILTRO").toString(), words);
        // A null result passes neither filter: conforming and non-conforming leave some out.
        if (situacao == 2) QVERIFY(expected(0) + expected(1) < expected(2));
    }

    // The lots row includes an empty line, which must be skipped, so only 4 and 11 filter.
    void listFilters_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("filter"); // on the independent count
        QTest::newRow("destinations") << "destinations" << QStringList{"UE", "CHI"} << "DEST IN ('UE', 'CHI')";
        QTest::newRow("lots") << "lots" << QStringList{"4", "", "11"} << "LOT IN (4, 11)";
        QTest::newRow("chambers") << "chambers" << QStringList{"101", "107"} << "CHAMBER IN (101, 107)";
    }
    void listFilters()
    {
        QFETCH(QString, box);
        QFETCH(QStringList, lines);
        QFETCH(QString, filter);
        // The conditional below assigns the lines to whichever box the row names, leaving the
        // other two empty.
        ReportParameters p = day();
        (box == "destinations" ? p.destinations : box == "lots" ? p.lots : p.chambers) = lines;
        ReportRun run(diagnostics.path());
        QVERIFY(run.gather(p));
        const int count = expected(2, filter);
        // The count must be above zero and below the unfiltered total, so that equality with the
        // run proves the filter both kept and dropped half carcasses.
        QVERIFY(count > 0 && count < expected(2));
        QCOMPARE(readings(run).size(), count);
    }

    // The empty middle line is dropped: the staged values read "7;9", and the label joins the same
    // two values with ", ".
    void theLotBoxStagesItsFilledLines()
    {
        ReportParameters p = day();
        p.lots = {"7", "", "9"};
        ReportRun run(diagnostics.path());
        run.gather(p);
        QCOMPARE(staged(4), QString("7;9"));
        QCOMPARE(run.filters().filtrarLote, qint16(1));
        QCOMPARE(run.filters().listaLoteFiltro, QString("7, 9"));
    }

    // gather returns false when no half carcass matches, yet the destination is still staged and
    // the item set stays closed.
    void aDestinationNoHalfCarcassHasFindsNothing()
    {
        ReportParameters p = day();
        p.destinations = {"VEN"};
        ReportRun run(diagnostics.path());
        QVERIFY(!run.gather(p));
        QCOMPARE(staged(3), QString("VEN")); // staged all the same
        QVERIFY(!run.cds_RelatorioItem.isOpen());
    }

    void aChamberOpenedTwice()
    {
        ReportRun run(diagnostics.path());
        QVERIFY(run.gather(day(2, 2)));
        // The generator opens its second chamber (line 2's first) twice; both openings are header rows.
        QList<int> rows;
        for (int r = 0; r < run.cds_Relatorio.recordCount(); ++r)
            if (run.cds_Relatorio.valueAt(r, run.cds_Relatorio.fieldIndex("ID_CAMARA")).toInt() == 101) rows << r;
        QCOMPARE(rows.size(), 2);
        // The item count of chamber 101 on the day over both openings; each header row must carry
        // half of it, e.g. 40 items give 20.0 on both rows.
        const int both = scalarText(*plain, "SELECT COUNT(*) FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I, NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H "
                                            "WHERE H.ID_HISTORICO_ABERTURA_CAMARA = I.ID_HISTORICO_ABERTURA_CAMARA AND H.ID_CAMARA = 101 "
                                            "AND H.DATA_ABATE = TO_DATE('" + host->day().toString("dd/MM/yyyy") + "', 'DD/MM/YYYY')").toInt();
        for (int r : rows) {
            QCOMPARE(run.cds_Relatorio.valueAt(r, run.cds_Relatorio.fieldIndex("TOTAL_CABECAS_CAMARA")).toDouble(), both / 2.0);
            // Moving to the header row must move the items with it, so every item carries that
            // row's opening id.
            run.cds_Relatorio.setRecNo(r);
            QVERIFY(run.cds_RelatorioItem.recordCount() > 0);
            for (int i = 0; i < run.cds_RelatorioItem.recordCount(); ++i)
                QCOMPARE(run.cds_RelatorioItem.valueAt(i, run.cds_RelatorioItem.fieldIndex("ID_HISTORICO_ABERTURA_CAMARA")),
                         run.cds_Relatorio.value("ID_HISTORICO_ABERTURA_CAMARA"));
        }
    }

    // The item set as gather leaves it must rise by SEQUENCIAL, with band A just before band B
    // when two rows share a value; more than four rows make the check meaningful.
    void readingsInSequenceOrderABeforeB()
    {
        ReportRun run(diagnostics.path());
        QVERIFY(run.gather(day()));
        db::DataSet &items = run.cds_RelatorioItem;
        QVERIFY(items.recordCount() > 4);
        const int seq = items.fieldIndex("SEQUENCIAL"), band = items.fieldIndex("BANDA");
        for (int r = 1; r < items.recordCount(); ++r) {
            const int a = items.valueAt(r - 1, seq).toInt(), b = items.valueAt(r, seq).toInt();
            QVERIFY(a < b || (a == b && items.valueAt(r - 1, band).toString() == "A" && items.valueAt(r, band).toString() == "B"));
        }
    }

    // One ReportRun is reused: the second gather must replace the first day's rows completely, so
    // the earlier day gives fewer readings and every header row carries its date.
    void twoRunsWithDifferentDates()
    {
        ReportRun run(diagnostics.path());
        QVERIFY(run.gather(day()));
        const int first = readings(run).size();
        ReportParameters previous = day();
        previous.date = host->day().addDays(-1);
        QVERIFY(run.gather(previous));
        const int second = readings(run).size();
        QVERIFY(second > 0 && second < first);
        for (int r = 0; r < run.cds_Relatorio.recordCount(); ++r)
            QCOMPARE(run.cds_Relatorio.valueAt(r, run.cds_Relatorio.fieldIndex("DATA_ABATE")).toDate(), previous.date);
    }

    // The saved query must equal itemQueryText exactly, with opening ids and chambers written as
    // literal IN lists and no bind markers left.
    void theDiagnosticCopyHoldsTheItemQueryWithItsInLists()
    {
        ReportRun run(diagnostics.path());
        QVERIFY(run.gather(day()));
        QFile f(diagnostics.filePath("Q_RelatorioItem.sql"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QCOMPARE(text, run.itemQueryText());
        QStringList openings;
        for (int r = 0; r < run.cds_Relatorio.recordCount(); ++r) openings << db::displayText(run.cds_Relatorio.valueAt(r, 0));
        // The same opening list must appear twice, in the order of the header rows.
        QCOMPARE(text.count("I.ID_HISTORICO_ABERTURA_CAMARA IN (" + openings.join(',') + ")"), 2);
        QVERIFY(text.contains("H.ID_CAMARA IN ("));
        QVERIFY(!text.contains(":ID_CAMARA", Qt::CaseInsensitive));
        QVERIFY(!text.contains(":ID_HISTORICO_ABERTURA_CAMARA", Qt::CaseInsensitive));
        // Only the final file may be in the folder, with no temporary file left beside it.
        QCOMPARE(QDir(diagnostics.path()).entryList(QDir::Files), QStringList{"Q_RelatorioItem.sql"}); // nothing half-written
    }

    // A file limit of 512 bytes makes writing the item query fail partway; the earlier copy must
    // survive byte for byte, and no hidden or temporary file may stay.
    void aDiagnosticCopyThatFailsHalfWayKeepsTheOldOne()
    {
        QTemporaryDir folder;
        QFile old(folder.filePath("Q_RelatorioItem.sql"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("-- a copy of an earlier run\n");
        old.close();
        ReportRun run(folder.path());
        limitFileSize(512); // the item query's text is several times that
        // Lifts the limit again (-1) when the slot ends, even if a check above has failed.
        const auto unlimited = qScopeGuard([] { limitFileSize(-1); });
        const QString message = errorOf([&] { run.gather(day()); });
        QVERIFY2(message.contains("cópia de diagnóstico"), qPrintable(message));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("-- a copy of an earlier run\n"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Q_RelatorioItem.sql"});
    }

    // A plain file named ocupado blocks creating the folder ocupado/tevrin, so the error must name
    // the diagnostic copy and that path in native separators.
    void anUnwritableDiagnosticFolderSaysWhich()
    {
        QFile blocker(diagnostics.filePath("ocupado"));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        ReportRun run(diagnostics.filePath("ocupado/tevrin"));
        const QString message = errorOf([&] { run.gather(day()); });
        QVERIFY2(message.contains("cópia de diagnóstico") && message.contains(QDir::toNativeSeparators(diagnostics.filePath("ocupado/tevrin"))),
                 qPrintable(message));
    }

    // Counts the round trips of one gather with every box holding the given number of lines; fifty
    // lines must cost exactly as many trips as one, so staging cannot take one trip per line.
    void stagingCostsAFixedNumberOfRoundTrips()
    {
        auto trips = [&](int length) {
            ReportParameters p = day();
            for (int i = 1; i <= length; ++i) {
                p.chambers << QString::number(100 + i);
                p.lots << QString::number(i);
                p.destinations << QString("D%1").arg(i);
            }
            ReportRun run(diagnostics.path());
            // Opening before the counters are reset keeps the cost of connecting out of the count.
            module->DBXConnection.open();
            module->DBXConnection.resetCounters();
            run.gather(p);
            return module->DBXConnection.counters().roundTrips();
        };
        const qint64 one = trips(1), fifty = trips(50);
        QCOMPARE(fifty, one);
        // The last run was the fifty-line one, so key 4 must hold all fifty lots.
        QCOMPARE(staged(4).split(';').size(), 50);
    }

    // Line numbers in the message count from 1, so the second line is the one reported.
    void aBadLineStopsTheRunBeforeAnythingIsStaged_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("message");
        QTest::newRow("lots") << "lots" << "A linha 2 da caixa Lote, \"1O\", não é um número inteiro.";
        QTest::newRow("chambers") << "chambers" << "A linha 2 da caixa Câmara, \"1O\", não é um número inteiro.";
    }
    // A good run first stages "UE"; the next run carries a valid new destination and a bad line,
    // must throw with the exact message and must leave "UE" staged, so validation ends before any
    // box is staged.
    void aBadLineStopsTheRunBeforeAnythingIsStaged()
    {
        QFETCH(QString, box);
        QFETCH(QString, message);
        ReportRun run(diagnostics.path());
        ReportParameters p = day();
        p.destinations = {"UE"};
        QVERIFY(run.gather(p));
        p.destinations = {"CHI"};
        (box == "lots" ? p.lots : p.chambers) = {"7", "1O"};
        try {
            run.gather(p);
            QFAIL("ran");
        } catch (const std::runtime_error &e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
        QCOMPARE(staged(3), QString("UE")); // the previous run's staging stays
    }
};

QTEST_GUILESS_MAIN(TestPhRun)
#include "tst_ph_run.moc"
