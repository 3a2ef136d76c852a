// The report engine on small reports of its own over in-memory sources, checked on the generated
// documents and on a real PDF.
#include "report/Generator.h"
#include "report/PdfWriter.h"
#include "report/Renderer.h"
#include "report/TableSource.h"
#include "report/TextLayout.h"
#include "ExportRuns.h"
#include "files/WholeFile.h"

#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <thread>

using namespace report;

namespace {

// Owning pointer to an in-memory source, so the source outlives the Report that points at it.
std::unique_ptr<TableSource> table(const QStringList &names, const QVector<QVector<QVariant>> &rows)
{
    return std::make_unique<TableSource>(names, rows);
}

// The text items of a page that equal `text`.
QVector<TextItem> textsOn(const Document &doc, int page, const QString &text)
{
    QVector<TextItem> out;
    for (const Item &item : doc.pages[page].items())
        if (const auto *t = std::get_if<TextItem>(&item); t && t->lines.join(u' ') == text) out << *t;
    return out;
}

QString pdfText(const QString &file, int page)
{
    QProcess p;
    // -layout keeps the columns' positions, -f/-l limit extraction to one page, and "-" sends the
    // text to standard output.
    p.start("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), file, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The file with its streams uncompressed, as qpdf writes it for reading.
QByteArray uncompressedPdf(const QString &file)
{
    const QString out = file + ".qdf";
    // --qdf writes the streams uncompressed, which the line counts of the content operators need.
    // An empty array is returned if the output cannot be opened.
    QProcess::execute("qpdf", {"--qdf", "--object-streams=disable", file, out});
    QFile f(out);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A page of a PDF file as pdftoppm draws it.
QImage pageImage(const QString &file, int page, int dpi)
{
    const QString prefix = file + ".page";
    // -singlefile makes pdftoppm write prefix.png with no page-number suffix, which is the name
    // read back.
    QProcess::execute("pdftoppm", {"-r", QString::number(dpi), "-png", "-singlefile", "-f", QString::number(page), "-l", QString::number(page), file, prefix});
    return QImage(prefix + ".png");
}

// The lines of a text that equal `line`.
int countLines(const QByteArray &text, const QByteArray &line) { return int(text.split('\n').count(line)); }

// A report with a page header, a page footer with "Página N de M" and a given main pipeline.
std::unique_ptr<Report> framedReport(DataSource *ds)
{
    // A 10 mm page header and a 10 mm page footer. Tests put content at 6.35 + 10 mm from this
    // header, since 6.35 mm is the page offset seen throughout these documents.
    auto r = std::make_unique<Report>();
    r->pipeline = ds;
    r->band(Band::PageHeader, 10).add(label("cabecalho", {0, 0, 100, 5}, "Cabeçalho do relatório"));
    Band &footer = r->band(Band::PageFooter, 10);
    footer.add(systemVariable("pagina", {200, 2, 80, 4}, TextElement::SysVar::PageNofM, "Página %1 de %2", {}, Align::Right));
    return r;
}

// The page and the top of the one text item that reads `text`; page -1 when there is none.
std::pair<int, double> where(const Document &doc, const QString &text)
{
    // Pages are searched in order, and the first matching item's top is returned.
    for (int p = 0; p < int(doc.pages.size()); ++p)
        if (const auto found = textsOn(doc, p, text); !found.isEmpty()) return {p, found[0].rect.top()};
    return {-1, 0};
}

// A chamber's totals as the register prints them: under `filler` mm of rows, a kept-together table
// of `statuses` 4 mm rows with its column header and the sum under them, and below the sum a
// kept-together legend whose rows the event of the table's summary supplies.
struct TotalsFixture
{
    // Owned here so that the sources outlive the report. noLegend is the empty source the legend
    // starts with.
    std::unique_ptr<TableSource> filler, statuses, legend, noLegend;
    std::unique_ptr<Report> report;

    // The filler is one row whose detail band is fillerHeight tall. Every status row has
    // QUANTIDADE 1, so the sum prints statusRows.
    TotalsFixture(double fillerHeight, int statusRows, int legendRows)
    {
        filler = table({"N"}, {{1}});
        QVector<QVector<QVariant>> rows, lines;
        for (int i = 0; i < statusRows; ++i) rows.push_back({QString("status %1").arg(i), 1});
        for (int i = 0; i < legendRows; ++i) lines.push_back({QString("legenda %1").arg(i)});
        statuses = table({"STATUS", "QUANTIDADE"}, rows);
        legend = table({"DESCRICAO"}, lines);
        noLegend = table({"DESCRICAO"}, {});
        report = framedReport(filler.get());
        report->band(Band::Detail, fillerHeight).add(label("enchimento", {0, 0, 40, 4}, "enchimento"));
        Band &summary = report->band(Band::Summary, 5);
        summary.stretch = true;
        SubReportElement &totals = summary.add(subReport("totais", {0, 0, 160, 5}));
        totals.keepTogether = true;
        ReportDef &t = *totals.child;
        t.pipeline = statuses.get();
        t.band(Band::Title, 10).add(label("titulo", {0, 4, 100, 5}, "Total de Meias Carcaças", {"Arial", 9, true}));
        t.band(Band::ColumnHeader, 5).add(label("cabecalho", {0, 0, 100, 4}, "Status"));
        t.band(Band::Detail, 4).add(dbText("status", {0, 0, 100, 4}, "STATUS"));
        Band &end = t.band(Band::Summary, 18);
        end.stretch = true;
        end.add(sum("soma", {100, 0, 50, 4.5}, "QUANTIDADE"));
        SubReportElement &legendSub = end.add(subReport("legenda", {0, 9.3, 104, 5}));
        legendSub.keepTogether = true;
        // The legend starts on the empty noLegend. The summary's beforePrint then points it at
        // legend, so measuring the kept-together block must run that event to see the legend rows.
        legendSub.child->pipeline = noLegend.get();
        legendSub.child->band(Band::Title, 10).add(label("tituloLegenda", {0, 3, 60, 5}, "Legenda"));
        legendSub.child->band(Band::Detail, 4).add(dbText("descricao", {0, 0, 60, 4}, "DESCRICAO"));
        // The legend's rows come from the summary's event, as the register's do.
        end.beforePrint = [this, &legendSub](Band &, const PrintState &) { legendSub.child->pipeline = legend.get(); };
    }
};

// A source that records every row made current.
class RecordingSource : public TableSource
{
public:
    using TableSource::TableSource;
    // Each row passed to setCurrentRow, recorded before the base class moves to it.
    QList<int> moves;
    void setCurrentRow(int row) override
    {
        moves << row;
        TableSource::setCurrentRow(row);
    }
};

} // namespace

class TestReport : public QObject
{
    Q_OBJECT
private slots:
    // Four rows in three groups, each group on a new page, plus a summary on its own page: four
    // pages, each with the header and "Página N de 4".
    void groupBreaksStartNewPagesWithHeaderAndFooterOnEach()
    {
        auto ds = table({"CAMARA", "ITEM"}, {{1, "a"}, {1, "b"}, {2, "c"}, {3, "d"}});
        auto r = framedReport(ds.get());
        Band &gh = r->band(Band::GroupHeader, 6);
        r->groups.back().breakField = "CAMARA";
        r->groups.back().newPage = true;
        gh.add(dbText("camara", {0, 0, 40, 5}, "CAMARA"));
        Band &gf = r->band(Band::GroupFooter, 6);
        gf.add(label("fim", {0, 0, 40, 5}, "fim do grupo"));
        r->band(Band::Detail, 5).add(dbText("item", {10, 0, 40, 4}, "ITEM"));
        Band &summary = r->band(Band::Summary, 8);
        summary.newPage = true;
        summary.add(label("total", {0, 0, 40, 5}, "Resumo"));
        const Document doc = Generator(*r).generate();
        QCOMPARE(int(doc.pages.size()), 4);
        for (int p = 0; p < 4; ++p) {
            QCOMPARE(textsOn(doc, p, "Cabeçalho do relatório").size(), 1);
            QCOMPARE(textsOn(doc, p, QString("Página %1 de 4").arg(p + 1)).size(), 1);
        }
        // mid(1, …) skips the page header's text, which comes first on each page.
        QCOMPARE(doc.texts(0).mid(1, 4), QStringList({"1", "a", "b", "fim do grupo"}));
        QCOMPARE(doc.texts(1).mid(1, 3), QStringList({"2", "c", "fim do grupo"}));
        QVERIFY(doc.texts(3).contains("Resumo"));
        // The summary forced a new page, so it is on page 4 only.
        QVERIFY(!doc.texts(2).contains("Resumo"));
    }

    void newspaperColumnsContinueWithTheirHeader()
    {
        auto master = table({"ID"}, {{1}});
        QVector<QVector<QVariant>> rows;
        // 150 rows, all linked to the single master row, split into two columns 142.7 mm apart.
        for (int i = 1; i <= 150; ++i) rows.push_back({1, i});
        auto items = table({"ID", "N"}, rows);
        auto r = framedReport(master.get());
        Band &detail = r->band(Band::Detail, 3.7);
        detail.stretch = true;
        SubReportElement &sub = detail.add(subReport("tabela", {0, 0, 144.7, 3.7}));
        sub.child->pipeline = items.get();
        sub.child->columns = 2;
        sub.child->columnOffset = 142.7;
        sub.child->band(Band::ColumnHeader, 7.1).add(label("hdr", {0, 3.7, 20, 3.4}, "Lote", {"Arial", 7, true}));
        sub.child->band(Band::Detail, 3.7).add(dbText("n", {0, 0, 20, 3.2}, "N"));
        const Document doc = Generator(*r).generate();
        QVERIFY(doc.pages.size() >= 2);
        QStringList all;
        for (int p = 0; p < int(doc.pages.size()); ++p) {
            const auto headers = textsOn(doc, p, "Lote");
            const bool lastPage = p + 1 == int(doc.pages.size());
            // Every page shows both column headers, except the last, which may have only one
            // column.
            QVERIFY2(headers.size() == 2 || (lastPage && headers.size() >= 1), qPrintable(QString::number(p)));
            if (headers.size() == 2) QCOMPARE(headers[1].rect.left() - headers[0].rect.left(), 142.7);
            // Only texts that parse as positive numbers are kept; headers and "Página…" give 0.
            // Getting 1…150 in order means every row printed once, the left column before the
            // right.
            for (const QString &t : doc.texts(p))
                if (t.toInt() > 0) all << t;
        }
        QStringList expected;
        for (int i = 1; i <= 150; ++i) expected << QString::number(i);
        QCOMPARE(all, expected);
        // Rows fill the left column top to bottom before the right one.
        const auto first = textsOn(doc, 0, "1"), second = textsOn(doc, 0, "2");
        // Rows in one column are one 3.7 mm detail band apart, and the first column starts at the
        // page offset.
        QCOMPARE(second[0].rect.top() - first[0].rect.top(), 3.7);
        QCOMPARE(first[0].rect.left(), 6.35);
    }

    void aWrappedCellMakesOnlyItsRowTaller()
    {
        auto ds = table({"A", "STATUS"}, {{"1", "curto"}, {"2", "um texto de situação bem comprido que não cabe numa só linha da célula"}, {"3", "curto"}});
        Report r;
        r.pipeline = ds.get();
        Band &detail = r.band(Band::Detail, 3.7);
        detail.stretch = true;
        detail.add(shape("celulaA", {0, 0, 10, 3.2}));
        detail.add(dbText("a", {0, 0, 10, 3.2}, "A"));
        RegionElement &cell = detail.add(region("regiao", {10, 0, 30, 3.2}));
        ShapeElement &box = cell.add(shape("celula", {0, 0, 30, 3.2}));
        box.stretchWithBand = true;
        TextElement &text = cell.add(dbText("status", {0, 0, 30, 3.2}, "STATUS", {"Arial", 6}, Align::Center));
        text.wordWrap = true;
        const Document doc = Generator(r).generate();
        // Row 2 starts one normal row after row 1; row 3 starts lower, because row 2's wrapped
        // cell made that row taller.
        const double top1 = textsOn(doc, 0, "1")[0].rect.top(), top2 = textsOn(doc, 0, "2")[0].rect.top(),
                     top3 = textsOn(doc, 0, "3")[0].rect.top();
        QCOMPARE(top2 - top1, 3.7);
        QVERIFY(top3 - top2 > 3.7);
        QVector<QRectF> boxes;
        for (const Item &item : doc.pages[0].items())
            if (const auto *rect = std::get_if<RectItem>(&item)) boxes << rect->rect;
        // Two rectangles a row: the fixed cell, then the region's box that stretches with the
        // band. Indices 2 and 3 are row 2, and index 5 is row 3's box.
        QCOMPARE(boxes.size(), 6);
        QCOMPARE(boxes[2].height(), 3.2);               // row 2, fixed cell
        QVERIFY(boxes[3].height() > 3.2);               // row 2, the stretching cell
        QVERIFY(qAbs(boxes[3].bottom() - top3) < 1e-9); // the stretching cell reaches the end of its row
        QCOMPARE(boxes[5].height(), 3.2);               // row 3 back to normal
    }

    void aSubReportPrintsBelowTheSiblingThatGrew()
    {
        auto master = table({"ID"}, {{1}});
        QVector<QVector<QVariant>> many;
        for (int i = 0; i < 20; ++i) many.push_back({QString("linha %1").arg(i)});
        auto a = table({"T"}, many);
        auto b = table({"T"}, {{"motivo"}});
        Report r;
        r.pipeline = master.get();
        Band &summary = r.band(Band::Summary, 20);
        summary.stretch = true;
        SubReportElement &first = summary.add(subReport("total", {0, 0, 100, 5}));
        first.child->pipeline = a.get();
        first.child->band(Band::Detail, 4).add(dbText("t", {0, 0, 50, 4}, "T"));
        SubReportElement &second = summary.add(subReport("motivos", {0, 6.1, 100, 5}));
        // printBelow ties the second sub-report to the end of the first rather than to its own 6.1
        // mm offset.
        second.printBelow = &first;
        second.child->pipeline = b.get();
        second.child->band(Band::Title, 5).add(label("titulo", {0, 0, 60, 5}, "Motivo Desclassificações"));
        second.child->band(Band::Detail, 4).add(dbText("t2", {0, 0, 50, 4}, "T"));
        const Document doc = Generator(r).generate();
        const double lastRow = textsOn(doc, 0, "linha 19")[0].rect.top();
        const double title = textsOn(doc, 0, "Motivo Desclassificações")[0].rect.top();
        // Twenty 4 mm rows push the title to at least the bottom of the last row.
        QVERIFY(title >= lastRow + 4 - 1e-9);
    }

    void twoPassesKnowThePageCountAndAregionShowsOnTheLastPageOnly()
    {
        QVector<QVector<QVariant>> rows;
        for (int i = 0; i < 100; ++i) rows.push_back({i});
        auto ds = table({"N"}, rows);
        auto r = framedReport(ds.get());
        r->twoPass = true;
        r->band(Band::Detail, 5).add(dbText("n", {0, 0, 20, 4}, "N"));
        RegionElement &signatures = r->pageFooter->add(region("assinaturas", {0, 0, 100, 6}));
        signatures.add(label("assinatura", {0, 0, 60, 4}, "Supervisor de Qualidade"));
        bool secondPass = false;
        QStringList seenCounts;
        // Called at the start of each pass, so the first pass of every generation hides the
        // signatures again.
        r->beforePrint = [&](const PrintState &) { secondPass = false; };
        r->endFirstPass = [&](const PrintState &) { secondPass = true; };
        // The footer event shows the signatures only on the second pass's last page, and records
        // the page count it saw then.
        r->pageFooter->beforePrint = [&](Band &, const PrintState &state) {
            signatures.visible = secondPass && state.pageNo == state.pageCount;
            if (secondPass) seenCounts << QString::number(state.pageCount);
        };
        // Generated twice from the same model, as two previews do: the same pages each time.
        for (int generation = 0; generation < 2; ++generation) {
            seenCounts.clear();
            const Document doc = Generator(*r).generate();
            const int pages = int(doc.pages.size());
            QVERIFY(pages >= 3);
            for (int p = 0; p < pages; ++p) {
                QCOMPARE(textsOn(doc, p, "Supervisor de Qualidade").size(), p + 1 == pages ? 1 : 0);
                QCOMPARE(textsOn(doc, p, QString("Página %1 de %2").arg(p + 1).arg(pages)).size(), 1);
            }
            // One entry per page footer of the second pass, each equal to the final page count.
            QCOMPARE(seenCounts, QStringList(pages, QString::number(pages)));
        }
    }

    void eventsRunInOrderAndABandHeightSetInItsEventCounts()
    {
        auto ds = table({"G", "N"}, {{1, "x"}, {1, "y"}});
        Report r;
        r.pipeline = ds.get();
        QStringList events;
        r.beforePrint = [&](const PrintState &) { events << "report"; };
        Band &header = r.band(Band::PageHeader, 5);
        header.beforePrint = [&](Band &, const PrintState &) { events << "page header"; };
        Band &gh = r.band(Band::GroupHeader, 21.7);
        r.groups.back().breakField = "G";
        TextElement &coleta = gh.add(label("coleta", {0, 15, 20, 4}, "Data Início Coleta:"));
        gh.beforePrint = [&](Band &b, const PrintState &) {
            events << "group header";
            // The height set in the event is the one used: the detail starts at 6.35 + 5 (page
            // header) + 13.2, not 21.7.
            b.height = 13.2;
            coleta.visible = false;
        };
        Band &detail = r.band(Band::Detail, 4);
        TextElement &n = detail.add(dbText("n", {0, 0, 20, 4}, "N"));
        detail.beforePrint = [&](Band &, const PrintState &) { events << "detail"; };
        // onPrint sees the current row (column 1 is N), and the color it sets reaches the printed
        // item.
        n.onPrint = [&](Element &e, const PrintState &) {
            events << "print " + ds->value(ds->currentRow(), 1).toString();
            e.as<TextElement>().textColor = Qt::red;
        };
        Band &footer = r.band(Band::PageFooter, 5);
        footer.beforePrint = [&](Band &, const PrintState &) { events << "page footer"; };
        const Document doc = Generator(r).generate();
        QCOMPARE(events, QStringList({"report", "page header", "group header", "detail", "print x", "detail", "print y", "page footer"}));
        QCOMPARE(textsOn(doc, 0, "x")[0].rect.top(), 6.35 + 5 + 13.2);
        QCOMPARE(textsOn(doc, 0, "x")[0].color, QColor(Qt::red));
        QVERIFY(textsOn(doc, 0, "Data Início Coleta:").isEmpty());
    }

    void formatsAndSums()
    {
        auto ds = table({"PH", "Q", "D"}, {{5.5, 2, QDateTime(QDate(2026, 12, 15), QTime(8, 5, 3))}, {1234.567, 0, QVariant()}});
        Report r;
        r.pipeline = ds.get();
        Band &detail = r.band(Band::Detail, 4);
        detail.add(dbText("ph", {0, 0, 20, 4}, "PH")).displayFormat = "#,0.00;-#,0.00";
        TextElement &q = detail.add(dbText("q", {20, 0, 20, 4}, "Q"));
        q.blankWhenZero = true;
        detail.add(dbText("d", {40, 0, 40, 4}, "D")).displayFormat = "dd/mm/yyyy hh:nn:ss";
        r.band(Band::Summary, 4).add(sum("soma", {0, 0, 20, 4}, "Q"));
        const Document doc = Generator(r).generate();
        // Row 1 gives "5,50", "2" and the date. Row 2 gives "1.234,57", then "" for the zero under
        // blankWhenZero and "" for the null date. The sum gives "2". The format uses ',' for
        // decimals, '.' for thousands and "nn" for minutes.
        QCOMPARE(doc.texts(0), QStringList({"5,50", "2", "15/12/2026 08:05:03", "1.234,57", "", "", "2"}));
    }

    void keepTogetherAutoSizeAndImages()
    {
        QVector<QVector<QVariant>> many;
        for (int i = 0; i < 30; ++i) many.push_back({QString("legenda %1").arg(i)});
        auto filler = table({"N"}, {{1}, {2}, {3}});
        auto legend = table({"T"}, many);
        Report r;
        r.pipeline = filler.get();
        r.band(Band::Detail, 45).add(dbText("n", {0, 0, 20, 4}, "N"));
        Band &summary = r.band(Band::Summary, 5);
        SubReportElement &sub = summary.add(subReport("legenda", {0, 0, 100, 5}));
        sub.keepTogether = true;
        sub.child->pipeline = legend.get();
        sub.child->band(Band::Detail, 4).add(dbText("t", {0, 0, 60, 4}, "T"));
        Band &title = r.band(Band::Title, 20);
        // Grow::Right keeps the left edge at 100 and widens; Grow::Left keeps the right edge at
        // 205 (200 + 5) and widens leftward.
        title.add(label("direita", {100, 0, 5, 4}, "cresce para a direita")).grow = TextElement::Grow::Right;
        title.add(label("esquerda", {200, 0, 5, 4}, "cresce para a esquerda", {}, Align::Right)).grow = TextElement::Grow::Left;
        // A 90×30 image in a 45×16.4 box keeps its 3:1 ratio: width 45 gives height 15, centred at
        // 16.4 / 2 = 8.2 mm.
        ImageElement &logo = title.add(image("logo", {0, 0, 45, 16.4}));
        logo.image = QImage(90, 30, QImage::Format_RGB32);
        const Document doc = Generator(r).generate();
        // Three 45 mm rows and a title leave too little room for 30 legend rows: they all move on.
        QCOMPARE(int(doc.pages.size()), 2);
        QVERIFY(textsOn(doc, 0, "legenda 0").isEmpty());
        QCOMPARE(textsOn(doc, 1, "legenda 0").size(), 1);
        QCOMPARE(textsOn(doc, 1, "legenda 29").size(), 1);
        const TextItem right = textsOn(doc, 0, "cresce para a direita")[0], left = textsOn(doc, 0, "cresce para a esquerda")[0];
        QCOMPARE(right.rect.left(), 6.35 + 100);
        QVERIFY(right.rect.width() > 5);
        QCOMPARE(left.rect.right(), 6.35 + 205);
        QVERIFY(left.rect.width() > 5);
        const std::vector<Item> items = doc.pages[0].items();
        const auto picture = std::find_if(items.begin(), items.end(), [](const Item &i) { return std::holds_alternative<ImageItem>(i); });
        QVERIFY(picture != items.end());
        const QRectF placed = std::get<ImageItem>(*picture).rect;
        QCOMPARE(placed.width() / placed.height(), 3.0);               // aspect ratio kept
        QVERIFY(qAbs(placed.center().y() - (6.35 + 8.2)) < 1e-9);     // centred in its box
        QCOMPARE(placed.height(), 15.0);
    }

    void rowsOfColumnsFillAcrossThenDown()
    {
        auto master = table({"ID"}, {{1}});
        QVector<QVector<QVariant>> lots;
        for (int i = 1; i <= 9; ++i) lots.push_back({i * 10});
        auto lotSource = table({"LOTE"}, lots);
        Report r;
        r.pipeline = master.get();
        SubReportElement &sub = r.band(Band::Detail, 5).add(subReport("lotes", {100, 2, 47.9, 4.8}));
        sub.child->pipeline = lotSource.get();
        // Seven columns 5.588 mm apart, filled across: lots 10–70 form the first row, and 80 and
        // 90 start the second row, 4.8 mm lower under 10 and 20.
        sub.child->columns = 7;
        sub.child->columnOffset = 5.588;
        sub.child->traversal = ReportDef::Traversal::AcrossThenDown;
        sub.child->band(Band::Detail, 4.8).add(dbText("lote", {3.81, 0, 5.588, 4}, "LOTE", {"Arial", 7}, Align::Right));
        const Document doc = Generator(r).generate();
        const double top = textsOn(doc, 0, "10")[0].rect.top();
        for (int i = 1; i <= 7; ++i) {
            const TextItem t = textsOn(doc, 0, QString::number(i * 10))[0];
            QCOMPARE(t.rect.top(), top);
            // Each column's left edge is 6.35 + 100 (sub-report) + 3.81 (text offset) + column ×
            // 5.588.
            QVERIFY(qAbs(t.rect.left() - (6.35 + 100 + 3.81 + (i - 1) * 5.588)) < 1e-9);
        }
        QVERIFY(qAbs(textsOn(doc, 0, "80")[0].rect.top() - (top + 4.8)) < 1e-9);
        QCOMPARE(textsOn(doc, 0, "80")[0].rect.left(), textsOn(doc, 0, "10")[0].rect.left());
        QCOMPARE(textsOn(doc, 0, "90")[0].rect.left(), textsOn(doc, 0, "20")[0].rect.left());
    }

    void aSubReportTitleReadsItsFirstRow()
    {
        auto master = table({"ID"}, {{1}});
        auto legend = table({"DESCRICAO", "DESCRICAO_PH"}, {{"UE - União Europeia", "pH Aceito Maturacao"}, {"CHI - China", "outro"}});
        Report r;
        r.pipeline = master.get();
        SubReportElement &sub = r.band(Band::Summary, 5).add(subReport("legenda", {0, 0, 104, 5}));
        sub.child->pipeline = legend.get();
        sub.child->band(Band::Title, 13.2).add(dbText("cabecalhoPh", {74.6, 8.2, 27.5, 4}, "DESCRICAO_PH"));
        sub.child->band(Band::Detail, 3.7).add(dbText("descricao", {1.3, 0, 69.6, 3.2}, "DESCRICAO"));
        const QStringList texts = Generator(r).generate().texts(0);
        // The title's data text reads the first row before any detail prints; both rows then print
        // as details.
        QCOMPARE(texts, QStringList({"pH Aceito Maturacao", "UE - União Europeia", "CHI - China"}));
    }

    void theMainCursorOnlyMovesForward()
    {
        // Group ends are found by reading the next row: every move of the cursor refreshes the
        // detail sources linked to it, so it never steps back and forth.
        RecordingSource rows({"G", "N"}, {{1, "a"}, {1, "b"}, {2, "c"}, {3, "d"}, {3, "e"}});
        Report r;
        r.pipeline = &rows;
        r.band(Band::GroupHeader, 5).add(dbText("g", {0, 0, 10, 4}, "G"));
        r.groups.back().breakField = "G";
        r.band(Band::GroupFooter, 5).add(label("fim", {0, 0, 10, 4}, "fim"));
        r.band(Band::Detail, 5).add(dbText("n", {0, 0, 10, 4}, "N"));
        const QStringList texts = Generator(r).generate().texts(0);
        // Each row is made current once, in order, with no step back to test a group's end.
        QCOMPARE(rows.moves, QList<int>({0, 1, 2, 3, 4}));
        QCOMPARE(texts, QStringList({"1", "a", "b", "fim", "2", "c", "fim", "3", "d", "e", "fim"}));
    }

    // Keep-together: a block that does not fit in what is left of the page starts on the next one;
    // only a block taller than a page breaks, from the top of a page. The block is measured with what
    // its nested sub-reports and its bands' events add. Page body: 177.3 mm from 16.35 mm.
    void aKeptTogetherBlockStartsWhereItFitsWhole_data()
    {
        QTest::addColumn<double>("filler");
        QTest::addColumn<int>("statuses");
        QTest::addColumn<int>("legend");
        // In the rows below, the page body is 177.3 mm tall, the title band is 10 mm, the column
        // header 5 mm, each status row 4 mm and the sum band 18 mm.
        QTest::addColumn<QList<int>>("pages"); // of the title, the last status, the sum, the legend's title, its last row
        QTest::newRow("fits where it stands") << 20.0 << 10 << 5 << QList<int>{0, 0, 0, 0, 0};
        // Ten statuses: 10 + 5 + 40 + 18 = 73 mm fits the 77.3 mm left after 100 mm of filler.
        // Only the five legend rows supplied by the event push the block past that, so the whole
        // block moves.
        QTest::newRow("with its legend, fits on the next page") << 100.0 << 10 << 5 << QList<int>{1, 1, 1, 1, 1};
        // Thirty-five statuses: 10 + 5 + 140 + 18 = 173 mm fits a page, but not with the legend
        // under it. The table and the sum fill page 1, and the legend, itself kept together, moves
        // to page 2.
        QTest::newRow("taller with its legend than a page") << 100.0 << 35 << 10 << QList<int>{1, 1, 1, 2, 2};
        // Fifty statuses take 15 + 200 mm, more than a page, so the rows break onto page 2. The
        // next row, with 38 statuses, reaches 15 + 152 + 4.5 = 171.5 mm, so the sum stays on page
        // 1.
        QTest::newRow("taller itself than a page") << 100.0 << 50 << 3 << QList<int>{1, 2, 2, 2, 2};
        // The sum's band is 18 mm for the legend under it, but the sum takes 4.5 mm of it.
        QTest::newRow("the sum fits under the rows, its legend not") << 100.0 << 38 << 3 << QList<int>{1, 1, 1, 2, 2};
    }
    void aKeptTogetherBlockStartsWhereItFitsWhole()
    {
        QFETCH(double, filler);
        QFETCH(int, statuses);
        QFETCH(int, legend);
        QFETCH(QList<int>, pages);
        TotalsFixture f(filler, statuses, legend);
        const Document doc = Generator(*f.report).generate();
        const QString texts[] = {"Total de Meias Carcaças", QString("status %1").arg(statuses - 1), QString::number(statuses), "Legenda",
                                 QString("legenda %1").arg(legend - 1)};
        for (int i = 0; i < 5; ++i) QVERIFY2(where(doc, texts[i]).first == pages[i], qPrintable(texts[i]));
        // The body's top: the page offset plus framedReport's 10 mm header.
        const double contentTop = 6.35 + 10;
        // A block that moved starts at the top of its page.
        if (pages[0] > 0) QCOMPARE(where(doc, "Total de Meias Carcaças").second, contentTop + 4);
        if (pages[3] > pages[2]) QCOMPARE(where(doc, "Legenda").second, contentTop + 3);
        // A table that continues repeats its column header; every status prints once.
        for (int p = 0; p < int(doc.pages.size()); ++p)
            QCOMPARE(textsOn(doc, p, "Status").size(), (p >= pages[0] && p <= pages[1]) ? 1 : 0);
        // Every status printed somewhere, even when the table broke across pages.
        for (int i = 0; i < statuses; ++i) QVERIFY(where(doc, QString("status %1").arg(i)).first >= 0);
    }

    // A sum never opens a page alone: when it does not fit under the last row, that row goes with it.
    void aSumTakesTheLastRowAlong()
    {
        auto master = table({"ID"}, {{1}});
        QVector<QVector<QVariant>> rows;
        for (int i = 0; i < 40; ++i) rows.push_back({QString("status %1").arg(i), 1}); // 10 + 5 + 40 x 4 mm: 2.3 mm left
        auto statuses = table({"STATUS", "QUANTIDADE"}, rows);
        auto r = framedReport(master.get());
        SubReportElement &sub = r->band(Band::Detail, 5).add(subReport("totais", {0, 0, 160, 5}));
        sub.child->pipeline = statuses.get();
        sub.child->band(Band::Title, 10).add(label("titulo", {0, 4, 100, 5}, "Total de Meias Carcaças"));
        sub.child->band(Band::ColumnHeader, 5).add(label("cabecalho", {0, 0, 100, 4}, "Status"));
        sub.child->band(Band::Detail, 4).add(dbText("status", {0, 0, 100, 4}, "STATUS"));
        sub.child->band(Band::Summary, 6).add(sum("soma", {100, 0, 50, 4.5}, "QUANTIDADE"));
        const Document doc = Generator(*r).generate();
        // The sum cannot fit, so status 39 moves to page 1 with it, the sum 4 mm below it, while
        // status 38 stays on page 0.
        QCOMPARE(int(doc.pages.size()), 2);
        QCOMPARE(where(doc, "status 38").first, 0);
        const auto [lastPage, lastTop] = where(doc, "status 39");
        const auto [sumPage, sumTop] = where(doc, "40");
        QCOMPARE(lastPage, 1);
        QCOMPARE(sumPage, 1);
        QCOMPARE(sumTop, lastTop + 4);
        QCOMPARE(textsOn(doc, 1, "Status").size(), 1); // above the row, as on every continued page
        QVERIFY(textsOn(doc, 1, "Status")[0].rect.top() < lastTop);
    }

    // A text that neither wraps nor grows stays in its box: the words cut by an edge are left out,
    // the others print where they would have; a word wider than the box is cut at the characters.
    void aTextThatDoesNotWrapIsClippedAtItsBox_data()
    {
        QTest::addColumn<int>("align");
        QTest::addColumn<QString>("text");
        // A list of codes separated by spaces, long enough to cross the 18.6 mm cell at 6 pt.
        const QString codes = "10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24";
        QTest::newRow("left") << int(Align::Left) << codes;
        QTest::newRow("centred") << int(Align::Center) << codes;
        QTest::newRow("right") << int(Align::Right) << codes;
        // With no spaces, the text can only be cut at characters.
        QTest::newRow("one long word") << int(Align::Center) << QString("1011121314151617181920212223");
        // A short text that fits and must print whole.
        QTest::newRow("fits") << int(Align::Center) << QString("10, 11");
    }
    void aTextThatDoesNotWrapIsClippedAtItsBox()
    {
        QFETCH(int, align);
        QFETCH(QString, text);
        auto ds = table({"ANOMALIAS"}, {{text}});
        Report r;
        r.pipeline = ds.get();
        const QRectF box(124.6, 0.5, 18.6, 2.9); // the register's anomaly cell, 6 pt
        const Font font{"Arial", 6};
        r.band(Band::Detail, 3.7).add(dbText("anomalias", box, "ANOMALIAS", font, Align(align)));
        const Document doc = Generator(r).generate();
        // The item is found by its own printed text, and exactly one item must exist.
        const auto items = textsOn(doc, 0, doc.texts(0).value(0));
        QCOMPARE(items.size(), 1);
        const TextItem t = items[0];
        QCOMPARE(t.lines.size(), 1);
        const QString printed = t.lines[0];
        QVERIFY(!printed.isEmpty());
        const double left = 6.35 + box.left(), right = 6.35 + box.right(), full = textWidth(font, text);
        // The printed part must start at or after the box's left edge and end at or before its
        // right edge.
        QVERIFY2(t.origins[0].x() >= left - 1e-6 && t.origins[0].x() + textWidth(font, printed) <= right + 1e-6, qPrintable(printed));
        // Where the whole text would have started, and the printed part where it lay in it.
        const double start = Align(align) == Align::Left ? left : Align(align) == Align::Right ? right - full : (left + right - full) / 2;
        const qsizetype at = text.indexOf(printed);
        QVERIFY2(at >= 0, qPrintable(printed));
        // The printed part sits where it lay in the whole aligned text. Centred, for example, the
        // whole text starts at (left + right − full) / 2, and the printed part starts the width of
        // text.left(at) further right.
        QVERIFY(qAbs(t.origins[0].x() - (start + textWidth(font, text.left(at)))) < 1e-6);
        // A text that fits prints unchanged. Otherwise, with spaces, the printed part must start
        // and end on word boundaries.
        if (full <= box.width()) QCOMPARE(printed, text);
        else if (text.contains(' ')) // whole words only
            QVERIFY2((at == 0 || text[at - 1] == ' ') && (at + printed.size() == text.size() || text[at + printed.size()] == ' '),
                     qPrintable(printed));
    }

    // A word wider than a wrapping box is broken where the box ends.
    void aWordWiderThanAWrappingBoxBreaksAtItsEdge()
    {
        const QString word = "GRAXARIA-CONDENADO-PELO-SIF-POR-CONTAMINACAO-GENERALIZADA";
        auto ds = table({"STATUS"}, {{"UE, " + word + " MI"}});
        Report r;
        r.pipeline = ds.get();
        r.band(Band::Detail, 3.7).add(dbText("status", {10, 0, 30, 3.2}, "STATUS", {"Arial", 6}, Align::Center)).wordWrap = true;
        const TextItem t = std::get<TextItem>(Generator(r).generate().pages[0].items()[0]);
        QVERIFY(t.lines.size() >= 3);
        // With spaces removed, the lines joined give back the original text, so the breaks dropped
        // no character.
        QCOMPARE(t.lines.join("").remove(' '), ("UE," + word + "MI"));
        for (int i = 0; i < t.lines.size(); ++i)
            QVERIFY2(t.origins[i].x() >= t.rect.left() - 1e-6 && t.origins[i].x() + textWidth(t.font, t.lines[i]) <= t.rect.right() + 1e-6,
                     qPrintable(t.lines[i]));
    }

    // A growing text widens to the printable edge and wraps beyond it; what lies below it moves
    // down, and the band and a frame that stretches with it grow.
    void aGrowingTextWrapsAtThePrintableEdge()
    {
        QStringList lots;
        for (int i = 1; i <= 120; ++i) lots << QString::number(i);
        auto ds = table({"N"}, {{1}});
        Report r;
        r.pipeline = ds.get();
        Band &header = r.band(Band::PageHeader, 20);
        header.stretch = true;
        header.add(shape("moldura", {0, 0, 284.3, 20})).stretchWithBand = true;
        // 120 lot numbers start in a 32 mm box at 28.05 mm and grow rightward.
        TextElement &lot = header.add(label("lote", {28.05, 4, 32, 3.4}, lots.join(", ")));
        lot.grow = TextElement::Grow::Right;
        TextElement &below = header.add(label("camara", {28.05, 8, 32, 3.4}, "<Todas>"));
        // shiftRelativeTo moves "<Todas>" down by the lot text's growth, and R10 follows
        // "<Todas>".
        below.shiftRelativeTo = &lot;
        header.add(label("codigo", {270, 15, 10, 4}, "R10")).shiftRelativeTo = &below;
        r.band(Band::Detail, 5).add(label("linha", {0, 0, 20, 4}, "primeira linha"));
        const Document doc = Generator(r).generate();
        const TextItem t = textsOn(doc, 0, lots.join(", "))[0];
        QVERIFY(t.lines.size() >= 3);
        QCOMPARE(t.lines.join(' '), lots.join(", "));
        // The grown text reaches the printable edge, 6.35 mm in from the 297 mm side, and no line
        // passes it.
        QCOMPARE(t.rect.right(), 297 - 6.35);
        for (int i = 0; i < t.lines.size(); ++i) QVERIFY(t.origins[i].x() + textWidth(t.font, t.lines[i]) <= 297 - 6.35 + 1e-6);
        // grown is how far the lines reach below the 3.4 mm box: the line count times the line
        // spacing, minus the box's height.
        const double grown = t.lines.size() * (t.origins[1].y() - t.origins[0].y()) - 3.4;
        QVERIFY(qAbs(textsOn(doc, 0, "<Todas>")[0].rect.top() - (6.35 + 8 + grown)) < 1e-6);
        QVERIFY(qAbs(textsOn(doc, 0, "R10")[0].rect.top() - (6.35 + 15 + grown)) < 1e-6);
        QVERIFY(qAbs(textsOn(doc, 0, "primeira linha")[0].rect.top() - (6.35 + 19 + grown)) < 1e-6);
        // The frame is the band's first item; its bottom moved down by the same growth as the
        // texts.
        const auto frame = std::get<RectItem>(doc.pages[0].items()[0]);
        QVERIFY(qAbs(frame.rect.bottom() - (6.35 + 19 + grown)) < 1e-6);
    }

    void aPdfIsWrittenWholeWithItsInformation()
    {
        Document doc;
        // Title, subject, keywords and creator, checked below in pdfinfo's output.
        doc.info = {"Registro de pH em Meias Carcaças", "Abate Bovinos - Linha 1, 15/12/2026", "R10", "phreport", {}};
        doc.pages.emplace_back();
        QTemporaryDir dir;
        const QString file = dir.filePath("r10.pdf");
        writePdf(doc, file);
        QProcess info;
        info.start("pdfinfo", {file});
        info.waitForFinished(30000);
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(out.contains("Title:           Registro de pH em Meias Carcaças"), qPrintable(out));
        QVERIFY2(out.contains("Subject:         Abate Bovinos - Linha 1, 15/12/2026"), qPrintable(out));
        QVERIFY2(out.contains("Creator:         phreport"), qPrintable(out));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"r10.pdf"}); // no temporary file left
        // A file that cannot be written leaves nothing behind and says which file it was.
        const QString blocked = dir.filePath("nao-existe/r10.pdf");
        try {
            writePdf(doc, blocked);
            QFAIL("written");
        } catch (const std::runtime_error &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(blocked), e.what());
        }
        QVERIFY(!QFile::exists(blocked));
    }

