// Report generation.
#include "Generator.h"

#include "DisplayFormat.h"
#include "TextLayout.h"

#include <QDate>

namespace report {

namespace {

// Replaced in every page's texts by the page count once the whole report is laid out.
const QString kPageCountToken = QStringLiteral("\x01PAGES\x01");

void translate(Item &item, double dx, double dy)
{
    std::visit(
        [&](auto &i) {
            using T = std::decay_t<decltype(i)>;
            if constexpr (std::is_same_v<T, LineItem>) {
                i.from += QPointF(dx, dy);
                i.to += QPointF(dx, dy);
            } else {
                i.rect.translate(dx, dy);
                if constexpr (std::is_same_v<T, TextItem>)
                    for (QPointF &o : i.origins) o += QPointF(dx, dy);
            }
        },
        item);
}

// The page's graphics an item comes after, among a band's items: those before it that are not texts.
size_t graphicsBefore(const std::vector<Item> &items, size_t index)
{
    return size_t(std::count_if(items.begin(), items.begin() + qsizetype(index), [](const Item &i) { return !std::holds_alternative<TextItem>(i); }));
}

} // namespace

Generator::Generator(Report &report) : m_report(report) {}

Document Generator::generate()
{
    m_state = PrintState{};
    m_fields.clear();
    if (m_report.beforePrint) m_report.beforePrint(m_state);
    runPass();
    if (m_report.twoPass) {
        m_state.pageCount = int(m_doc.pages.size());
        if (m_report.endFirstPass) m_report.endFirstPass(m_state);
        m_state.pass = 2;
        runPass();
    }
    const int pages = int(m_doc.pages.size());
    // The page count printed is the whole report's, whatever the number of passes.
    for (Page &page : m_doc.pages)
        for (size_t i = 0; i < page.texts().size(); ++i)
            if (page.holdsPageCount(page.texts()[i])) {
                TextItem t = page.text(i);
                QString text = t.lines.join(u'\n');
                text.replace(kPageCountToken, QString::number(pages));
                layoutText(t, text, false);
                page.setText(i, t);
            }
    return std::move(m_doc);
}

void Generator::runPass()
{
    m_doc = Document{};
    m_doc.info = m_report.info;
    m_doc.widthMm = m_report.page.widthMm;
    m_doc.heightMm = m_report.page.heightMm;
    m_state.pageNo = 0;
    m_continuations.clear();
    m_pageOpen = false;
    startPage();
    printBand(m_report.title.get(), m_report, m_report.page.marginMm);
    runRows();
    if (m_report.summary && m_report.summary->newPage) newPage();
    printBand(m_report.summary.get(), m_report, m_report.page.marginMm);
    finishPage();
}

void Generator::runRows()
{
    DataSource *ds = m_report.pipeline;
    if (!ds) return;
    const double x = m_report.page.marginMm;
    const int rows = ds->rowCount();
    const size_t groups = m_report.groups.size();
    std::vector<int> breakFields(groups);
    for (size_t g = 0; g < groups; ++g) breakFields[g] = ds->fieldIndex(m_report.groups[g].breakField);
    std::vector<QVariant> previous(groups);
    for (int row = 0; row < rows; ++row) {
        ds->setCurrentRow(row);
        for (size_t g = 0; g < groups; ++g) {
            if (row > 0 && ds->value(row, breakFields[g]) == previous[g]) continue;
            // This group and every inner one start again.
            for (size_t inner = g; inner < groups; ++inner) {
                Group &gi = m_report.groups[inner];
                previous[inner] = ds->value(row, breakFields[inner]);
                if (gi.newPage && row > 0) newPage();
                printBand(gi.header.get(), m_report, x);
            }
            break;
        }
        if (m_report.detail) {
            if (m_report.maxDetailsPerPage > 0 && m_detailsOnPage >= m_report.maxDetailsPerPage) newPage();
            printBand(m_report.detail.get(), m_report, x);
            ++m_detailsOnPage;
        }
        // Footers of the groups that end here, innermost first, while the row is still current: the
        // next row is read, the cursor stays.
        size_t breaking = 0;
        if (row + 1 < rows) {
            breaking = groups;
            for (size_t g = 0; g < groups; ++g)
                if (ds->value(row + 1, breakFields[g]) != previous[g]) {
                    breaking = g;
                    break;
                }
        }
        for (size_t g = groups; g > breaking; --g) printBand(m_report.groups[g - 1].footer.get(), m_report, x);
    }
}

void Generator::startPage()
{
    m_doc.pages.emplace_back();
    // Pages of one report hold about as many items each: room for them at once, not grown item by item.
    if (m_doc.pages.size() > 1) m_doc.pages.back().reserveLike(m_doc.pages[m_doc.pages.size() - 2]);
    m_pageOpen = true;
    ++m_state.pageNo;
    m_detailsOnPage = 0;
    if (onPage) onPage(m_state.pageNo, m_state.pass);
    const PageSetup &p = m_report.page;
    m_y = p.marginMm;
    m_bottom = p.heightMm - p.marginMm - (m_report.pageFooter ? m_report.pageFooter->height : 0);
    if (m_report.pageHeader && beforePrint(*m_report.pageHeader)) {
        Laid laid = layoutBand(*m_report.pageHeader, m_report, true);
        place(laid, p.marginMm, m_y);
        m_y += laid.height;
    }
    m_contentTop = m_y;
}

void Generator::finishPage()
{
    if (!m_pageOpen) return;
    m_pageOpen = false;
    if (!m_report.pageFooter) return;
    Band &footer = *m_report.pageFooter;
    if (!beforePrint(footer)) return;
    Laid laid = layoutBand(footer, m_report, true);
    place(laid, m_report.page.marginMm, m_report.page.heightMm - m_report.page.marginMm - footer.height);
}

void Generator::newPage()
{
    finishPage();
    startPage();
    for (const auto &repeat : m_continuations) repeat();
}

bool Generator::beforePrint(Band &band)
{
    if (band.beforePrint) band.beforePrint(band, m_state);
    return band.visible;
}

void Generator::place(const Laid &laid, double x, double y)
{
    Page &page = m_doc.pages.back();
    for (const Item &item : laid.items) page.add(item, QPointF(x, y));
}

int Generator::field(const TextElement &e, const DataSource &source)
{
    CachedField &c = m_fields[&e];
    if (c.source != &source || c.version != source.fieldsVersion()) c = {&source, source.fieldsVersion(), source.fieldIndex(e.field)};
    return c.index;
}

QString Generator::textOf(TextElement &e, ReportDef &def)
{
    DataSource *ds = def.pipeline;
    switch (e.kind) {
    case Element::DBText: {
        if (!ds || ds->rowCount() == 0) return {};
        const int f = field(e, *ds);
        return f < 0 ? QString() : formatValue(ds->value(ds->currentRow(), f), e.displayFormat, e.blankWhenZero);
    }
    case Element::SystemVariable:
        switch (e.sysVar) {
        case TextElement::SysVar::PrintDate: return formatValue(QDateTime(QDate::currentDate(), QTime(0, 0)), e.displayFormat, false);
        case TextElement::SysVar::PageNumber: return QString::number(m_state.pageNo);
        case TextElement::SysVar::PageNofM:
            return (e.displayFormat.isEmpty() ? QStringLiteral("%1/%2") : e.displayFormat).arg(m_state.pageNo).arg(kPageCountToken);
        }
        return {};
    case Element::Calc: {
        if (!ds) return {};
        const int f = field(e, *ds);
        if (f < 0) return {};
        double total = 0;
        for (int r = 0; r < ds->rowCount(); ++r) total += ds->value(r, f).toDouble();
        return formatValue(total, e.displayFormat, e.blankWhenZero);
    }
    default: return e.caption;
    }
}

double Generator::layoutElement(Element &e, ReportDef &def, bool events, Laid &out)
{
    if (events && e.onPrint) e.onPrint(e, m_state);
    if (!e.visible) return 0;
    switch (e.kind) {
    case Element::Label:
    case Element::DBText:
    case Element::SystemVariable:
    case Element::Calc: {
        auto &te = e.as<TextElement>();
        const QString text = textOf(te, def);
        TextItem t{te.rect, {}, {}, te.font, te.textColor, te.align,
                   te.kind == Element::SystemVariable && te.sysVar == TextElement::SysVar::PageNofM};
        if (te.grow != TextElement::Grow::None) {
            const double w = textWidth(te.font, text);
            if (w > t.rect.width()) {
                if (te.grow == TextElement::Grow::Left) t.rect.setLeft(t.rect.right() - w);
                else t.rect.setWidth(w);
            }
        }
        const double h = layoutText(t, text, te.wordWrap);
        const double height = te.wordWrap ? std::max(te.rect.height(), h) : te.rect.height();
        if (te.background.alpha() > 0)
            out.items.push_back(RectItem{QRectF(t.rect.topLeft(), QSizeF(t.rect.width(), height)), te.background, Qt::transparent});
        out.items.push_back(std::move(t));
        return te.rect.top() + height;
    }
    case Element::Shape: {
        const auto &s = e.as<ShapeElement>();
        out.items.push_back(RectItem{s.rect, s.fill, s.pen, s.penWidthPt});
        return s.rect.bottom();
    }
    case Element::Line: {
        const auto &l = e.as<LineElement>();
        out.items.push_back(LineItem{l.rect.topLeft(), l.rect.bottomRight(), l.pen, l.penWidthPt});
        return std::max(l.rect.top(), l.rect.bottom());
    }
    case Element::Image: {
        const auto &im = e.as<ImageElement>();
        if (im.image.isNull()) return im.rect.bottom();
        QSizeF size = im.image.size();
        size.scale(im.rect.size(), Qt::KeepAspectRatio);
        const QRectF placed(im.rect.center() - QPointF(size.width() / 2, size.height() / 2), size);
        out.items.push_back(ImageItem{placed, im.image});
        return im.rect.bottom();
    }
    case Element::Region: {
        auto &r = e.as<RegionElement>();
        Laid inner;
        double bottom = r.rect.height();
        layoutElements(r.children, def, events, inner, bottom);
        for (Item &item : inner.items) {
            translate(item, r.rect.left(), r.rect.top());
            out.items.push_back(std::move(item));
        }
        return r.rect.top() + bottom;
    }
    case Element::SubReport: out.subReports.push_back(&e.as<SubReportElement>()); return e.rect.top();
    }
    return 0;
}

std::vector<size_t> Generator::layoutElements(std::vector<std::unique_ptr<Element>> &elements, ReportDef &def, bool events,
                                              Laid &out, double &bottom)
{
    std::vector<size_t> stretching;
    for (auto &e : elements) {
        const size_t first = out.items.size();
        const double elementBottom = layoutElement(*e, def, events, out);
        // A shape that stretches with its container takes the container's height, not the reverse.
        if (e->kind == Element::Shape && e->visible && e->as<ShapeElement>().stretchWithBand) stretching.push_back(first);
        else bottom = std::max(bottom, elementBottom);
    }
    for (size_t index : stretching)
        if (auto *r = std::get_if<RectItem>(&out.items[index])) r->rect.setBottom(bottom);
    return stretching;
}

Generator::Laid Generator::layoutBand(Band &band, ReportDef &def, bool events)
{
    Laid laid;
    double bottom = band.height;
    laid.stretching = layoutElements(band.elements, def, events, laid, bottom);
    laid.height = band.stretch ? std::max(band.height, bottom) : band.height;
    return laid;
}

double Generator::printBand(Band *band, ReportDef &def, double x, bool mayBreak)
{
    if (!band || !beforePrint(*band)) return m_y;
    Laid laid = layoutBand(*band, def, true);
    if (mayBreak && m_y + laid.height > m_bottom + 1e-6 && m_y > m_contentTop + 1e-6) newPage();
    const double top = m_y;
    const size_t firstGraphic = m_doc.pages.back().graphics().size();
    const size_t startPage = m_doc.pages.size();
    place(laid, x, top);
    double end = top + laid.height;
    size_t endPage = m_doc.pages.size();
    // Sub-reports: each where it was placed, or below the sibling it follows, however far that grew.
    QHash<const SubReportElement *, double> ends;
    std::vector<SubReportElement *> pending = laid.subReports;
    while (!pending.empty()) {
        auto ready = std::find_if(pending.begin(), pending.end(), [&](SubReportElement *e) {
            return !e->printBelow || ends.contains(e->printBelow) || std::find(pending.begin(), pending.end(), e->printBelow) == pending.end();
        });
        if (ready == pending.end()) ready = pending.begin();
        SubReportElement *e = *ready;
        pending.erase(ready);
        double y = top + e->rect.top();
        if (e->printBelow && ends.contains(e->printBelow))
            y = ends.value(e->printBelow) + std::max(0.0, e->rect.top() - e->printBelow->rect.bottom());
        const double subEnd = runSubReport(*e, x + e->rect.left(), y);
        ends.insert(e, subEnd);
        if (m_doc.pages.size() != endPage) {
            endPage = m_doc.pages.size(); // continued on a later page: the band ends there
            end = subEnd;
        } else {
            end = std::max(end, subEnd);
        }
    }
    // Shapes that stretch with the band also cover what its sub-reports added, when the band ended on
    // the page it started on.
    if (m_doc.pages.size() == startPage)
        for (size_t index : laid.stretching)
            if (std::holds_alternative<RectItem>(laid.items[index]))
                m_doc.pages.back().setGraphicBottom(firstGraphic + graphicsBefore(laid.items, index), end);
    m_y = end;
    return m_y;
}

double Generator::measureSubReport(ReportDef &def)
{
    DataSource *ds = def.pipeline;
    const int rows = ds ? ds->rowCount() : 0;
    if (rows > 0) ds->setCurrentRow(0);
    double total = 0;
    for (Band *b : {def.title.get(), def.summary.get()})
        if (b && b->visible) total += layoutBand(*b, def, false).height;
    double rowsHeight = 0;
    if (def.detail)
        for (int row = 0; row < rows; ++row) {
            ds->setCurrentRow(row);
            rowsHeight += layoutBand(*def.detail, def, false).height;
        }
    const double header = def.columnHeader ? def.columnHeader->height : 0;
    return total + header + rowsHeight / std::max(1, def.columns);
}

double Generator::runSubReport(SubReportElement &e, double x, double y)
{
    if (!e.visible || !e.child) return y;
    ReportDef &def = *e.child;
    DataSource *ds = def.pipeline;
    m_y = y;
    if (e.keepTogether) {
        const double needed = measureSubReport(def);
        if (m_y + needed > m_bottom && needed <= m_bottom - m_contentTop && m_y > m_contentTop + 1e-6) newPage();
    }
    const int rows = ds ? ds->rowCount() : 0;
    if (rows > 0) ds->setCurrentRow(0); // the title reads the first row
    printBand(def.title.get(), def, x);

    const bool across = def.traversal == ReportDef::Traversal::AcrossThenDown;
    const int columns = std::max(1, def.columns);
    int column = 0;
    double columnTop = m_y;
    double rowTop = m_y;
    double lowest = m_y;
    auto columnHeader = [&] {
        if (def.columnHeader) printBand(def.columnHeader.get(), def, x + column * def.columnOffset, false);
        lowest = std::max(lowest, m_y);
    };
    // On a page break inside the rows, the rows continue in the first column under the repeated header.
    m_continuations.push_back([&] {
        column = 0;
        columnTop = rowTop = lowest = m_y;
        columnHeader();
    });
    columnHeader();
    for (int row = 0; def.detail && row < rows; ++row) {
        ds->setCurrentRow(row);
        Band &detail = *def.detail;
        if (!beforePrint(detail)) continue;
        Laid laid = layoutBand(detail, def, true);
        if (across) {
            if (column == columns) {
                column = 0;
                m_y = lowest;
            }
            if (column == 0) {
                if (m_y + laid.height > m_bottom + 1e-6) newPage();
                rowTop = m_y;
            }
        } else if (m_y + laid.height > m_bottom + 1e-6) {
            if (column + 1 < columns) {
                ++column;
                m_y = columnTop;
                columnHeader();
            } else {
                newPage();
            }
        }
        const double rowX = x + column * def.columnOffset;
        const double top = across ? rowTop : m_y;
        place(laid, rowX, top);
        double bottom = top + laid.height;
        for (SubReportElement *sub : laid.subReports)
            bottom = std::max(bottom, runSubReport(*sub, rowX + sub->rect.left(), top + sub->rect.top()));
        lowest = std::max(lowest, bottom);
        if (across) ++column;
        else m_y = bottom;
    }
    m_continuations.pop_back();
    m_y = lowest;
    printBand(def.summary.get(), def, x);
    return m_y;
}

} // namespace report
