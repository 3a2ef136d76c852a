// The printed pH register on generated plant days: its bands and where they print, and the
// print-time logic (lots, totals, legends, staging, colours, signatures, summary page). Every figure
// a reader sees is checked against an independent count made with plain SQL over the same file, and
// read from the generated documents as a reader reads the pages, and from real PDFs.
#include "HostFixture.h"
#include "WidgetChecks.h"
#include "db/Query.h"
#include "forms/DateEdit.h"
#include "forms/Messages.h"
#include "forms/TCF_Preview7.h"
#include "lookup/TF_PesquisaGlobal7Report.h"
#include "report/PdfWriter.h"
#include "reports/ph_register/AnomalyCodes.h"
#include "reports/ph_register/RegisterReport.h"
#include "reports/ph_register/TF_RMapaRegistroPHV6.h"
#include "report/Viewer.h"

#include <QPrinter>
#include <QTimer>
#include <QProcess>
#include <QToolButton>
#include <QtTest>

using namespace ph_register;

namespace {

// Offset of the layout's origin from the page edge. Every position checked below is a layout
// coordinate, so it is subtracted from item rectangles first. Units are millimetres, which the PDF
// check's point-to-millimetre conversion also assumes.
constexpr double kMargin = 6.35;

// Copies out only the text items of one page, in drawing order; rectangles and images are skipped.
// The page index is not range-checked.
std::vector<report::TextItem> textItems(const report::Document &doc, int page)
{
    std::vector<report::TextItem> out;
    for (const report::Item &item : doc.pages[page].items)
        if (const auto *t = std::get_if<report::TextItem>(&item)) out.push_back(*t);
    return out;
}

// A wrapped cell keeps one entry per line, so lines are joined with single blanks to compare a
// whole cell against one string.
QString textOf(const report::TextItem &t) { return t.lines.join(' '); }

// The texts of a page whose box starts at a distance from the left margin (the layout's x).
QStringList at(const report::Document &doc, int page, double x, double points = 0)
{
    QStringList out;
    for (const auto &t : textItems(doc, page))
        if (qAbs(t.rect.left() - kMargin - x) < 0.01 && (points == 0 || t.font.pointSize == points)) out << textOf(t);
    return out;
}

// An exact match against one of the page's texts, not a substring search. For example, "Total"
// does not match "Total Geral".
bool onPage(const report::Document &doc, int page, const QString &text) { return doc.texts(page).contains(text); }

// Runs pdftotext with -bbox and reads its XHTML from stdout, where each word carries its box in
// PDF points. If the tool is missing or exceeds the 30 s wait, the result is empty and the
// caller's regex match fails.
QString pdfWords(const QString &file)
{
    QProcess p;
    p.start("pdftotext", {"-bbox", file, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Most tests use the demo fixture. The big and small fixtures are built only on first use. The
// latest run and report are kept as members, so a test can inspect the staged records and the
// logic after generate().
class TestPhReport : public QObject
{
    Q_OBJECT
    std::unique_ptr<HostFixture> host;
    std::unique_ptr<session::TGlobal_Library> module;
    // A separate connection to the demo database, used only for the independent counts that the
    // printed figures are compared with.
    std::unique_ptr<db::Connection> plain;
    // Left null until on() first needs them; after that they are reused for the rest of the test
    // case, including any data changes a test made.
    std::unique_ptr<HostFixture> big, small;
    std::unique_ptr<session::TGlobal_Library> bigModule, smallModule;
    // Holds the run's working files and the PDFs the tests write.
    QTemporaryDir folder;
    // Both are replaced by every generate(), and reg is built on *run. Tests read
    // run->cds_Relatorio and reg->logic() after generating.
    std::unique_ptr<ReportRun> run;
    std::unique_ptr<RegisterReport> reg;
    // Messages the forms would have shown. The handler from initTestCase appends to this list, and
    // init() empties it before each test.
    QList<forms::Message> shown;

    // The default parameters: the fixture's day, the given line (1 unless stated), and the
    // emission date printed.
    ReportParameters day(int line = 1) const
    {
        ReportParameters p;
        p.line = line;
        p.date = host->day();
        p.printEmissionDate = true;
        return p;
    }

    // A gather that finds no opening only logs a warning. The report is still generated from
    // whatever the run holds, so callers check the result themselves.
    report::Document generate(const ReportParameters &p)
    {
        run = std::make_unique<ReportRun>(folder.path());
        if (!run->gather(p)) qWarning("no opening found");
        reg = std::make_unique<RegisterReport>(*run);
        return reg->generate();
    }

    // Day, month and four-digit year with slashes, matching the 'DD/MM/YYYY' mask of the TO_DATE
    // calls in the plain SQL.
    QString dayText() const { return host->day().toString("dd/MM/yyyy"); }

    // Another generated database, its module the session's for the call.
    void on(std::unique_ptr<HostFixture> &fixture, std::unique_ptr<session::TGlobal_Library> &m, hostdb::Size size,
            const std::function<void()> &call)
    {
        // The fixture and its module 1 are created once and then reused by later calls with the
        // same pair.
        if (!fixture) {
            fixture = std::make_unique<HostFixture>(size);
            m = fixture->module(1);
        }
        // The report reads the session-wide module, so it is switched for the call. The scope
        // guard puts the demo module back even when a QVERIFY inside the call returns early.
        session::Global_Library = m.get();
        const auto back = qScopeGuard([this] { session::Global_Library = module.get(); });
        call();
    }
    // The big generated day (3,000 head).
    void onTheBigDay(const std::function<void()> &call) { on(big, bigModule, hostdb::Size::Big, call); }

    // The busiest line of the big day.
    int busiestLine(HostFixture &fixture)
    {
        // The query groups the items of every opening by line, across all days, and orders the
        // lines by item count with the largest first. The line read from it is therefore the one
        // with the most half carcasses.
        auto c = fixture.connection(1);
        return scalarText(*c, "SELECT H.ID_LINHA_PRODUCAO, COUNT(*) N FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H, "
                              "NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I WHERE I.ID_HISTORICO_ABERTURA_CAMARA = H.ID_HISTORICO_ABERTURA_CAMARA "
                              "GROUP BY H.ID_LINHA_PRODUCAO ORDER BY 2 DESC").toInt();
    }

    // Plain SQL: the half carcasses of a line's day in active cold chambers, by chamber description.
    QMap<QString, int> halfCarcassesByChamber(int line)
    {
        // The key is "number - description", the same text the report prints as a chamber's title.
        // This lets the keys be compared directly with what sections() reads.
        QMap<QString, int> out;
        const QString rows = rowsText(*plain, QString(
            "SELECT C.NUMERO_CAMARA || ' - ' || C.DESCRICAO, COUNT(*) FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I, "
            "NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H, NIVRA_MAT.CAMARA C WHERE H.ID_HISTORICO_ABERTURA_CAMARA = I.ID_HISTORICO_ABERTURA_CAMARA "
            "AND C.ID_CAMARA = H.ID_CAMARA AND C.ATIVO = 1 AND C.TIPO_CAMARA = 'C' AND H.ID_LINHA_PRODUCAO = %1 "
            "AND H.DATA_ABATE = TO_DATE('%2', 'DD/MM/YYYY') GROUP BY C.NUMERO_CAMARA || ' - ' || C.DESCRICAO").arg(line).arg(dayText()));
        // rowsText yields rows separated by ';' and columns by '|'. Each row becomes a description
        // and its count, for example "3 - Resfriamento|42" giving 42.
        for (const QString &row : rows.split(';', Qt::SkipEmptyParts)) out.insert(row.section('|', 0, 0), row.section('|', 1, 1).toInt());
        return out;
    }

    // What a reader finds in each chamber's section: its readings (band letters in the table), the
    // quantities of its status totals and their sum (the last quantity).
    struct Section
    {
        // The count of band letters "A" or "B" found in the chamber's table, which is one per half
        // carcass.
        int readings = 0;
        // The status-total quantities in print order. The last entry is their printed sum.
        QList<int> quantities;
        // Stays -1 until a title for the chamber is found.
        int firstPage = -1;
    };
    // Walks the pages up to the first page that shows "Total Geral", which is taken as the
    // summary, and stops there. A 9 pt text at x 17.5 starts a chamber; later pages without a
    // title add to the current one. Readings found before any title go under the empty key. If no
    // page has "Total Geral", *summaryPage stays -1.
    QMap<QString, Section> sections(const report::Document &doc, int *summaryPage)
    {
        QMap<QString, Section> out;
        QString current;
        *summaryPage = -1;
        for (int p = 0; p < int(doc.pages.size()); ++p) {
            if (onPage(doc, p, "Total Geral")) {
                *summaryPage = p;
                break;
            }
            const QStringList titles = at(doc, p, 17.5, 9);
            if (!titles.isEmpty()) {
                current = titles.first();
                out[current].firstPage = p;
            }
            // The readings table prints in two side-by-side columns 142.7 mm apart. The band
            // letter sits 0.5 mm inside a cell that starts at 14.6.
            for (double column : {0.0, 142.7})
                for (const QString &band : at(doc, p, 14.6 + 0.5 + column, 6)) out[current].readings += band == "A" || band == "B";
            for (const QString &q : at(doc, p, 141.8, 7)) out[current].quantities << q.toInt();
        }
        return out;
    }

private slots:
    // Builds the demo database, makes its module the session's, and replaces message boxes with
    // capture into shown, so no dialog blocks the tests.
    void initTestCase()
    {
        host = std::make_unique<HostFixture>(hostdb::Size::Demo);
        module = host->module(1);
        session::Global_Library = module.get();
        plain = host->connection(1);
        forms::Messages::setHandler([this](const forms::Message &m) { shown << m; });
    }
    void cleanupTestCase() { session::Global_Library = nullptr; }
    void init() { shown.clear(); }

    void chambersOnTheirOwnPagesHeaderAndFooterOnEvery_data()
    {
        QTest::addColumn<int>("line");
        QTest::newRow("line 1") << 1;
        QTest::newRow("line 2, a chamber opened twice") << 2;
    }
    void chambersOnTheirOwnPagesHeaderAndFooterOnEvery()
    {
        QFETCH(int, line);
        const report::Document doc = generate(day(line));
        // When PHREG_SCREENSHOTS names a folder, the generated register is also written there as a
        // PDF for viewing.
        const QString out = qEnvironmentVariable("PHREG_SCREENSHOTS");
        if (!out.isEmpty()) report::writePdf(doc, QString("%1/r10-line%2.pdf").arg(out).arg(line));
        int summary = -1;
        const QMap<QString, Section> found = sections(doc, &summary);
        const QMap<QString, int> expected = halfCarcassesByChamber(line);
        // QMap keys come back sorted, so this checks that the same set of chambers appears, no
        // more and no fewer.
        QCOMPARE(found.keys(), expected.keys());
        QVERIFY(summary > 0);
        // Chamber totals sit at x 141.8. None may appear on the summary page.
        QVERIFY(at(doc, summary, 141.8, 7).isEmpty()); // no chamber's totals on the summary page: it starts a page of its own
        for (int p = 0; p < int(doc.pages.size()); ++p) {
            // The title and the footer text must appear on every page, and the page's number out
            // of the total page count.
            QVERIFY2(onPage(doc, p, "Registro de pH em Meias Carcaças") && onPage(doc, p, "TALVORIN Software"), qPrintable(QString::number(p)));
            QVERIFY(onPage(doc, p, QString("Página %1 de %2").arg(p + 1).arg(doc.pages.size())));
            // At most one chamber title per page before the summary, and none from the summary on.
            QVERIFY(at(doc, p, 17.5, 9).size() <= (p < summary ? 1 : 0)); // one chamber a page, none on the summary's
        }
        for (const Section &s : found) QVERIFY(s.firstPage >= 0 && !onPage(doc, s.firstPage - 1, "Total Geral"));
        // Each chamber prints every half carcass it holds, and its footer's sum says so.
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            const Section &s = found[it.key()];
            QCOMPARE(s.readings, it.value());
            QVERIFY(s.quantities.size() >= 2);
            int rows = 0;
            for (int i = 0; i + 1 < s.quantities.size(); ++i) rows += s.quantities[i];
            QCOMPARE(rows, it.value());
            QCOMPARE(s.quantities.last(), it.value());
        }
    }

    void theGrandTotalCountsEveryHalfCarcassOnce_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("twoPasses");
        QTest::newRow("one pass") << 2 << false;
        QTest::newRow("two passes") << 2 << true;
    }
    // signaturesLastPageOnly is what makes the report print in two passes, as
    // signaturesAndTheEmissionDate checks through FSecondPass.
    void theGrandTotalCountsEveryHalfCarcassOnce()
    {
        QFETCH(int, line);
        QFETCH(bool, twoPasses);
        ReportParameters p = day(line);
        p.signaturesLastPageOnly = twoPasses;
        const report::Document doc = generate(p);
        int summary = -1;
        sections(doc, &summary);
        QStringList figures;
        // The summary's figures are read at x 142.3 in 7 pt, from the summary page to the end. The
        // last figure is the grand total and the rest are its rows.
        for (int page = summary; page < int(doc.pages.size()); ++page) figures += at(doc, page, 142.3, 7);
        int rows = 0;
        for (int i = 0; i + 1 < figures.size(); ++i) rows += figures[i].toInt();
        int all = 0;
        for (int n : halfCarcassesByChamber(line)) all += n;
        QCOMPARE(rows, all);
        QCOMPARE(figures.last().toInt(), all);
        // Checks that the keys staged under CHAVE 8 are exactly as many as the report's records
        // and that none repeats. This must hold with either one pass or two.
        QCOMPARE(rowsText(module->DBXConnection, "SELECT COUNT(*), COUNT(DISTINCT NUMERO) FROM NIVRA.CLAUSULA_IN WHERE CHAVE = 8"),
                 QString("%1|%1").arg(run->cds_Relatorio.recordCount()));
    }

    void placesInTheDocumentAndInThePdf()
    {
        const report::Document doc = generate(day());
        struct Place { QString text; double x; bool right; double top; };
        // Footer top in page terms: 210 − 6.35 − 22.5 = 181.15. The "Usuario:" place below becomes
        // 181.15 − 6.35 + 19.3 = 194.1 in layout terms.
        const double footerTop = 210 - kMargin - 22.5;
        // Right-aligned places are checked at their right edge and the rest at their left edge.
        // Each is also checked at its top, within 0.2 mm.
        const Place places[] = {{"Registro de pH em Meias Carcaças", 283.6, true, 11.1}, {"Linha Produção:", 27.0, true, 18.8},
                                {"Usuario:", 104.5, false, footerTop - kMargin + 19.3}};
        for (const Place &p : places) {
            const auto items = textItems(doc, 0);
            const auto t = std::find_if(items.begin(), items.end(), [&](const report::TextItem &i) { return textOf(i) == p.text; });
            QVERIFY2(t != items.end(), qPrintable(p.text));
            QVERIFY2(qAbs((p.right ? t->rect.right() : t->rect.left()) - kMargin - p.x) <= 0.2, qPrintable(p.text));
            QVERIFY2(qAbs(t->rect.top() - kMargin - p.top) <= 0.2, qPrintable(p.text));
        }
        // "R10" ends at 282.8 mm in its light-grey box from 273.6 mm.
        const auto items = textItems(doc, 0);
        const auto code = std::find_if(items.begin(), items.end(), [](const report::TextItem &i) { return textOf(i) == "R10"; });
        QVERIFY(code != items.end());
        QVERIFY(qAbs(code->rect.right() - kMargin - 282.8) <= 0.2);
        // The first row's pH, right-aligned in its cell from 60.3 to 68.8 mm, clear of the borders.
        const auto phItem = std::find_if(items.begin(), items.end(), [](const report::TextItem &t) {
            // A 6 pt text shaped like "5,72" (one digit, a decimal comma, two digits). The first
            // such text is taken as the first row's pH.
            return t.font.pointSize == 6 && QRegularExpression("^\\d,\\d\\d$").match(textOf(t)).hasMatch();
        });
        QVERIFY(phItem != items.end());
        // The text must lie inside the cell and end within 0.6 mm of the cell's right border, as
        // right alignment with a small inset gives.
        QVERIFY(phItem->rect.left() >= kMargin + 60.3 && phItem->rect.right() <= kMargin + 68.8);
        QVERIFY(phItem->rect.right() >= kMargin + 68.8 - 0.6);
        QCOMPARE(phItem->align, report::Align::Right);
        // The PDF holds the same words where the document puts them.
        const QString file = folder.filePath("lugares.pdf");
        report::writePdf(doc, file);
        const QString words = pdfWords(file);
        // Each pair links the word as pdftotext splits it (only the title's first word) to the
        // document item that contains it.
        for (const auto &[word, item] : {std::pair{QString("Registro"), "Registro de pH em Meias Carcaças"}, {QString("R10"), "R10"},
                                         {QString("Usuario:"), "Usuario:"}}) {
            const auto t = std::find_if(items.begin(), items.end(), [&](const report::TextItem &i) { return textOf(i) == QString::fromUtf8(item); });
            QVERIFY(t != items.end());
            // Only the first occurrence of the word in the output is matched. The regex captures
            // xMin, yMin and yMax, in points.
            const QRegularExpressionMatch m =
                QRegularExpression(QString("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">%1</word>").arg(word))
                    .match(words);
            QVERIFY2(m.hasMatch(), qPrintable(word));
            // Points to millimetres: × 25.4 / 72. For example, 72 pt becomes 25.4 mm.
            const double left = m.captured(1).toDouble() * 25.4 / 72, bottom = m.captured(3).toDouble() * 25.4 / 72;
            // The item's first origin is where its first line's baseline starts, so it should
            // coincide with the left of the word's box.
            QVERIFY2(qAbs(left - t->origins[0].x()) <= 0.2, qPrintable(QString("%1: %2 against %3").arg(word).arg(left).arg(t->origins[0].x())));
            QVERIFY2(bottom > t->origins[0].y() && bottom < t->origins[0].y() + 2, qPrintable(word)); // the baseline, and the descent below it
        }
    }

    void lotsInRowsOfSevenAZeroLotBlank()
    {
        onTheBigDay([&] {
            // The lots of the first chamber's opening, in order; the first one renumbered 0.
            auto c = big->connection(1);
            // Joins the items of opening 1 to their slaughter records and those records' lots.
            const QString of = "FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I, NIVRA_PEC.REGISTRO_ABATE R, NIVRA_PEC.LOTE_ABATE L "
                               "WHERE R.ID_REGISTRO_ABATE = I.ID_REGISTRO_ABATE AND L.ID_LOTE_ABATE = R.ID_LOTE_ABATE "
                               "AND I.ID_HISTORICO_ABERTURA_CAMARA = 1";
            // The first value is the id of the lowest-numbered lot. Setting its sequence to 0 then
            // exercises the blank printing of a zero lot.
            const QString first = scalarText(*c, "SELECT L.ID_LOTE_ABATE, L.SEQUENCIA " + of + " ORDER BY L.SEQUENCIA");
            // The change is not undone. Later tests on the big day see lot 0 as well.
            big->exec("UPDATE \"NIVRA_PEC.LOTE_ABATE\" SET SEQUENCIA = 0 WHERE ID_LOTE_ABATE = " + first);
            // Distinct sequences in ascending order, so 0 comes first. At least nine are required,
            // so the lots fill more than one row of seven.
            QStringList expected = rowsText(*c, "SELECT DISTINCT L.SEQUENCIA " + of + " ORDER BY L.SEQUENCIA").split(';');
            QVERIFY(expected.size() >= 9);
            QCOMPARE(expected.first(), QString("0"));
            // Lot 0 still prints as a text item, but with empty text.
            expected.first().clear(); // printed blank
            ReportParameters p;
            p.line = 1;
            p.date = big->day();
            const report::Document doc = generate(p);
            // The first record's first field is opening 1, so page 0 shows the opening whose lots
            // were changed.
            QCOMPARE(db::displayText(run->cds_Relatorio.valueAt(0, 0)), QString("1"));
            QVector<report::TextItem> lots;
            // The chamber band starts 47.6 mm below the margin. Lots are taken between 9.8 and 45
            // mm below that, from x 231.5, in 7 pt, excluding the "Motivo" caption in the same
            // area.
            const double bandTop = kMargin + 47.6;
            for (const auto &t : textItems(doc, 0))
                if (t.rect.left() >= kMargin + 231.5 && t.font.pointSize == 7 && t.rect.top() > bandTop + 9.8 && t.rect.top() < bandTop + 45
                    && !textOf(t).contains("Motivo"))
                    lots << t;
            QCOMPARE(lots.size(), expected.size());
            for (int i = 0; i < lots.size(); ++i) {
                // Lot i goes in column i % 7 and row i / 7. For example, i = 8 sits at 231.5 +
                // 3.810 + 5.588 = 240.898 mm, one 4.8 mm row below the first lot.
                QVERIFY(qAbs(lots[i].rect.left() - (kMargin + 231.5 + 3.810 + (i % 7) * 5.588)) < 1e-6);
                QVERIFY(qAbs(lots[i].rect.top() - (lots[0].rect.top() + (i / 7) * 4.8)) < 1e-6);
                QCOMPARE(textOf(lots[i]), expected[i]);
            }
        });
    }

    void theCollectionRows_data()
    {
        QTest::addColumn<bool>("collection");
        QTest::newRow("printed") << true;
        QTest::newRow("left out") << false;
    }
    void theCollectionRows()
    {
        QFETCH(bool, collection);
        ReportParameters p = day();
        p.collectionDates = collection;
        const report::Document doc = generate(p);
        // All three labels print exactly when collectionDates is set.
        for (const char *text : {"Data Início Coleta:", "Data Final Coleta:", "Total Horas:"}) QCOMPARE(onPage(doc, 0, text), collection);
        // The table starts under a chamber header of 21.7 or 13.2 mm.
        const auto items = textItems(doc, 0);
        const auto title = std::find_if(items.begin(), items.end(), [](const report::TextItem &t) { return textOf(t) == "Câmara:" && t.font.pointSize == 9; });
        const auto head = std::find_if(items.begin(), items.end(), [](const report::TextItem &t) { return textOf(t) == "Habilitação" && t.font.pointSize == 7; });
        QVERIFY(title != items.end() && head != items.end());
        // The header grows when its lots need more room (rows of seven from 9.8 mm, 4.8 mm each).
        const int lots = run->cds_Relatorio.isEmpty() ? 0 : rowsText(*plain, QString("SELECT COUNT(DISTINCT L.SEQUENCIA) FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I, "
            "NIVRA_PEC.REGISTRO_ABATE R, NIVRA_PEC.LOTE_ABATE L WHERE R.ID_REGISTRO_ABATE = I.ID_REGISTRO_ABATE AND L.ID_LOTE_ABATE = R.ID_LOTE_ABATE "
            "AND I.ID_HISTORICO_ABERTURA_CAMARA = %1").arg(db::displayText(run->cds_Relatorio.valueAt(0, 0)))).toInt();
        // The header is the larger of a fixed height (21.7 with the collection rows, 13.2 without)
        // and the height the lots need. (lots + 6) / 7 rounds the row count up. For example, 9
        // lots give 2 rows: 9.8 + 9.6 = 19.4. That beats 13.2 but not 21.7.
        const double expected = std::max(collection ? 21.7 : 13.2, 9.8 + (lots + 6) / 7 * 4.8);
        // The header height is recovered from the table head's top and the chamber title's top,
        // less the offsets (3.7 and 0.7) at which these texts sit inside their bands.
        const double header = head->rect.top() - 3.7 - (title->rect.top() - 0.7);
        QVERIFY2(qAbs(header - expected) < 1e-6, qPrintable(QString("%1 against %2").arg(header).arg(expected)));
    }

    void signaturesAndTheEmissionDate_data()
    {
        QTest::addColumn<bool>("lastPageOnly");
        QTest::addColumn<int>("signature");
        QTest::addColumn<bool>("emission");
        QTest::newRow("every page, supervisor, emission date") << false << 0 << true;
        QTest::newRow("last page only, sector, no emission date") << true << 1 << false;
    }
    void signaturesAndTheEmissionDate()
    {
        QFETCH(bool, lastPageOnly);
        QFETCH(int, signature);
        QFETCH(bool, emission);
        ReportParameters p = day();
        p.signaturesLastPageOnly = lastPageOnly;
        p.signature = signature == 0 ? "Supervisor de Qualidade" : "Responsável do Setor";
        p.printEmissionDate = emission;
        const report::Document doc = generate(p);
        const int pages = int(doc.pages.size());
        QVERIFY(pages >= 3);
        for (int page = 0; page < pages; ++page) {
            // Signatures print on every page unless lastPageOnly is set, in which case they print
            // only on the last page.
            const bool signatures = !lastPageOnly || page + 1 == pages;
            QCOMPARE(onPage(doc, page, "Inspetor de Qualidade"), signatures);
            QCOMPARE(onPage(doc, page, p.signature), signatures);
            QCOMPARE(onPage(doc, page, "Emissão:"), emission);
            // The emission date at x 234.4 in 8 pt is the generation's own date, and it prints
            // only when requested.
            QCOMPARE(at(doc, page, 234.4, 8), emission ? QStringList{QDate::currentDate().toString("dd/MM/yyyy")} : QStringList());
        }
        // Only the chosen second signature prints, never both titles.
        QVERIFY(!onPage(doc, pages - 1, signature == 0 ? "Responsável do Setor" : "Supervisor de Qualidade"));
        QCOMPARE(reg->logic().FSecondPass, lastPageOnly);
    }

    void aLongStatusMakesOnlyItsRowTaller()
    {
        // Lengthens the reason of the GRAXARIA classifications, so their status cells must wrap.
        // The guard writes the short text back even when the test fails.
        host->exec("UPDATE \"NIVRA_PEC.TIPIFICACAO_GADO\" SET MOTIVO_DESCLASSIFICACAO = 'GRAXARIA - CONDENADO PELO SIF POR "
                   "CONTAMINACAO GENERALIZADA DA CARCACA E VISCERAS' WHERE GRAXARIA = 1");
        const auto restore = qScopeGuard([&] {
            host->exec("UPDATE \"NIVRA_PEC.TIPIFICACAO_GADO\" SET MOTIVO_DESCLASSIFICACAO = 'GRAXARIA - CONDENADO PELO SIF' WHERE GRAXARIA = 1");
        });
        const report::Document doc = generate(day());
        int checked = 0;
        // Stops at the first wrapped 6 pt text found. Exactly one such row is checked.
        for (int page = 0; page < int(doc.pages.size()) && !checked; ++page) {
            std::vector<report::RectItem> rects;
            for (const report::Item &item : doc.pages[page].items)
                if (const auto *r = std::get_if<report::RectItem>(&item)) rects.push_back(*r);
            for (const auto &t : textItems(doc, page)) {
                if (t.lines.size() < 2 || t.font.pointSize != 6) continue;
                // The status cell holding the wrapped text, the other cells of its row, the next row.
                const auto cell = std::find_if(rects.begin(), rects.end(), [&](const report::RectItem &r) {
                    // The status cell is the rectangle wider than 50 mm that contains the text's
                    // first origin.
                    return r.rect.contains(t.origins[0]) && r.rect.width() > 50;
                });
                QVERIFY(cell != rects.end());
                // The cell must be more than 2 mm taller than the 3.2 mm single row.
                QVERIFY(cell->rect.height() > 3.2 + 2);
                int others = 0;
                double next = 1e9;
                for (const auto &r : rects) {
                    // The rectangles between 70 mm left and 25 mm right of the cell belong to the
                    // same one of the two table columns.
                    const bool sameColumn = r.rect.left() >= cell->rect.left() - 70 && r.rect.right() <= cell->rect.right() + 25;
                    if (!sameColumn) continue;
                    // The other cells of the wrapped row start at the same top and keep the 3.2 mm
                    // height; seven of them are expected.
                    if (qAbs(r.rect.top() - cell->rect.top()) < 1e-6 && r.rect.width() < 50) {
                        QVERIFY(qAbs(r.rect.height() - 3.2) < 1e-6);
                        ++others;
                    }
                    // The nearest rectangle below gives the next row's top, which must be exactly
                    // the tall cell's bottom. So only that one row grew.
                    if (r.rect.top() > cell->rect.top() + 1e-6) next = std::min(next, r.rect.top());
                }
                QCOMPARE(others, 7);
                if (next < 1e9) QVERIFY(qAbs(next - cell->rect.bottom()) < 1e-6);
                ++checked;
                break;
            }
        }
        QCOMPARE(checked, 1);
    }

    void anomaliesPaintTheStatusCellRed()
    {
        const report::Document doc = generate(day());
        int red = 0, white = 0, whiteText = 0;
        for (int page = 0; page < int(doc.pages.size()); ++page) {
            for (const report::Item &item : doc.pages[page].items) {
                // Status cells are recognised by size: wider than 50 mm, narrower than 57 mm, and
                // lower than 7 mm.
                if (const auto *r = std::get_if<report::RectItem>(&item); r && r->rect.width() > 50 && r->rect.width() < 57 && r->rect.height() < 7) {
                    red += r->fill == QColor(Qt::red);
                    white += r->fill == QColor(Qt::white);
                }
                // White 6 pt text is the status printed on a red cell, so it must be counted once
                // per anomaly.
                if (const auto *t = std::get_if<report::TextItem>(&item); t && t->color == QColor(Qt::white) && t->font.pointSize == 6) ++whiteText;
            }
        }
        // Counts the half carcasses whose slaughter record has a PH anomaly. When the company's
        // band disqualification parameter is 1, only anomalies of the half's own band count (band
        // 1 is 'A', any other 'B').
        const int withAnomalies = scalarText(*plain, QString(
            "SELECT COUNT(*) FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I, NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H, NIVRA_MAT.CAMARA C, "
            "NIVRA_PEC.REGISTRO_ABATE R, NIVRA_PEC.PARAMETROS P WHERE H.ID_HISTORICO_ABERTURA_CAMARA = I.ID_HISTORICO_ABERTURA_CAMARA "
            "AND C.ID_CAMARA = H.ID_CAMARA AND C.ATIVO = 1 AND C.TIPO_CAMARA = 'C' AND R.ID_REGISTRO_ABATE = I.ID_REGISTRO_ABATE "
            "AND P.CODIGO_EMPRESA = R.CODIGO_EMPRESA AND H.ID_LINHA_PRODUCAO = 1 AND H.DATA_ABATE = TO_DATE('%1', 'DD/MM/YYYY') "
            "AND EXISTS (SELECT 1 FROM NIVRA_PEC.HISTORICO_ANOMALIA A WHERE A.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE AND A.PONTO_CONTROLE = 'PH' "
            "AND (P.UTILIZA_DESCLASSIFICACAO_BANDA <> 1 OR A.BANDA = CASE WHEN I.BANDA = 1 THEN 'A' ELSE 'B' END))").arg(dayText())).toInt();
        QVERIFY(withAnomalies > 0);
        QCOMPARE(red, withAnomalies);
        QCOMPARE(whiteText, withAnomalies);
        int all = 0;
        for (int n : halfCarcassesByChamber(1)) all += n;
        // Every half carcass gets exactly one status cell, either red or white.
        QCOMPARE(red + white, all);
    }

    void theReasonsCountTheAnomalyCodes()
    {
        const report::Document doc = generate(day());
        int summary = -1;
        sections(doc, &summary);
        QStringList printed;
        for (int page = summary; page < int(doc.pages.size()); ++page) {
            // Codes at x 1.6 and counts at x 151.6, both in 8 pt, are paired by their order on the
            // page.
            const QStringList codes = at(doc, page, 1.6, 8), counts = at(doc, page, 151.6, 8);
            QCOMPARE(codes.size(), counts.size());
            for (int i = 0; i < codes.size(); ++i) printed << codes[i] + "|" + counts[i];
        }
        // Distinct item–code pairs make a half carcass count once per code, even when its record
        // repeats the code. The ordering by code matches the printed order.
        const QString expected = rowsText(*plain, QString(
            "SELECT CODIGO_ANOMALIA, COUNT(*) FROM (SELECT DISTINCT I.ID_HISTORICO_ABERTURA_CAMARA_ITEM, A.CODIGO_ANOMALIA "
            "FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I, NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H, NIVRA_MAT.CAMARA C, "
            "NIVRA_PEC.REGISTRO_ABATE R, NIVRA_PEC.PARAMETROS P, NIVRA_PEC.HISTORICO_ANOMALIA A "
            "WHERE H.ID_HISTORICO_ABERTURA_CAMARA = I.ID_HISTORICO_ABERTURA_CAMARA AND C.ID_CAMARA = H.ID_CAMARA AND C.ATIVO = 1 "
            "AND C.TIPO_CAMARA = 'C' AND R.ID_REGISTRO_ABATE = I.ID_REGISTRO_ABATE AND P.CODIGO_EMPRESA = R.CODIGO_EMPRESA "
            "AND H.ID_LINHA_PRODUCAO = 1 AND H.DATA_ABATE = TO_DATE('%1', 'DD/MM/YYYY') AND A.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE "
            "AND A.PONTO_CONTROLE = 'PH' AND (P.UTILIZA_DESCLASSIFICACAO_BANDA <> 1 OR A.BANDA = CASE WHEN I.BANDA = 1 THEN 'A' ELSE 'B' END)) "
            "GROUP BY CODIGO_ANOMALIA ORDER BY CODIGO_ANOMALIA").arg(dayText()));
        QCOMPARE(printed.join(';'), expected);
        int total = 0;
        for (const QString &row : printed) total += row.section('|', 1).toInt();
        QStringList sums;
        // The reasons' single total, at x 145.8, must equal the sum of the printed counts.
        for (int page = summary; page < int(doc.pages.size()); ++page) sums += at(doc, page, 145.8, 8);
        QCOMPARE(sums, QStringList{QString::number(total)});
    }

    void theGeneralLegendGathersTheChamberLegends()
    {
        // One opening of the line matures: its destinations appear "com Maturação" beside the others' "sem Maturação".
        host->exec("UPDATE \"NIVRA_PEC.HISTORICO_ABERTURA_CAMARA\" SET MATURACAO = 1 WHERE ID_HISTORICO_ABERTURA_CAMARA = 1");
        const auto restore = qScopeGuard([&] {
            host->exec("UPDATE \"NIVRA_PEC.HISTORICO_ABERTURA_CAMARA\" SET MATURACAO = 0 WHERE ID_HISTORICO_ABERTURA_CAMARA = 1");
        });
        const report::Document doc = generate(day());
        int summary = -1;
        sections(doc, &summary);
        // The chamber legends as printed, each chamber's caption of its pH column telling maturation.
        QStringList expected, phs;
        QString caption;
        // On each chamber page, the 8 pt caption at x 74.6 is met before that page's destination
        // lines at x 1.3 in 7 pt. Each destination is tagged by the last caption seen. Repeated
        // lines are kept once.
        for (int page = 0; page < summary; ++page)
            for (const auto &t : textItems(doc, page)) {
                const double x = t.rect.left() - kMargin;
                if (t.font.pointSize == 8 && qAbs(x - 74.6) < 0.01) caption = textOf(t);
                if (t.font.pointSize == 7 && qAbs(x - 1.3) < 0.01) {
                    const QString line = textOf(t) + (caption == "pH Aceito Maturacao" ? " com Maturação" : " sem Maturação");
                    if (!expected.contains(line)) expected << line;
                }
            }
        QStringList legend;
        for (int page = summary; page < int(doc.pages.size()); ++page) legend += at(doc, page, 1.3, 7);
        // The general legend prints in sorted order, so the gathered chamber legends are sorted
        // before comparing.
        std::sort(expected.begin(), expected.end());
        QCOMPARE(legend, expected);
        // With one maturing opening and others not, the same destination must be listed both ways.
        QVERIFY(legend.contains("UE - União Europeia com Maturação") && legend.contains("UE - União Europeia sem Maturação"));
        Q_UNUSED(phs);
    }

    void aSecondGenerationStartsAfreshWithoutReadingTheLogoAgain()
    {
        run = std::make_unique<ReportRun>(folder.path());
        QVERIFY(run->gather(day()));
        reg = std::make_unique<RegisterReport>(*run);
        // Counters are reset before each generation, so each count covers exactly one generate().
        module->DBXConnection.resetCounters();
        const report::Document first = reg->generate();
        const qint64 firstTrips = module->DBXConnection.counters().roundTrips();
        module->DBXConnection.resetCounters();
        const report::Document second = reg->generate();
        QCOMPARE(module->DBXConnection.counters().roundTrips(), firstTrips - 1); // the logo only the first time
        QCOMPARE(second.pages.size(), first.pages.size());
        // Regenerating with the same report object must give the same pages and texts.
        for (int page = 0; page < int(first.pages.size()); ++page) QCOMPARE(second.texts(page), first.texts(page));
        // Page 0's images: the logo is still drawn on the second generation.
        const auto images = [](const report::Document &d) {
            return std::count_if(d.pages[0].items.begin(), d.pages[0].items.end(), [](const report::Item &i) { return std::holds_alternative<report::ImageItem>(i); });
        };
        QCOMPARE(images(second), 1);
        QCOMPARE(images(first), 1);
    }

    void bothPassesPrintTheSameData()
    {
        ReportParameters p = day(2);
        const report::Document one = generate(p);
        p.signaturesLastPageOnly = true;
        const report::Document two = generate(p);
        QCOMPARE(two.pages.size(), one.pages.size());
        for (int page = 0; page < int(one.pages.size()); ++page) {
            QStringList a = one.texts(page), b = two.texts(page);
            for (QStringList *texts : {&a, &b})
                for (const char *signature : {"Inspetor de Qualidade", "Supervisor de Qualidade", "Garantia de Qualidade"}) texts->removeAll(signature);
            QCOMPARE(b, a);
        }
    }

    void delimitedAnomalyTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        // A comma, a blank or a tab each separate items, and a comma with blanks around it is one
        // separator. Quotes keep blanks inside an item, and a doubled quote gives one quote. A
        // trailing or repeated comma yields an empty item. Empty text yields no items.
        QTest::newRow("comma and blank") << "12, 15" << QStringList{"12", "15"};
        QTest::newRow("blank only") << "12 15" << QStringList{"12", "15"};
        QTest::newRow("comma at the end") << "12, 15," << QStringList{"12", "15", ""};
        QTest::newRow("two commas") << "12,,15" << QStringList{"12", "", "15"};
        QTest::newRow("blanks around") << "  12 ,  15  " << QStringList{"12", "15"};
        QTest::newRow("quoted") << "\"12 15\", 18" << QStringList{"12 15", "18"};
        QTest::newRow("doubled quote") << "\"a\"\"b\"" << QStringList{"a\"b"};
        QTest::newRow("tab") << "12\t15" << QStringList{"12", "15"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("a lone comma") << "," << QStringList{"", ""};
    }
    void delimitedAnomalyTexts()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QCOMPARE(splitDelimited(text), items);
    }

    // The staging column holds 100 bytes: an item longer than that in UTF-8 is left out, whatever
    // its count of characters.
    void stagedAnomalyCodesFitTheColumnInBytes_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("staged");
        // Byte counts of the cases: 100 single-byte characters fit and 101 do not. 50 two-byte
        // letters make 100 bytes and fit; 51 make 102. 34 three-byte signs make 102 and are left
        // out.
        QTest::newRow("100 ASCII characters") << QString(100, u'7') << true;
        QTest::newRow("101 ASCII characters") << QString(101, u'7') << false;
        QTest::newRow("50 two-byte letters") << QString(50, QChar(0xe7)) << true;
        QTest::newRow("51 two-byte letters") << QString(51, QChar(0xe7)) << false;
        QTest::newRow("34 three-byte signs") << QString(34, QChar(0x20ac)) << false;
    }
    void stagedAnomalyCodesFitTheColumnInBytes()
    {
        QFETCH(QString, item);
        QFETCH(bool, staged);
        const QStringList expected = staged ? QStringList{"12", item, "15"} : QStringList{"12", "15"};
        // Quoting the item keeps it as a single item. The items on either side always stay.
        QCOMPARE(stagedAnomalyCodes("12, \"" + item + "\", 15"), expected);
        // What is staged, the staging table takes.
        auto c = host->connection(1);
        db::Query insert(*c);
        // CHAVE 6 with the item in CARACTER. The database rejects an over-long value with
        // ORA-12899, which must happen exactly for the items the staging leaves out.
        insert.setSql("INSERT INTO NIVRA.CLAUSULA_IN (CHAVE, CARACTER) VALUES (6, :ITEM)");
        insert.bindText("ITEM", item);
        QCOMPARE(errorOf([&] { insert.execute(); }).startsWith("ORA-12899"), !staged);
    }

    void aChamberOpenedTwiceListsTheLotsOfBoth()
    {
        const report::Document doc = generate(day(2));
        int summary = -1;
        const QMap<QString, Section> found = sections(doc, &summary);
        const QString twice = rowsText(*plain, "SELECT C.NUMERO_CAMARA || ' - ' || C.DESCRICAO FROM NIVRA_MAT.CAMARA C WHERE C.ID_CAMARA = 101");
        QVERIFY(found.contains(twice));
        const int page = found[twice].firstPage;
        QStringList lots;
        for (const auto &t : textItems(doc, page))
            if (t.rect.left() >= kMargin + 231.5 && t.font.pointSize == 7 && t.rect.top() < kMargin + 47.6 + 40 && !textOf(t).contains("Motivo"))
                lots << textOf(t);
        // The distinct lots of every opening of chamber 101 that day, in ascending order, must
        // print as one list.
        const QString expected = rowsText(*plain, QString(
            "SELECT DISTINCT L.SEQUENCIA FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I, NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H, "
            "NIVRA_PEC.REGISTRO_ABATE R, NIVRA_PEC.LOTE_ABATE L WHERE H.ID_HISTORICO_ABERTURA_CAMARA = I.ID_HISTORICO_ABERTURA_CAMARA "
            "AND R.ID_REGISTRO_ABATE = I.ID_REGISTRO_ABATE AND L.ID_LOTE_ABATE = R.ID_LOTE_ABATE AND H.ID_CAMARA = 101 "
            "AND H.DATA_ABATE = TO_DATE('%1', 'DD/MM/YYYY') ORDER BY L.SEQUENCIA").arg(dayText()));
        QCOMPARE(lots.join(';'), expected);
    }

    void theRoundTripsOfTheBusiestDay()
    {
        onTheBigDay([&] {
            ReportParameters p;
            p.line = busiestLine(*big);
            p.date = big->day();
            p.signaturesLastPageOnly = true; // two passes
            // The generation starts from a closed connection, and the counters are reset only
            // after closing. A reconnect is therefore counted with the rest.
            bigModule->DBXConnection.close();
            bigModule->DBXConnection.resetCounters();
            const report::Document doc = generate(p);
            const qint64 trips = bigModule->DBXConnection.counters().roundTrips();
            // A fixed ceiling for a two-pass day of at least 13 records and more than 20 pages.
            QVERIFY2(trips <= 120, qPrintable(QString::number(trips)));
            QVERIFY(run->cds_Relatorio.recordCount() >= 13);
            QVERIFY(doc.pages.size() > 20);
        });
    }

    void aDayWithoutAnomaliesHidesTheReasons()
    {
        on(small, smallModule, hostdb::Size::Small, [&] {
            // Removes every PH anomaly from the small database. It is not restored, and this is
            // the only test that uses that fixture.
            small->exec("DELETE FROM \"NIVRA_PEC.HISTORICO_ANOMALIA\" WHERE PONTO_CONTROLE = 'PH'");
            ReportParameters p;
            p.line = 1;
            p.date = small->day();
            const report::Document doc = generate(p);
            int summary = -1;
            sections(doc, &summary);
            QVERIFY(summary > 0);
            for (int page = summary; page < int(doc.pages.size()); ++page) {
                QVERIFY(!onPage(doc, page, "Motivo Desclassificações"));
                // onPage matches whole texts, so this looks for the reasons' "Total" alone and not
                // "Total Geral", which must still print.
                QVERIFY(!onPage(doc, page, "Total"));
            }
            QVERIFY(onPage(doc, summary, "Total Geral"));
        });
    }

    void visualizaPreviewsImprimePrintsWithoutAPreview()
    {
        TF_RMapaRegistroPHV6 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.cxDateEditDataAbate->setDate(host->day());
        const QString pdf = folder.filePath("impresso.pdf");
        // The window's printer writes a PDF file, so printing can be checked without a device.
        w.printer().setOutputFormat(QPrinter::PdfFormat);
        w.printer().setOutputFileName(pdf);
        bool previewSeen = false;
        int previewPages = 0;
        QTimer watcher;
        // Polls every 20 ms for a modal preview. Once the preview has executed, its page count is
        // read and it is closed, which lets the click return.
        connect(&watcher, &QTimer::timeout, [&] {
            auto *preview = qobject_cast<forms::TCF_Preview7 *>(QApplication::activeModalWidget());
            if (!preview) return;
            previewSeen = true;
            if (!preview->Executed) return;
            previewPages = preview->ppViewer1->pageCount();
            preview->close();
        });
        watcher.start(20);
        // Printing must not open the preview.
        w.B_Imprime->click();
        QVERIFY(!previewSeen);
        QProcess info;
        info.start("pdfinfo", {pdf});
        info.waitForFinished(30000);
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        // pdfinfo reports the page count on its "Pages:" line.
        const int printed = QRegularExpression("Pages:\\s+(\\d+)").match(out).captured(1).toInt();
        QVERIFY2(printed > 2, qPrintable(out));
        QVERIFY2(out.contains("Title:           R10 - Registro de pH em Meias Carcaças"), qPrintable(out)); // the print job's name
        // The file is removed first, so a file found after the preview would mean it printed.
        QFile::remove(pdf);
        w.B_Visualiza->click();
        QVERIFY(previewSeen);
        QCOMPARE(previewPages, printed);
        QVERIFY(!QFile::exists(pdf)); // nothing printed
        QVERIFY(shown.isEmpty());
        // The lot filter defaults to "<Todas>".
        QCOMPARE(w.run()->filters().listaLoteFiltro, QString("<Todas>"));
    }

    void nothingFoundSaysSo()
    {
        TF_RMapaRegistroPHV6 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Thirty days before the fixture's day the test expects no mapping, and so exactly one
        // information message.
        w.cxDateEditDataAbate->setDate(host->day().addDays(-30));
        w.B_Visualiza->click();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, forms::MessageKind::Information);
        QCOMPARE(shown[0].text, QString("Nenhum Mapeamento Encontrado Nesta Data! "));
    }

    void aFailingPrintTimeQueryShowsItsMessageAndTheWindowStays()
    {
        TF_RMapaRegistroPHV6 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.cxDateEditDataAbate->setDate(host->day());
        // Renaming the table makes a print-time query fail. The guard renames it back if the test
        // stops early.
        host->exec("ALTER TABLE \"NIVRA_PEC.MOTIVO_DESCLASSIFICACAO\" RENAME TO \"NIVRA_PEC.MOTIVO_FORA\"");
        auto restore = qScopeGuard([&] { host->exec("ALTER TABLE \"NIVRA_PEC.MOTIVO_FORA\" RENAME TO \"NIVRA_PEC.MOTIVO_DESCLASSIFICACAO\""); });
        QTimer watcher;
        QString failed;
        connect(&watcher, &QTimer::timeout, [&] {
            auto *preview = qobject_cast<forms::TCF_Preview7 *>(QApplication::activeModalWidget());
            // Waits until the preview either reports a generation error or finishes.
            if (!preview || (preview->GenerationError.isEmpty() && !preview->Executed)) return;
            failed = preview->GenerationError;
            preview->close();
        });
        watcher.start(20);
        w.B_Visualiza->click();
        // ORA-00942 is the database's error for a missing table.
        QVERIFY2(failed.startsWith("ORA-00942"), qPrintable(failed));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, forms::MessageKind::Error);
        // After the error the window is still visible, and BotaoClicado is false.
        QVERIFY(w.isVisible() && !w.BotaoClicado);
        // The guard is dismissed and the table is restored by hand, so the second preview runs
        // against the restored table. It must succeed without adding a message.
        restore.dismiss();
        host->exec("ALTER TABLE \"NIVRA_PEC.MOTIVO_FORA\" RENAME TO \"NIVRA_PEC.MOTIVO_DESCLASSIFICACAO\"");
        failed.clear();
        w.B_Visualiza->click();
        QVERIFY(failed.isEmpty());
        QCOMPARE(shown.size(), 1);
    }
};

// Creates the application the widget tests need and runs every private slot in order.
QTEST_MAIN(TestPhReport)
#include "tst_ph_report.moc"