    void aDeviceThatCannotBeOpenedIsToldInPortuguese()
    {
        Document doc;
        doc.pages.emplace_back();
        QTemporaryDir dir;
        // The device cannot be opened; renderToDevice must throw its Portuguese message rather
        // than print nothing.
        QPdfWriter writer(dir.filePath("nao-existe/r10.pdf"));
        try {
            renderToDevice(doc, writer);
            QFAIL("rendered");
        } catch (const std::runtime_error &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QString("A impressora ou o arquivo de saída não pôde ser aberto."));
        }
    }

    void aWriteThatFailsHalfWayKeepsTheOldFile()
    {
        // The old register is whole; the new one, many times its size, meets a full disk half-way.
        auto ds = table({"N"}, {});
        for (int i = 0; i < 3000; ++i) ds->append({i});
        Report r;
        r.pipeline = ds.get();
        r.band(Band::Detail, 5).add(dbText("n", {0, 0, 40, 4}, "N"));
        const Document large = Generator(r).generate();
        Document small;
        small.pages.emplace_back();
        QTemporaryDir dir;
        const QString file = dir.filePath("R10-1-2026-12-15.pdf");
        writePdf(small, file);
        QFile old(file);
        QVERIFY(old.open(QIODevice::ReadOnly));
        const QByteArray before = old.readAll();
        old.close();
        // Half the large document's size. That is more than the old file, so only the new write
        // meets the limit.
        const qint64 halfWay = pdfBytes(large).size() / 2;
        QVERIFY(halfWay > before.size());
        limitFileSize(halfWay);
        // The limit is lifted on every exit path, so a failed check does not cap later writes.
        const auto unlimited = qScopeGuard([] { limitFileSize(-1); });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, writePdf(large, file));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), before);
        // The old file is unchanged and no hidden temporary file is left next to it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"R10-1-2026-12-15.pdf"});
    }

    void leftoversOfAKilledWriterGoWithTheNextWrite()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("R10-1-2026-12-15.pdf");
        // What a killed writer left (no lock holds it any more), and the file of a writer at work.
        const QString abandoned = dir.filePath(".R10-1-2026-12-15.pdf.k1ll3d.tmp");
        QFile(abandoned).open(QIODevice::WriteOnly);
        // Opened but never committed, so its temporary file is held while the write below runs.
        files::WholeFile atWork(file);
        QVERIFY(atWork.open());
        // Hidden and not named like a register.
        QVERIFY2(QRegularExpression("^\\.R10-1-2026-12-15\\.pdf\\.[a-z0-9]{6}\\.tmp$").match(QFileInfo(atWork.temporaryPath()).fileName()).hasMatch(),
                 qPrintable(atWork.temporaryPath()));
        Document doc;
        doc.pages.emplace_back();
        writePdf(doc, file);
        QVERIFY(!QFile::exists(abandoned));
        QVERIFY(QFile::exists(atWork.temporaryPath()));
        // The entries sort by name: the held temporary file (leading dot) comes before the
        // register.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({QFileInfo(atWork.temporaryPath()).fileName(), "R10-1-2026-12-15.pdf"}));
    }

    // Writers of one file at the same time (exports sharing a diagnostic folder): each one's
    // temporary file is its own from its making to its place, never removed as a leftover by another.
    void writersOfOneFileAtTheSameTimeAllPutTheirsInPlace()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("Q_RelatorioItem.sql");
        std::atomic<int> written{0};
        QStringList failures;
        QMutex failed;
        std::vector<std::thread> writers;
        // Four threads write the same file 500 times each, every write through its own WholeFile.
        for (int w = 0; w < 4; ++w)
            writers.emplace_back([&, w] {
                for (int i = 0; i < 500; ++i) {
                    files::WholeFile f(file);
                    const QByteArray text = QByteArray::number(w) + ' ' + QByteArray::number(i);
                    // A write counts only when open, write and commit all succeed. Otherwise up to
                    // five error strings are kept under the mutex.
                    if (f.open() && f.device().write(text) == text.size() && f.commit()) ++written;
                    else if (QMutexLocker lock(&failed); failures.size() < 5) failures << f.errorString();
                }
            });
        for (std::thread &w : writers) w.join();
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        // 4 × 500: no write failed or was lost.
        QCOMPARE(written.load(), 2000);
        // Only the final file remains, so every temporary file was either committed or removed by
        // its own writer.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Q_RelatorioItem.sql"});
    }

    void aPdfHoldsTheTextsOnTheirPages()
    {
        auto ds = table({"CAMARA", "ITEM"}, {{1, "Câmara Fria 01"}, {2, "Câmara Fria 02"}});
        auto r = framedReport(ds.get());
        r->band(Band::GroupHeader, 6).add(dbText("item", {0, 0, 80, 5}, "ITEM"));
        r->groups.back().breakField = "CAMARA";
        r->groups.back().newPage = true;
        const Document doc = Generator(*r).generate();
        QTemporaryDir dir;
        const QString file = dir.filePath("report.pdf");
        writePdf(doc, file);
        const QString page1 = pdfText(file, 1), page2 = pdfText(file, 2);
        QVERIFY2(page1.contains("Câmara Fria 01") && !page1.contains("Câmara Fria 02"), qPrintable(page1));
        QVERIFY2(page2.contains("Câmara Fria 02") && page2.contains("Página 2 de 2"), qPrintable(page2));
        QVERIFY(page1.contains("Cabeçalho do relatório"));
    }

    // The cells of a table row overlap by 0.3 mm, and each cell's white fill hides the border of the
    // cell before it: a row is one path in the file, and the hidden borders stay hidden.
    void aRowOfCellsIsOnePathThatLooksTheSame()
    {
        Document doc;
        doc.pages.emplace_back();
        // Each cell starts 0.3 mm before the previous one ends (16.6 < 16.9, 24.5 < 24.8).
        const double cells[][2] = {{10, 16.9}, {16.6, 24.8}, {24.5, 40}};
        for (int row = 0; row < 3; ++row)
            for (auto [from, to] : cells) doc.pages[0].add(RectItem{QRectF(from, 20 + 5 * row, to - from, 3.2), Qt::white, Qt::black, 0.75});
        QTemporaryDir dir;
        const QString file = dir.filePath("linhas.pdf");
        writePdf(doc, file);
        const QByteArray content = uncompressedPdf(file);
        // Counted as whole content-stream lines: f is a fill, S a stroke, and B a combined
        // fill-and-stroke. That gives three of each, one a row, and no B at all.
        QCOMPARE(countLines(content, "f"), 3); // one fill and one stroke a row
        QCOMPARE(countLines(content, "S"), 3);
        QCOMPARE(countLines(content, "B"), 0);
        const QImage page = pageImage(file, 1, 300);
        QVERIFY(!page.isNull());
        // Converts millimetres to pixels at 300 dpi; for example, 10 mm × 300 / 25.4 ≈ 118 px.
        // Gray below 128 counts as ink.
        auto ink = [&](double xMm, double yMm) { return qGray(page.pixel(qRound(xMm * 300 / 25.4), qRound(yMm * 300 / 25.4))) < 128; };
        for (int row = 0; row < 3; ++row) {
            const double middle = 20 + 5 * row + 1.6, top = 20 + 5 * row;
            QVERIFY(ink(10, middle) && ink(16.6, middle) && ink(24.5, middle) && ink(40, middle));
            // The right borders of the first two cells, at 16.9 and 24.8, lie under the next
            // cell's white fill.
            QVERIFY2(!ink(16.9, middle) && !ink(24.8, middle), qPrintable(QString("row %1: a hidden border shows").arg(row)));
            // The top and bottom borders run on through the overlaps, at their midpoints 16.75 and
            // 24.65.
            QVERIFY(ink(16.75, top) && ink(24.65, top + 3.2)); // the top and bottom borders run on
            QVERIFY(!ink(20, middle));
        }
    }

    // The company logo on every page is one picture in the file; each page draws it.
    void aPictureOnEveryPageIsStoredOnce()
    {
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::red);
        Document doc;
        for (int p = 0; p < 3; ++p) {
            doc.pages.emplace_back();
            // The same QImage is placed on each of the three pages.
            doc.pages.back().add(ImageItem{QRectF(10, 10, 40, 20), logo});
        }
        QTemporaryDir dir;
        const QString file = dir.filePath("logo.pdf");
        writePdf(doc, file);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The raw file holds the image once.
        QCOMPARE(f.readAll().count("/Subtype /Image"), 1);
        // The image's centre, (30, 20) mm, is checked on every page at 50 dpi, that is pixel (59,
        // 39), and must be red.
        for (int p = 1; p <= 3; ++p) QCOMPARE(QColor(pageImage(file, p, 50).pixel(qRound(30 * 50 / 25.4), qRound(20 * 50 / 25.4))), QColor(Qt::red));
    }

    // The texts of a page, drawn after its graphics, are one text object.
    void aPageOfTextsIsOneTextObject()
    {
        QVector<QVector<QVariant>> rows;
        for (int i = 0; i < 20; ++i) rows.push_back({QString("linha %1").arg(i)});
        auto ds = table({"T"}, rows);
        Report r;
        r.pipeline = ds.get();
        Band &detail = r.band(Band::Detail, 5);
        detail.add(shape("celula", {0, 0, 60, 5}));
        detail.add(dbText("t", {1, 0, 50, 4}, "T"));
        // A second, bold text of each row puts two fonts on the page; there must still be only one
        // text object.
        detail.add(dbText("negrito", {70, 0, 50, 4}, "T", {"Arial", 8, true}));
        QTemporaryDir dir;
        const QString file = dir.filePath("textos.pdf");
        writePdf(Generator(r).generate(), file);
        const QByteArray content = uncompressedPdf(file);
        QCOMPARE(countLines(content, "BT"), 1);
        QCOMPARE(countLines(content, "ET"), 1);
        const QString text = pdfText(file, 1);
        // Every row prints twice, the normal and the bold copy, each followed in the extracted
        // text by a space or a line end.
        for (int i = 0; i < 20; ++i) QCOMPARE(text.count(QString("linha %1 ").arg(i)) + text.count(QString("linha %1\n").arg(i)), 2);
    }

    // The Windows Latin-1 set prints as it is, the 27 characters beyond Latin-1 included; any other
    // character prints as '?'.
    void aPdfPrintsTheWindowsLatin1Set_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("printed");
        QTest::newRow("Latin-1") << QString("Maturação ½ °C ß Ü") << QString("Maturação ½ °C ß Ü");
        QTest::newRow("beyond Latin-1") << QString("€ ‚ƒ „… †‡ ˆ‰ Š‹ Œ Ž ‘’ “” • – — ˜ ™ š› œ ž Ÿ")
                                        << QString("€ ‚ƒ „… †‡ ˆ‰ Š‹ Œ Ž ‘’ “” • – — ˜ ™ š› œ ž Ÿ");
        // U+0081, a Chinese character and '≠' are outside the set, so each prints as '?'.
        QTest::newRow("outside the set") << QString("a\u0081b 汉 ≠") << QString("a?b ? ?");
    }
    void aPdfPrintsTheWindowsLatin1Set()
    {
        QFETCH(QString, text);
        QFETCH(QString, printed);
        auto ds = table({"T"}, {{text}});
        Report r;
        r.pipeline = ds.get();
        r.band(Band::Detail, 6).add(dbText("t", {0, 0, 280, 5}, "T"));
        QTemporaryDir dir;
        const QString file = dir.filePath("latin1.pdf");
        writePdf(Generator(r).generate(), file);
        // Trimmed because pdftotext adds line and page breaks around the page's text.
        QCOMPARE(pdfText(file, 1).trimmed(), printed);
    }
};

QTEST_MAIN(TestReport)
#include "tst_report.moc"
