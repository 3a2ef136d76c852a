// Report generation.
#include "Generator.h"

#include "DisplayFormat.h"
#include "TextLayout.h"
#include "db/DataSet.h"

#include <QDate>

namespace report {

const QString kPageCountToken = QStringLiteral("\x01PAGES\x01");

namespace {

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

} // namespace

Generator::Generator(Report &report) : m_report(report) {}

Document Generator::generate()
{
    m_report.pageCount = 0;
    if (m_report.beforePrint) m_report.beforePrint();
    runPass();
    if (m_report.twoPass) {
        m_report.pageCount = int(m_doc.pages.size());
        if (m_report.endFirstPass) m_report.endFirstPass();
        runPass();
    }
    const int pages = int(m_doc.pages.size());
    m_report.pageCount = pages;
    // The page count printed is the whole report's, whatever the number of passes.
    for (Page &page : m_doc.pages)
        for (Item &item : page.items)
            if (auto *t = std::get_if<TextItem>(&item); t && t->pageCount) {
                QString text = t->lines.join(u'\n');
                text.replace(kPageCountToken, QString::number(pages));
                layoutText(*t, text, false);
            }
    if (onStatus) onStatus(QStringLiteral("%1 página(s)").arg(pages));
    return std::move(m_doc);
}

void Generator::runPass()
{
    m_doc = Document{};
    m_doc.widthMm = m_report.page.widthMm;
    m_doc.heightMm = m_report.page.heightMm;
    m_report.pageNo = 0;
    m_continuations.clear();
    m_pageOpen = false;
    db::DataSet *ds = m_report.pipeline;
    const double x = m_report.page.marginMm;
    startPage();
    printBand(m_report.title.get(), m_report, x);

    if (ds && ds->isOpen()) {
        ds->first();
        std::vector<QVariant> previous(m_report.groups.size());
        bool firstRow = true;
        while (!ds->isEmpty()) {
            for (size_t g = 0; g < m_report.groups.size(); ++g) {
                Group &group = m_report.groups[g];
                const QVariant key = ds->value(group.breakField);
                if (!firstRow && db::compareValues(key, previous[g]) == 0) continue;
                // This group and every inner one start again.
                for (size_t inner = g; inner < m_report.groups.size(); ++inner) {
                    Group &gi = m_report.groups[inner];
                    previous[inner] = ds->value(gi.breakField);
                    if (gi.newPage && !firstRow) newPage();
                    printBand(gi.header.get(), m_report, x);
                }
                break;
            }
            if (m_report.detail) {
                if (m_report.maxDetailsPerPage > 0 && m_detailsOnPage >= m_report.maxDetailsPerPage) newPage();
                printBand(m_report.detail.get(), m_report, x);
                ++m_detailsOnPage;
            }
            firstRow = false;
            // Footers of the groups that end here, innermost first, while the row is still current.
            const int row = ds->recNo();
            const bool last = row + 1 >= ds->recordCount();
            size_t breaking = m_report.groups.size();
            if (last) {
                breaking = 0;
            } else {
                ds->next();
                for (size_t g = 0; g < m_report.groups.size(); ++g)
                    if (db::compareValues(ds->value(m_report.groups[g].breakField), previous[g]) != 0) {
                        breaking = g;
                        break;
                    }
                ds->setRecNo(row);
            }
            for (size_t g = m_report.groups.size(); g > breaking; --g) printBand(m_report.groups[g - 1].footer.get(), m_report, x);
            if (last) break;
            ds->next();
        }
    }
    if (m_report.summary && m_report.summary->newPage) newPage();
    printBand(m_report.summary.get(), m_report, x);
    finishPage();
}

void Generator::startPage()
{
    m_doc.pages.emplace_back();
    m_pageOpen = true;
    ++m_report.pageNo;
    m_detailsOnPage = 0;
    if (onStatus) onStatus(QStringLiteral("Gerando página %1").arg(m_report.pageNo));
    const PageSetup &p = m_report.page;
    m_y = p.marginMm;
    m_bottom = p.heightMm - p.marginMm - (m_report.pageFooter ? m_report.pageFooter->height : 0);
    if (m_report.pageHeader) {
        Band &header = *m_report.pageHeader;
        if (header.beforePrint) header.beforePrint(header);
        if (header.visible) {
            Laid laid = layoutBand(header, m_report, true);
            place(laid, p.marginMm, m_y);
            m_y += laid.height;
        }
    }
    m_contentTop = m_y;
}

void Generator::finishPage()
{
    if (!m_pageOpen) return;
    m_pageOpen = false;
    if (!m_report.pageFooter) return;
    Band &footer = *m_report.pageFooter;
    if (footer.beforePrint) footer.beforePrint(footer);
    if (!footer.visible) return;
    Laid laid = layoutBand(footer, m_report, true);
    place(laid, m_report.page.marginMm, m_report.page.heightMm - m_report.page.marginMm - footer.height);
}

void Generator::newPage()
{
    finishPage();
    startPage();
    for (const auto &repeat : m_continuations) repeat();
}

void Generator::place(const Laid &laid, double x, double y)
{
    auto &items = m_doc.pages.back().items;
    for (Item item : laid.items) {
        translate(item, x, y);
        items.push_back(std::move(item));
    }
}

QString Generator::textOf(Element &e, ReportDef &def)
{
    switch (e.kind) {
    case Element::DBText: {
        if (!def.pipeline || !def.pipeline->isOpen()) return {};
        if (e.fieldIndexOwner != def.pipeline || e.fieldIndexVersion != def.pipeline->fieldsVersion()) {
            e.fieldIndexOwner = def.pipeline;
            e.fieldIndexVersion = def.pipeline->fieldsVersion();
            e.fieldIndex = def.pipeline->fieldIndex(e.field);
        }
        return e.fieldIndex < 0 ? QString() : formatValue(def.pipeline->value(e.fieldIndex), e.displayFormat, e.blankWhenZero);
    }
    case Element::SystemVariable:
        switch (e.sysVar) {
        case Element::SysVar::PrintDate: return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        case Element::SysVar::PageNumber: return QString::number(m_report.pageNo);
        case Element::SysVar::PageNofM: return QStringLiteral("Página %1 de %2").arg(m_report.pageNo).arg(kPageCountToken);
        }
        return {};
    case Element::Calc: {
        if (!def.pipeline || def.pipeline->fieldIndex(e.field) < 0) return {};
        const int f = def.pipeline->fieldIndex(e.field);
        double total = 0;
        for (int r = 0; r < def.pipeline->recordCount(); ++r) total += def.pipeline->valueAt(r, f).toDouble();
        return formatValue(total, e.displayFormat, e.blankWhenZero);
    }
    default: return e.caption;
    }
}

double Generator::layoutElement(Element &e, ReportDef &def, bool events, Laid &out)
{
    if (events && e.onPrint) e.onPrint(e);
    if (!e.visible) return 0;
    switch (e.kind) {
    case Element::Label:
    case Element::DBText:
    case Element::SystemVariable:
    case Element::Calc: {
        const QString text = textOf(e, def);
        TextItem t{e.rect, {}, {}, e.font, e.textColor, e.align, e.kind == Element::SystemVariable && e.sysVar == Element::SysVar::PageNofM};
        if (e.grow != Element::Grow::None) {
            const double w = textWidth(e.font, text);
            if (w > t.rect.width()) {
                if (e.grow == Element::Grow::Left) t.rect.setLeft(t.rect.right() - w);
                else t.rect.setWidth(w);
            }
        }
        const double h = layoutText(t, text, e.wordWrap);
        const double height = e.wordWrap ? std::max(e.rect.height(), h) : e.rect.height();
        if (e.fillColor.alpha() > 0) out.items.push_back(RectItem{QRectF(t.rect.topLeft(), QSizeF(t.rect.width(), height)), e.fillColor, Qt::transparent});
        out.items.push_back(std::move(t));
        return e.rect.top() + height;
    }
    case Element::Shape:
        out.items.push_back(RectItem{e.rect, e.fillColor, e.penColor, e.penWidthPt});
        return e.rect.bottom();
    case Element::Line:
        out.items.push_back(LineItem{e.rect.topLeft(), e.rect.bottomRight(), e.penColor, e.penWidthPt});
        return std::max(e.rect.top(), e.rect.bottom());
    case Element::Image: {
        if (e.image.isNull()) return e.rect.bottom();
        QSizeF size = e.image.size();
        size.scale(e.rect.size(), Qt::KeepAspectRatio);
        const QRectF placed(e.rect.center() - QPointF(size.width() / 2, size.height() / 2), size);
        out.items.push_back(ImageItem{placed, e.image});
        return e.rect.bottom();
    }
    case Element::Region: {
        Laid inner;
        double bottom = e.rect.height();
        layoutElements(e.children, def, events, inner, bottom);
        for (Item &item : inner.items) {
            if (auto *r = std::get_if<RectItem>(&item); r && r->rect.height() < 0) r->rect.setBottom(bottom);
            translate(item, e.rect.left(), e.rect.top());
            out.items.push_back(std::move(item));
        }
        return e.rect.top() + bottom;
    }
    case Element::SubReport: out.subReports.push_back(&e); return e.rect.top();
    }
    return 0;
}

void Generator::layoutElements(std::vector<std::unique_ptr<Element>> &elements, ReportDef &def, bool events, Laid &out,
                               double &bottom)
{
    std::vector<std::pair<size_t, Element *>> stretching;
    for (auto &e : elements) {
        const size_t first = out.items.size();
        bottom = std::max(bottom, layoutElement(*e, def, events, out));
        if (e->stretchWithBand && e->visible && e->kind == Element::Shape) stretching.push_back({first, e.get()});
    }
    // Shapes that stretch with their container reach its final bottom.
    for (auto [index, e] : stretching)
        if (auto *r = std::get_if<RectItem>(&out.items[index])) r->rect.setBottom(bottom);
}

Generator::Laid Generator::layoutBand(Band &band, ReportDef &def, bool events)
{
    Laid laid;
    double bottom = band.height;
    layoutElements(band.elements, def, events, laid, bottom);
    laid.height = band.stretch ? std::max(band.height, bottom) : band.height;
    return laid;
}

double Generator::printBand(Band *band, ReportDef &def, double x, bool mayBreak)
{
    if (!band) return m_y;
    if (band->beforePrint) band->beforePrint(*band);
    if (!band->visible) return m_y;
    Laid laid = layoutBand(*band, def, true);
    if (mayBreak && m_y + laid.height > m_bottom + 1e-6 && m_y > m_contentTop + 1e-6) newPage();
    const double top = m_y;
    place(laid, x, top);
    double end = top + laid.height;
    size_t endPage = m_doc.pages.size();
    // Sub-reports: each where it was placed, or below the sibling it follows, however far that grew.
    QHash<QString, double> ends;
    std::vector<Element *> pending = laid.subReports;
    while (!pending.empty()) {
        auto ready = std::find_if(pending.begin(), pending.end(), [&](Element *e) {
            return e->printBelow.isEmpty() || ends.contains(e->printBelow)
                || std::none_of(pending.begin(), pending.end(), [&](Element *o) { return o->name == e->printBelow; });
        });
        if (ready == pending.end()) ready = pending.begin();
        Element *e = *ready;
        pending.erase(ready);
        double y = top + e->rect.top();
        if (const Element *sibling = def.find(e->printBelow); sibling && ends.contains(e->printBelow))
            y = ends.value(e->printBelow) + std::max(0.0, e->rect.top() - sibling->rect.bottom());
        const double subEnd = runSubReport(*e, x + e->rect.left(), y);
        ends.insert(e->name, subEnd);
        if (m_doc.pages.size() != endPage) {
            endPage = m_doc.pages.size(); // continued on a later page: the band ends there
            end = subEnd;
        } else {
            end = std::max(end, subEnd);
        }
    }
    m_y = end;
    return m_y;
}

double Generator::measureSubReport(ReportDef &def)
{
    db::DataSet *ds = def.pipeline;
    double total = 0;
    for (Band *b : {def.title.get(), def.summary.get()})
        if (b && b->visible) total += layoutBand(*b, def, false).height;
    double rows = 0;
    if (ds && ds->isOpen() && def.detail) {
        const int keep = ds->recNo();
        for (ds->first(); !ds->eof(); ds->next()) rows += layoutBand(*def.detail, def, false).height;
        ds->setRecNo(keep);
    }
    const double header = def.columnHeader ? def.columnHeader->height : 0;
    return total + header + rows / std::max(1, def.columns);
}

double Generator::runSubReport(Element &e, double x, double y)
{
    if (!e.visible || !e.child) return y;
    ReportDef &def = *e.child;
    db::DataSet *ds = def.pipeline;
    m_y = y;
    if (e.keepTogether) {
        const double needed = measureSubReport(def);
        if (m_y + needed > m_bottom && needed <= m_bottom - m_contentTop && m_y > m_contentTop + 1e-6) newPage();
    }
    printBand(def.title.get(), def, x);

    int column = 0;
    double columnTop = m_y;
    double lowest = m_y;
    auto columnHeader = [&] {
        if (def.columnHeader) printBand(def.columnHeader.get(), def, x + column * def.columnOffset, false);
        lowest = std::max(lowest, m_y);
    };
    // On a page break inside the rows, the rows continue in the first column under the repeated header.
    m_continuations.push_back([&] {
        column = 0;
        columnTop = m_y;
        lowest = m_y;
        columnHeader();
    });
    columnHeader();
    if (ds && ds->isOpen() && def.detail) {
        for (ds->first(); !ds->isEmpty(); ds->next()) {
            Band &detail = *def.detail;
            if (detail.beforePrint) detail.beforePrint(detail);
            if (detail.visible) {
                Laid laid = layoutBand(detail, def, true);
                if (m_y + laid.height > m_bottom + 1e-6) {
                    if (column + 1 < def.columns) {
                        ++column;
                        m_y = columnTop;
                        columnHeader();
                    } else {
                        newPage();
                    }
                }
                const double rowX = x + column * def.columnOffset;
                const double rowTop = m_y;
                place(laid, rowX, rowTop);
                m_y = rowTop + laid.height;
                for (Element *sub : laid.subReports) m_y = std::max(m_y, runSubReport(*sub, rowX + sub->rect.left(), rowTop + sub->rect.top()));
                lowest = std::max(lowest, m_y);
            }
            if (ds->recNo() + 1 >= ds->recordCount()) break;
        }
    }
    m_continuations.pop_back();
    m_y = lowest;
    printBand(def.summary.get(), def, x);
    return m_y;
}

} // namespace report
