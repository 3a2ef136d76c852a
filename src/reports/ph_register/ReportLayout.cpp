// The report's bands and elements.
#include "ReportLayout.h"

namespace ph_register {

using namespace report;

namespace {

// Fill colour of the grey title bars and of the totals, legend and Total Geral header boxes.
const QColor kSilver(192, 192, 192);
// Lighter grey, used behind the "R10" code box and the header row of the disqualification reasons.
const QColor kLightGrey(238, 238, 238);

// Every text in the layout takes its font from here, so the face is set in one place; the defaults
// give regular upright text, so arial(8, true) is 8-point bold.
Font arial(double points, bool bold = false, bool italic = false) { return Font{QStringLiteral("Arial"), points, bold, italic}; }

// The height of a line of text of a size, for boxes that hold one line.
double lineHeight(double points) { return points * 25.4 / 72.0 * 1.2; }

// A text box from x1 to x2 at a top, one line high.
QRectF span(double x1, double x2, double top, double points) { return QRectF(x1, top, x2 - x1, lineHeight(points)); }

// A cell of a table: a bordered rectangle from x1 to x2, and a text in it.
template <class Text>
void cell(Band &band, const QString &name, double x1, double x2, double height, std::unique_ptr<Text> text)
{
    // The border always starts at the band's top (y 0) and spans the given height, while the text
    // keeps the rect it was built with, in band coordinates; callers must place that rect inside
    // x1..x2 themselves.
    band.add(shape(name + QStringLiteral("Cell"), QRectF(x1, 0, x2 - x1, height)));
    band.add(std::move(text));
}

// Draws from the band's top down to height, so vertical(rows, name, 72.2, 3.7) runs from (72.2, 0)
// to (72.2, 3.7); the line is returned so a caller can still change it.
LineElement &vertical(Band &band, const QString &name, double x, double height)
{
    return band.add(line(name, QPointF(x, 0), QPointF(x, height)));
}

// Builds the 47.6 mm page header and hands back, through out, the logo and the three filter labels
// whose texts are not fixed here.
void pageHeader(Report &r, RegisterLayout &out)
{
    Band &b = r.band(Band::PageHeader, 47.6);
    out.ppImage1 = &b.add(image(QStringLiteral("ppImage1"), QRectF(0, 1.1, 45.0, 16.4)));
    b.add(label(QStringLiteral("ppLabel1"), span(186.3, 283.6, 11.1, 14), QStringLiteral("Registro de pH em Meias Carcaças"), arial(14, true),
                Align::Right));
    // The parameter frame runs from 17.7 to 17.7 + 29.9 = 47.6 mm, down to the band's bottom edge.
    b.add(shape(QStringLiteral("ppShape1"), QRectF(0, 17.7, 284.3, 29.9)));
    // Each caption's top equals the top of the value printed beside it; for example "Lote:" at
    // 30.7 sits level with ppLblLote at 30.7.
    struct Row { double top; const char *caption; };
    const Row rows[] = {{18.8, "Linha Produção:"}, {22.8, "Data do Abate:"}, {26.7, "Habilitação:"},
                        {30.7, "Lote:"},           {34.4, "Câmara:"},         {38.1, "Situação:"}};
    // The bound must match the six entries of rows; the names run ppLabelParametro1 to
    // ppLabelParametro6 from i + 1.
    for (int i = 0; i < 6; ++i)
        b.add(label(QStringLiteral("ppLabelParametro%1").arg(i + 1), span(1.0, 27.0, rows[i].top, 8), QString::fromUtf8(rows[i].caption),
                    arial(8, true), Align::Right));
    // The line's description gets 105.3 mm, ending near 133.4, instead of span's end at 60, so
    // long descriptions fit on one line.
    b.add(dbText(QStringLiteral("ppDBTextLinha"), QRectF(28.05, 18.8, 105.3, lineHeight(8)), QStringLiteral("DESCRICAO_LINHA"), arial(8)));
    b.add(dbText(QStringLiteral("ppDBTextDataAbate"), span(28.05, 60.0, 22.8, 8), QStringLiteral("DATA_ABATE"), arial(8)))
        .displayFormat = QStringLiteral("dd/mm/yyyy");
    // Each tuple holds the slot in out, the element name, the design-time text and the top. The
    // label is stored so its text can be set later; Grow::Right is set because these texts are
    // left-aligned from x 28.05.
    for (auto [slot, name, design, top] : {std::tuple{&out.ppLblProcedencia, "ppLblProcedencia", "LblProcedencia", 26.7},
                                           std::tuple{&out.ppLblLote, "ppLblLote", "LblLote", 30.7},
                                           std::tuple{&out.ppLblCamara, "ppLblCamara", "LblCamara", 34.4}}) {
        *slot = &b.add(label(QLatin1String(name), span(28.05, 60.0, top, 8), QLatin1String(design), arial(8)));
        (*slot)->grow = TextElement::Grow::Right;
    }
    b.add(dbText(QStringLiteral("ppDBTextSituacao"), span(28.05, 60.0, 38.1, 8), QStringLiteral("SITUACAO_FILTRO"), arial(8)));
    // Right-aligned and set to grow to the left, so its right edge stays at 271.5, just before the
    // code box that starts at 273.6.
    b.add(dbText(QStringLiteral("ppDBTextSIF"), span(200.0, 271.5, 42.3, 8), QStringLiteral("SIF"), arial(8, false, true), Align::Right))
        .grow = TextElement::Grow::Left;
    b.add(shape(QStringLiteral("ppShapeCodigo"), QRectF(273.6, 41.0, 10.6, 6.35), kLightGrey, Qt::transparent));
    // The caption spans 273.6 to 282.8, inside the box behind it, which reaches 273.6 + 10.6 =
    // 284.2.
    b.add(label(QStringLiteral("ppLabelCodigo"), span(273.6, 282.8, 42.0, 11), QStringLiteral("R10"), arial(11, true), Align::Right));
}

// Lots print seven to a row, filled across and then down. The subreport sits at x 231.5, just
// right of the "Identificação dos Lotes:" caption that ends at 231.0.
SubReportElement &lotsSubReport(Band &header)
{
    SubReportElement &sub = header.add(subReport(QStringLiteral("ppSubReport2"), QRectF(231.5, 9.8, 47.9, 4.8)));
    ReportDef &lots = *sub.child;
    lots.columns = 7;
    // The column step equals the lot text's width, so a full row is 7 × 5.588 = 39.1 mm and each
    // text begins 3.81 mm into its column.
    lots.columnOffset = 5.588;
    lots.traversal = ReportDef::Traversal::AcrossThenDown;
    TextElement &lot = lots.band(Band::Detail, 4.8).add(dbText(QStringLiteral("ppDBTextLote"), QRectF(3.810, 0.6, 5.588, lineHeight(7)),
                                                                QStringLiteral("LOTE"), arial(7), Align::Right));
    // A lot of 0 prints as a blank column rather than as "0".
    lot.blankWhenZero = true;
    return sub;
}

// Builds the chamber group header and returns the lots subreport it holds, so the caller can
// attach the lots' rows.
SubReportElement &chamberHeader(Report &r, RegisterLayout &out)
{
    Band &b = r.band(Band::GroupHeader, 21.7);
    // The break is set on the report's last group: each new ID_CAMARA value starts a new group,
    // and newPage puts every chamber on a page of its own.
    r.groups.back().breakField = QStringLiteral("ID_CAMARA");
    r.groups.back().newPage = true;
    b.stretch = true;
    // The outer frame stretches with the band, so it still encloses the lots subreport when that
    // grows to several rows.
    b.add(shape(QStringLiteral("ppShapeCamara"), QRectF(0, 0, 284.3, 21.7))).stretchWithBand = true;
    // The bar ends at 0.3 + 244.4 = 244.7, under the black maturation box that starts at 243.7, so
    // the two meet with no gap.
    b.add(shape(QStringLiteral("ppShapeTituloCamara"), QRectF(0.3, 0.3, 244.4, 4.8), kSilver, kSilver));
    b.add(label(QStringLiteral("ppLabelCamara"), span(4.0, 17.0, 0.7, 9), QStringLiteral("Câmara:"), arial(9, true)));
    b.add(dbText(QStringLiteral("ppDBTextCamara"), QRectF(17.5, 0.7, 79.4, lineHeight(9)), QStringLiteral("DESCRICAO_CAMARA"), arial(9, true)));
    b.add(shape(QStringLiteral("ppShapeMaturacao"), QRectF(243.7, 0, 40.5, 5.0), Qt::black, Qt::black));
    TextElement &maturation = b.add(dbText(QStringLiteral("ppDBTextMaturacao"), QRectF(243.7, 0.8, 40.5, lineHeight(9)),
                                           QStringLiteral("DESC_MATURACA"), arial(9, true), Align::Center));
    // White text on the black box that was added just before it at the same place.
    maturation.textColor = Qt::white;
    // label and text are left null in rows that nothing outside reads; when set, they point at the
    // members of out that receive the new elements.
    struct Row { double top; const char *labelName; const char *caption; const char *textName; const char *field;
                 TextElement **label, **text; };
    const Row rows[] = {{5.8, "ppLabelFechamento", "Fechamento:", "ppDBTextFechamento", "DATA_FECHAMENTO_CAMARA", nullptr, nullptr},
                        {9.5, "ppLabelAbertura", "Abertura:", "ppDBTextAbertura", "DATA_ABERTURA_CAMARA", nullptr, nullptr},
                        {13.5, "ppLabel23", "Data Início Coleta:", "ppDBText19", "DATA_INICIO_COLETA", &out.ppLabel23, &out.ppDBText19},
                        {17.4, "ppLabel24", "Data Final Coleta:", "ppDBText20", "DATA_FIM_COLETA", &out.ppLabel24, &out.ppDBText20}};
    // Every row prints a right-aligned caption from 0.5 to 26.5 and a date and time 40.5 mm wide
    // from 27.3, both at the row's top.
    for (const Row &row : rows) {
        TextElement &caption = b.add(label(QLatin1String(row.labelName), span(0.5, 26.5, row.top, 8), QString::fromUtf8(row.caption),
                                           arial(8, true), Align::Right));
        TextElement &text = b.add(dbText(QLatin1String(row.textName), QRectF(27.3, row.top, 40.5, lineHeight(8)), QLatin1String(row.field), arial(8)));
        text.displayFormat = QStringLiteral("dd/mm/yyyy hh:nn:ss");
        if (row.label) *row.label = &caption;
        if (row.text) *row.text = &text;
    }
    // Total hours share the top 17.4 with "Data Final Coleta" and start at 69.6, right after that
    // row's date text, which ends at 67.8.
    out.ppLabel11 = &b.add(label(QStringLiteral("ppLabel11"), span(69.6, 87.0, 17.4, 8), QStringLiteral("Total Horas:"), arial(8, true)));
    out.ppDBText33 = &b.add(dbText(QStringLiteral("ppDBText33"), span(87.2, 110.0, 17.4, 8), QStringLiteral("TOTAL_HORAS"), arial(8)));
    b.add(label(QStringLiteral("ppLabelCarcacas"), span(196.3, 245.0, 5.7, 8), QStringLiteral("Número de Carcaças na Câmara:"), arial(8, true)));
    // A chamber with a head count of 0 leaves this field blank.
    b.add(dbText(QStringLiteral("ppDBTextCarcacas"), span(245.8, 263.3, 5.7, 8), QStringLiteral("TOTAL_CABECAS_CAMARA"), arial(8), Align::Right))
        .blankWhenZero = true;
    b.add(label(QStringLiteral("ppLabelLotes"), span(196.3, 231.0, 10.4, 8), QStringLiteral("Identificação dos Lotes:"), arial(8, true)));
    // The lots subreport goes into this same band, so the band's stretch lets it grow with the
    // number of lots.
    return lotsSubReport(b);
}

// Each main detail row holds one subreport. Its child prints the half-carcass table in two
// columns, headed by a column header band; the subreport and the STATUS cell's parts are also
// returned through out.
void halfCarcassTable(Report &r, RegisterLayout &out)
{
    Band &detail = r.band(Band::Detail, 3.7);
    detail.stretch = true;
    // Caps the main report at 30 detail rows per page.
    r.maxDetailsPerPage = 30;
    SubReportElement &sub = detail.add(subReport(QStringLiteral("ppSubReport3"), QRectF(0, 0, 144.7, 3.7)));
    sub.keepTogether = true;
    out.ppSubReport3 = &sub;
    ReportDef &table = *sub.child;
    table.columns = 2;
    // The second column starts 142.7 mm to the right. Because the last cell ends at 143.7, the two
    // copies overlap by 1 mm.
    table.columnOffset = 142.7;
    Band &head = table.band(Band::ColumnHeader, 7.1);
    Band &row = table.band(Band::Detail, 3.7);
    row.stretch = true;
    struct Column { double from, to; const char *caption; bool bold; Align headAlign; const char *field; Align align; double points; };
    // Neighbouring cells overlap by 0.3 mm, for example Lote ends at 6.9 and Seq. starts at 6.6,
    // so their borders fall on top of each other. SISBOV uses a 5-point text, while every other
    // column uses 6 points.
    const Column columns[] = {{0.0, 6.9, "Lote", true, Align::Right, "LOTE", Align::Right, 6},
                              {6.6, 14.8, "Seq.", true, Align::Right, "SEQUENCIAL", Align::Center, 6},
                              {14.6, 23.3, "Banda", true, Align::Center, "BANDA", Align::Center, 6},
                              {23.0, 38.9, "Habilitação", true, Align::Center, "PROCEDENCIA", Align::Center, 6},
                              {38.6, 60.6, "SISBOV", true, Align::Center, "NUMERO_DIA", Align::Center, 5},
                              {60.3, 68.8, "pH", true, Align::Right, "VALOR_PH", Align::Right, 6},
                              {68.5, 124.4, "Conforme Para", true, Align::Center, "STATUS", Align::Center, 6},
                              {124.1, 143.7, "Motivo Descla-\nssificação", false, Align::Center, "ANOMALIAS", Align::Center, 6}};
    // kCell is the body cell's height, 0.5 mm less than the 3.7 mm band.
    constexpr double kCell = 3.2, kInset = 0.5; // the texts keep clear of the cells' borders
    for (const Column &c : columns) {
        const QString field = QLatin1String(c.field);
        // Only the "Motivo Descla-\nssificação" caption holds a line break. Its label starts at
        // 1.1 instead of 3.7, so both lines fit inside the 7.1 mm header cell.
        const bool twoLines = QString::fromUtf8(c.caption).contains(u'\n');
        head.add(shape(QStringLiteral("ppShapeTitulo") + field, QRectF(c.from, 0, c.to - c.from, 7.1)));
        head.add(label(QStringLiteral("ppLabelTitulo") + field, QRectF(c.from + kInset, twoLines ? 1.1 : 3.7, c.to - c.from - 2 * kInset, 3.2),
                       QString::fromUtf8(c.caption), arial(7, c.bold), c.headAlign));
        // Centres one line in the cell. For 6 points, lineHeight is 6 × 25.4 / 72 × 1.2 = 2.54, so
        // the top is (3.2 − 2.54) / 2 = 0.33. For SISBOV's 5 points it is about 0.54. Each side is
        // inset by 0.5 mm.
        const QRectF text(c.from + kInset, (kCell - lineHeight(c.points)) / 2, c.to - c.from - 2 * kInset, lineHeight(c.points));
        if (field == QLatin1String("STATUS")) {
            // The status cell grows with its text; the other cells keep their height.
            RegionElement &status = row.add(region(QStringLiteral("ppRegionStatus"), QRectF(c.from, 0, c.to - c.from, kCell)));
            // The region's children are placed relative to the region, so both the shape and the
            // text start from x 0.
            out.ppShape18 = &status.add(shape(QStringLiteral("ppShape18"), QRectF(0, 0, c.to - c.from, kCell)));
            out.ppShape18->stretchWithBand = true;
            // The text was worked out in table coordinates. Shifting it by −c.from makes it
            // relative to the region, so with STATUS at 68.5 the text's x of 69.0 becomes 0.5.
            out.ppDBText24 = &status.add(dbText(QStringLiteral("ppDBText24"), text.translated(-c.from, 0), field, arial(c.points), c.align));
            out.ppDBText24->wordWrap = true;
            // Skips the plain cell below, so STATUS gets no second border or text.
            continue;
        }
        row.add(shape(QStringLiteral("ppShapeCelula") + field, QRectF(c.from, 0, c.to - c.from, kCell)));
        TextElement &t = row.add(dbText(QStringLiteral("ppDBText") + field, text, field, arial(c.points), c.align));
        // SISBOV wraps inside its 21 mm cell instead of being clipped.
        if (field == QLatin1String("NUMERO_DIA")) t.wordWrap = true;
        // pH prints with two decimals and thousands separators, negatives with a leading minus.
        if (field == QLatin1String("VALOR_PH")) t.displayFormat = QStringLiteral("#,0.00;-#,0.00");
    }
    // Adds a zero-height summary band to close the table.
    table.band(Band::Summary, 0);
}

// A status totals table: the "Total de Meias Carcaças" box, the header row (Status, Quantidade), one
// row per status and the sum under them. A chamber's footer and the summary page print one each, with
// the positions of their own design; element names end with the table's suffix.
struct TotalsDesign
{
    // Appended to every element name: empty for a chamber's table and "Geral" for the grand total,
    // so the two tables' names never clash.
    QString suffix;
    // Height of the title band, and the tops of the "Total de Meias Carcaças" box and of its
    // caption.
    double titleHeight, boxTop, boxLabelTop;
    // The header row: its top and height, the x of the line between Status and Quantidade, the
    // width of the Quantidade box and the tops of both captions.
    double headTop, headHeight, headDivider, quantityWidth, statusLabelTop, quantityLabelTop;
    // Each status row: its height, the x of its middle line, the top of its texts, the status
    // text's width and the span of the quantity text.
    double rowHeight, rowDivider, rowTextTop, statusWidth, quantityLeft, quantityRight;
    // The sum row: the band's height, the width of its frame and the x of its dividing line.
    double endHeight, sumWidth, sumDivider;
};

// Builds the table in `totals` and returns its summary band, where what follows the sum goes.
Band &totalsTable(ReportDef &totals, const TotalsDesign &d, std::unique_ptr<TextElement> sumText)
{
    // Adds the suffix, so named("ppShapeTotal") gives "ppShapeTotalGeral" for the grand total and
    // "ppShapeTotal" for a chamber.
    auto named = [&](const char *name) { return QLatin1String(name) + d.suffix; };
    Band &title = totals.band(Band::Title, d.titleHeight);
    title.add(shape(named("ppShapeTotal"), QRectF(0, d.boxTop, 159.5, 6.35), kSilver));
    title.add(label(named("ppLabelTotal"), span(1.9, 100, d.boxLabelTop, 9), QStringLiteral("Total de Meias Carcaças"), arial(9, true)));
    title.add(shape(named("ppShapeStatus"), QRectF(0, d.headTop, d.headDivider, d.headHeight)));
    title.add(label(named("ppLabelStatus"), span(1.9, 130, d.statusLabelTop, 8), QStringLiteral("Status"), arial(8)));
    title.add(shape(named("ppShapeQuantidade"), QRectF(d.headDivider, d.headTop, d.quantityWidth, d.headHeight)));
    title.add(label(named("ppLabelQuantidade"), span(139.0, 154.5, d.quantityLabelTop, 7), QStringLiteral("Quantidade"), arial(7),
                    Align::Right));
    Band &rows = totals.band(Band::Detail, d.rowHeight);
    // Adds three lines per row: at the left edge, at the divider and at 159.2. The names carry the
    // x, so a chamber's lines are ppLineTotal0, ppLineTotal138.4 and ppLineTotal159.2.
    for (double x : {0.0, d.rowDivider, 159.2}) vertical(rows, named("ppLineTotal") + QString::number(x), x, d.rowHeight);
    rows.add(dbText(named("ppDBTextStatus"), QRectF(1.9, d.rowTextTop, d.statusWidth, lineHeight(7)), QStringLiteral("STATUS"), arial(7)));
    rows.add(dbText(named("ppDBTextQuantidade"), span(d.quantityLeft, d.quantityRight, d.rowTextTop, 7), QStringLiteral("QUANTIDADE"),
                    arial(7), Align::Right));
    Band &end = totals.band(Band::Summary, d.endHeight);
    end.stretch = true;
    end.add(shape(named("ppShapeSoma"), QRectF(0, 0, d.sumWidth, 4.5), Qt::transparent));
    vertical(end, named("ppLineSoma"), d.sumDivider, 4.5);
    // The sum's rect is always overwritten here, in line with the quantities above it, so callers
    // pass an empty rect.
    sumText->rect = span(d.quantityLeft, d.quantityRight, 0.9, 7);
    // The band takes ownership of sumText, so the pointer is empty after this line.
    end.add(std::move(sumText));
    // Returned so each caller can place its legend below the sum.
    return end;
}

// Builds the chamber group footer. Its subreport holds the chamber's totals table, and under that
// table's sum sits the pH legend subreport. The legend subreport is returned so the caller can
// attach its rows.
SubReportElement &totalsAndLegend(Report &r, RegisterLayout &out)
{
    Band &footer = r.band(Band::GroupFooter, 4.0);
    footer.stretch = true;
    SubReportElement &sub = footer.add(subReport(QStringLiteral("ppSubReport1"), QRectF(0, 0, 188.1, 4.0)));
    sub.keepTogether = true;
    out.ppSubReport1 = &sub;
    // Fields follow TotalsDesign's order. The dividers of the header, the rows and the sum are all
    // 138.4, so the column line runs straight down the table.
    const TotalsDesign chamber{{}, 18.3, 6.9, 7.9, 13.3, 4.9, 138.4, 21.2, 14.0, 14.3, 3.4, 138.4, 0.35, 136.5, 141.8, 154.0, 18.0, 159.5, 138.4};
    // The empty rect is replaced by totalsTable; the sum adds up the QUANTIDADE field.
    Band &summary = totalsTable(*sub.child, chamber, sum(QStringLiteral("ppDBCalcSoma"), {}, QStringLiteral("QUANTIDADE"), arial(7)));

    // The legend starts 9.3 mm into the sum band, below the sum's 4.5 mm frame.
    SubReportElement &legendSub = summary.add(subReport(QStringLiteral("ppSubReport4"), QRectF(0, 9.3, 104.0, 5.0)));
    legendSub.keepTogether = true;
    ReportDef &legend = *legendSub.child;
    Band &lt = legend.band(Band::Title, 13.2);
    lt.add(shape(QStringLiteral("ppShapeLegenda"), QRectF(0, 3.4, 104.0, 5.0), kSilver));
    lt.add(label(QStringLiteral("ppLabelLegenda"), span(1.3, 60, 4.0, 9), QStringLiteral("Legenda"), arial(9, true)));
    lt.add(shape(QStringLiteral("ppShapeDescricao"), QRectF(0, 8.2, 72.5, 5.0)));
    lt.add(label(QStringLiteral("ppLabelDescricao"), span(1.3, 70, 9.0, 8), QStringLiteral("Descrição"), arial(8)));
    lt.add(shape(QStringLiteral("ppShapePh"), QRectF(72.2, 8.2, 31.8, 5.0)));
    lt.add(dbText(QStringLiteral("ppDBTextDescricaoPh"), span(74.6, 102.1, 9.0, 8), QStringLiteral("DESCRICAO_PH"), arial(8), Align::Right));
    Band &lr = legend.band(Band::Detail, 3.7);
    lr.add(shape(QStringLiteral("ppShapeLinhaLegenda"), QRectF(0, 0, 104.0, 3.7), Qt::transparent));
    // The description text is stored in out, so it can be reached after the layout is built.
    out.ppDBText13 = &lr.add(dbText(QStringLiteral("ppDBText13"), QRectF(1.3, 0.5, 69.6, lineHeight(7)), QStringLiteral("DESCRICAO"), arial(7)));
    // This line sits at 72.2, the same x as the "Descrição" box's right edge and the pH box's left
    // edge in the title.
    vertical(lr, QStringLiteral("ppLineLegenda"), 72.2, 3.7);
    lr.add(dbText(QStringLiteral("ppDBTextPh"), span(74.6, 102.1, 0.5, 7), QStringLiteral("PH"), arial(7), Align::Right));
    return legendSub;
}

// Adds the grand-total subreport to the summary band and returns it. The general legend inside it
// is stored in out.ppSubReport7.
SubReportElement &grandTotal(Band &summary, RegisterLayout &out)
{
    SubReportElement &sub = summary.add(subReport(QStringLiteral("ppSubReport6"), QRectF(0, 0, 284.3, 5.0)));
    ReportDef &total = *sub.child;
    // The same table as a chamber's, with its own positions. Here the dividers differ slightly:
    // 137.9 for the header, 137.6 for the rows and 137.7 for the sum.
    const TotalsDesign grand{QStringLiteral("Geral"), 19.3, 7.9, 8.9, 14.3, 5.0, 137.9, 21.6, 15.0, 15.3, 4.0, 137.6, 0.6, 134.5, 142.3, 154.5,
                             12.2, 159.3, 137.7};
    // QTDE_TOTAL is read from the rows as a field and is not added up, unlike the chamber's
    // ppDBCalcSoma.
    Band &end = totalsTable(total, grand, dbText(QStringLiteral("ppDBTextQtdeTotal"), {}, QStringLiteral("QTDE_TOTAL"), arial(7), Align::Right));
    // The bar over the table that names the page's figures.
    Band &title = *total.title;
    // The label is inserted at the front first and the shape after it, so the final order is the
    // bar shape, then its label, then the table's own title elements.
    title.elements.insert(title.elements.begin(), label(QStringLiteral("ppLabelBarraTotalGeral"), span(109.8, 125.9, 0.7, 9),
                                                        QStringLiteral("Total Geral"), arial(9, true), Align::Center));
    title.elements.insert(title.elements.begin(), shape(QStringLiteral("ppShapeBarraTotalGeral"), QRectF(0.3, 0.3, 284.0, 4.8), kSilver, kSilver));

    // The legend starts 7.1 mm into the grand sum's band, below the sum's 4.5 mm frame.
    SubReportElement &legendSub = end.add(subReport(QStringLiteral("ppSubReport7"), QRectF(0, 7.1, 110.4, 5.0)));
    out.ppSubReport7 = &legendSub;
    ReportDef &legend = *legendSub.child;
    Band &lt = legend.band(Band::Title, 9.3);
    lt.add(shape(QStringLiteral("ppShapeLegendaGeral"), QRectF(0.2, 0, 110.2, 4.4), kSilver));
    lt.add(label(QStringLiteral("ppLabelLegendaGeral"), span(1.3, 60, 0.6, 9), QStringLiteral("Legenda"), arial(9, true)));
    // Draws three short lines below the 4.4 mm header box, down to the band's bottom at 9.3. Their
    // names carry the x: ppLineTituloLegenda0, ppLineTituloLegenda72.1 and
    // ppLineTituloLegenda110.2.
    for (double x : {0.0, 72.1, 110.2}) lt.add(line(QStringLiteral("ppLineTituloLegenda%1").arg(x), QPointF(x, 4.4), QPointF(x, 9.3)));
    lt.add(label(QStringLiteral("ppLabelDescricaoPhAceito"), span(1.3, 70, 5.0, 8), QStringLiteral("Descrição ph Aceito"), arial(8)));
    lt.add(label(QStringLiteral("ppLabelPhGeral"), span(80, 108.2, 4.5, 8), QStringLiteral("PH"), arial(8), Align::Right));
    Band &lr = legend.band(Band::Detail, 4.2);
    lr.add(shape(QStringLiteral("ppShapeLinhaLegendaGeral"), QRectF(0, 0, 110.4, 4.2), Qt::transparent));
    lr.add(dbText(QStringLiteral("ppDBTextDescricaoGeral"), QRectF(1.3, 0.7, 69.6, lineHeight(7)), QStringLiteral("descricao"), arial(7)));
    vertical(lr, QStringLiteral("ppLineLegendaGeral"), 72.2, 4.2);
    lr.add(dbText(QStringLiteral("ppDBTextPhGeral"), span(74.6, 108.3, 0.7, 7), QStringLiteral("ph"), arial(7), Align::Right));
    // Closes the row at the right edge, 110.2, in line with the last line in the title.
    vertical(lr, QStringLiteral("ppLineLegendaGeralFim"), 110.2, 4.2);
    return sub;
}

// Adds the reasons table to the summary band. printBelow points at the grand-total subreport,
// tying the reasons' position to it rather than only to the 6.1 mm top. The subreport is returned
// so the caller can attach its rows.
SubReportElement &reasons(Band &summary, const SubReportElement &grandTotal, RegisterLayout &out)
{
    SubReportElement &sub = summary.add(subReport(QStringLiteral("ppSubReport5"), QRectF(0, 6.1, 166.4, 5.0)));
    sub.keepTogether = true;
    sub.printBelow = &grandTotal;
    out.ppSubReport5 = &sub;
    ReportDef &table = *sub.child;
    Band &title = table.band(Band::Title, 14.6);
    title.add(label(QStringLiteral("ppLabelMotivos"), span(0.5, 100, 1.9, 9), QStringLiteral("Motivo Desclassificações"), arial(9, true)));
    // The header box runs from 7.1 to 14.5. The two lines at 14.3 and 148.4 split it at the same x
    // as the cell borders below.
    title.add(shape(QStringLiteral("ppShapeMotivos"), QRectF(0.3, 7.1, 166.1, 7.4), kLightGrey));
    title.add(line(QStringLiteral("ppLineMotivos1"), QPointF(14.3, 7.1), QPointF(14.3, 14.5)));
    title.add(line(QStringLiteral("ppLineMotivos2"), QPointF(148.4, 7.1), QPointF(148.4, 14.5)));
    title.add(label(QStringLiteral("ppLabelCodigoMotivo"), span(1.3, 12.4, 9.3, 8), QStringLiteral("Código"), arial(8), Align::Right));
    title.add(label(QStringLiteral("ppLabelDescricaoMotivo"), span(16.7, 140, 9.3, 8), QStringLiteral("Descrição"), arial(8)));
    title.add(label(QStringLiteral("ppLabelQuantidadeMotivo"), span(150.0, 164.6, 9.3, 8), QStringLiteral("Quantidade"), arial(8), Align::Right));
    Band &rows = table.band(Band::Detail, 4.8);
    // The cells overlap by 0.5 and 0.3 mm: code from 0.3 to 14.8, description from 14.3 to 148.7
    // and quantity from 148.4 to 166.4. The texts sit 1.0 mm below the top of the 4.8 mm row.
    cell(rows, QStringLiteral("ppCodigo"), 0.3, 14.8, 4.8,
         dbText(QStringLiteral("ppDBTextCodigo"), span(1.6, 12.4, 1.0, 8), QStringLiteral("CODIGO"), arial(8), Align::Right));
    cell(rows, QStringLiteral("ppDescricaoMotivo"), 14.3, 148.7, 4.8,
         dbText(QStringLiteral("ppDBTextDescricaoMotivo"), QRectF(16.7, 1.0, 128.9, lineHeight(8)), QStringLiteral("DESCRICAO"), arial(8)));
    cell(rows, QStringLiteral("ppQtde"), 148.4, 166.4, 4.8,
         dbText(QStringLiteral("ppDBTextQtde"), span(151.6, 163.0, 1.0, 8), QStringLiteral("QTDE"), arial(8), Align::Right));
    Band &end = table.band(Band::Summary, 10.6);
    end.stretch = true;
    end.add(shape(QStringLiteral("ppShapeTotalMotivos"), QRectF(0.3, 0, 166.1, 4.8)));
    end.add(label(QStringLiteral("ppLabelTotalMotivos"), span(5.8, 40, 1.0, 8), QStringLiteral("Total"), arial(8, true)));
    // Adds up QTDE over every reason row for the total line.
    end.add(sum(QStringLiteral("ppDBCalcMotivos"), span(145.8, 163.0, 1.0, 8), QStringLiteral("QTDE"), arial(8)));
    return sub;
}

// Builds the page footer: three signature lines inside a region, then a rule with the footer texts
// below it.
void pageFooter(Report &r, RegisterLayout &out)
{
    Band &b = r.band(Band::PageFooter, 22.5);
    // The region and the middle caption are stored in out, so the signature block and its caption
    // can be changed after the layout is built.
    RegionElement &signatures = b.add(region(QStringLiteral("ppRegion1"), QRectF(0, 4.5, 284.3, 13.8)));
    out.ppRegion1 = &signatures;
    // Each line is 58.7 mm long, for example 112.7 to 171.4. Each caption is roughly centred under
    // its line, and the names carry the x, such as ppLineAssinatura3.4.
    for (double x : {3.4, 112.7, 224.6}) signatures.add(line(QStringLiteral("ppLineAssinatura%1").arg(x), QPointF(x, 8.5), QPointF(x + 58.7, 8.5)));
    signatures.add(label(QStringLiteral("ppLabelInspetor"), span(13.5, 52.1, 9.0, 8), QStringLiteral("Inspetor de Qualidade"), arial(8, true),
                         Align::Center));
    out.ppTxtAssinatura = &signatures.add(label(QStringLiteral("ppTxtAssinatura"), span(113.0, 171.6, 9.0, 8),
                                                QStringLiteral("Supervisor de Qualidade"), arial(8, true), Align::Center));
    signatures.add(label(QStringLiteral("ppLabelGarantia"), span(234.7, 273.3, 9.0, 8), QStringLiteral("Garantia de Qualidade"), arial(8, true),
                         Align::Center));
    // The rule at 19.1 sits just above the footer texts, which start at 19.3.
    b.add(line(QStringLiteral("ppLineRodape"), QPointF(0, 19.1), QPointF(284.3, 19.1)));
    b.add(label(QStringLiteral("ppLabelTalvorin"), span(0.8, 60, 19.3, 8), QStringLiteral("TALVORIN Software"), arial(8)));
    b.add(label(QStringLiteral("ppLabelUsuario"), span(104.5, 116.5, 19.3, 8), QStringLiteral("Usuario:"), arial(8)));
    b.add(dbText(QStringLiteral("ppDBTextUsuario"), QRectF(116.7, 19.3, 51.1, lineHeight(8)), QStringLiteral("USUARIO"), arial(8)));
    out.ppLabel7 = &b.add(label(QStringLiteral("ppLabel7"), span(222.0, 234.2, 19.3, 8), QStringLiteral("Emissão:"), arial(8)));
    // The print date is stored together with its "Emissão:" label in out.
    out.ppSystemVariable1 = &b.add(systemVariable(QStringLiteral("ppSystemVariable1"), span(234.4, 255.0, 19.3, 8),
                                                  TextElement::SysVar::PrintDate, QStringLiteral("dd/mm/yyyy"), arial(8)));
    // The page caption ends at the right margin, however many pages the report has.
    b.add(systemVariable(QStringLiteral("ppSystemVariable2"), span(260.0, 284.3, 19.3, 8), TextElement::SysVar::PageNofM,
                         QStringLiteral("Página %1 de %2"), arial(8), Align::Right))
        .grow = TextElement::Grow::Left;
}

} // namespace

// The call order sets the order of the bands: page header, chamber header, detail, chamber footer,
// summary, then page footer. It also fills the pointers in out that the following lines
// dereference.
RegisterLayout buildLayout(const Pipelines &p)
{
    // Empty braces start every pointer null; the helper functions fill only the pointers for the
    // elements they create.
    RegisterLayout out{};
    out.ppRelatorio = std::make_unique<Report>();
    Report &r = *out.ppRelatorio;
    r.pipeline = p.ppBDEPipeline1;
    r.info.title = QStringLiteral("Registro de pH em Meias Carcaças");
    r.documentName = QStringLiteral("R10 - Registro de pH em Meias Carcaças"); // print jobs, files offered
    pageHeader(r, out);
    // The returned subreport is the lots subreport, so it reads the chamber's lots.
    chamberHeader(r, out).child->pipeline = p.ppBDEPipeline5;
    halfCarcassTable(r, out);
    // This only works after halfCarcassTable, which is what sets ppSubReport3.
    out.ppSubReport3->child->pipeline = p.ppBDEPipeline2;
    // totalsAndLegend returns the legend subreport; its totals subreport is reached on the next
    // line through out.ppSubReport1.
    totalsAndLegend(r, out).child->pipeline = p.ppBDEPipeline4;
    out.ppSubReport1->child->pipeline = p.ppBDEPipeline3;
    Band &summary = r.band(Band::Summary, 20.0);
    // The summary starts on a new page and grows with the grand total and reasons subreports it
    // holds.
    summary.newPage = true;
    summary.stretch = true;
    SubReportElement &total = grandTotal(summary, out);
    total.child->pipeline = p.ppBDEPipeline7;
    // grandTotal must run first, since it sets ppSubReport7.
    out.ppSubReport7->child->pipeline = p.ppBDEPipeline8;
    // Passing total ties the reasons' position to the grand-total subreport.
    reasons(summary, total, out).child->pipeline = p.ppBDEPipeline6;
    pageFooter(r, out);
    return out;
}

} // namespace ph_register
