// Report generation.
#include "Generator.h"

#include "DisplayFormat.h"
#include "TextLayout.h"

#include <QDate>
#include <QScopeGuard>
#include <optional>

namespace report {

namespace {

// Replaced in every page's texts by the page count once the whole report is laid out.
const QString kPageCountToken = QStringLiteral("\x01PAGES\x01");

// This moves region children laid out in the region's own coordinates. Text origins are absolute,
// so they move together with the rectangle.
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

// Shapes that stretch with their container reach its bottom.
void stretchTo(std::vector<Item> &items, const std::vector<size_t> &stretching, double bottom)
{
    for (size_t index : stretching)
        if (auto *r = std::get_if<RectItem>(&items[index])) r->rect.setBottom(bottom);
}

// A column header to repeat on the pages a sub-report's rows continue on, while they print.
struct Continuation
{
    Continuation(std::vector<std::function<void()>> &stack, std::function<void()> repeat) : stack(stack)
    {
        stack.push_back(std::move(repeat));
    }
    ~Continuation() { stack.pop_back(); }
    Continuation(const Continuation &) = delete;
    Continuation &operator=(const Continuation &) = delete;
    std::vector<std::function<void()>> &stack;
};

// The page's graphics an item comes after, among a band's items: those before it that are not texts.
size_t graphicsBefore(const std::vector<Item> &items, size_t index)
{
    // A page keeps graphics apart from texts, so a band's rectangle sits at the band's first
    // graphic plus this count. In [text, rect, text, rect], index 3 gives 1.
    return size_t(std::count_if(items.begin(), items.begin() + qsizetype(index), [](const Item &i) { return !std::holds_alternative<TextItem>(i); }));
}

} // namespace

Generator::Generator(Report &report) : m_report(report) {}

Document Generator::generate()
{
    m_state = PrintState{};
    m_fields.clear();
    if (m_report.beforePrint) m_report.beforePrint(m_state);
    // One emission moment for the whole document, to the second.
    m_emission = m_report.info.created.isValid() ? m_report.info.created : QDateTime::currentDateTime();
    // Milliseconds are dropped, so 10:15:30.742 becomes 10:15:30.
    m_emission = m_emission.addMSecs(-m_emission.time().msec());
    runPass();
    // The first pass only tells the events the page count; runPass rebuilds the document from
    // nothing for the second pass.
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
                // The lines are joined, the token is replaced, and the text is laid out again
                // unwrapped in its own rectangle, since the count may change its width.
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
    m_doc.info.created = m_emission;
    m_doc.widthMm = m_report.page.widthMm;
    m_doc.heightMm = m_report.page.heightMm;
    m_state.pageNo = 0;
    m_continuations.clear();
    m_trying = 0;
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
    // The positions of the break fields are read once; each group is then compared by value from
    // row to row.
    for (size_t g = 0; g < groups; ++g) breakFields[g] = ds->fieldIndex(m_report.groups[g].breakField);
    std::vector<QVariant> previous(groups);
    for (int row = 0; row < rows; ++row) {
        ds->setCurrentRow(row);
        for (size_t g = 0; g < groups; ++g) {
            // The outermost group whose value changed restarts along with every group inside it.
            // With groups [A, B] and rows (1,x), (1,y), (2,y), row 1 prints only B's header, and
            // row 2 prints both.
            if (row > 0 && ds->value(row, breakFields[g]) == previous[g]) continue;
            // This group and every inner one start again.
            for (size_t inner = g; inner < groups; ++inner) {
                Group &gi = m_report.groups[inner];
                previous[inner] = ds->value(row, breakFields[inner]);
                // A group that asks for a new page gets one, except at the first row.
                if (gi.newPage && row > 0) newPage();
                // A group header that opens a page leads in to what follows it.
                const bool leading = atPageTop();
                const size_t page = m_doc.pages.size();
                printBand(gi.header.get(), m_report, x);
                // Moving m_pageTop below the header makes what follows count as at the page top. A
                // following row or keep-together sub-report then prints here rather than moving on
                // and leaving the header alone.
                if (leading || m_doc.pages.size() != page) m_pageTop = m_y;
            }
            break;
        }
        if (m_report.detail) {
            // This caps the detail rows per page; startPage resets the count.
            if (m_report.maxDetailsPerPage > 0 && m_detailsOnPage >= m_report.maxDetailsPerPage) newPage();
            printBand(m_report.detail.get(), m_report, x);
            ++m_detailsOnPage;
        }
        // Footers of the groups that end here, innermost first, while the row is still current: the
        // next row is read, the cursor stays.
        size_t breaking = 0;
        // The last row ends every group, because breaking stays 0. Otherwise the outermost group
        // that changes on the next row ends along with those inside it. When nothing changes,
        // breaking equals groups and no group ends.
        if (row + 1 < rows) {
            breaking = groups;
            for (size_t g = 0; g < groups; ++g)
                if (ds->value(row + 1, breakFields[g]) != previous[g]) {
                    breaking = g;
                    break;
                }
        }
        // This prints the footer of group g-1 for each g above breaking. With 2 groups and a
        // change only in the second, only the second group's footer prints.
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
    // The footer's room is reserved up front: a 210 mm page with 10 mm margins and a 15 mm footer
    // leaves content down to 175 mm.
    m_bottom = p.heightMm - p.marginMm - (m_report.pageFooter ? m_report.pageFooter->height : 0);
    if (m_report.pageHeader && beforePrint(*m_report.pageHeader)) {
        Laid laid = layoutBand(*m_report.pageHeader, m_report, p.marginMm, true);
        place(laid, p.marginMm, m_y);
        m_y += laid.height;
    }
    // Both tops start below the page header. m_contentTop stays put, while m_pageTop may move
    // below repeated headers.
    m_contentTop = m_pageTop = m_y;
}

void Generator::finishPage()
{
    // The m_pageOpen flag ensures a page gets at most one footer.
    if (!m_pageOpen) return;
    m_pageOpen = false;
    if (!m_report.pageFooter) return;
    Band &footer = *m_report.pageFooter;
    if (!beforePrint(footer)) return;
    Laid laid = layoutBand(footer, m_report, m_report.page.marginMm, true);
    // The footer sits at its designed height above the bottom margin, whatever height it laid out
    // to.
    place(laid, m_report.page.marginMm, m_report.page.heightMm - m_report.page.marginMm - footer.height);
}

void Generator::newPage()
{
    // While a keep-together sub-report is being tried, a page break undoes the try instead of
    // happening; see runSubReport.
    if (m_trying > 0) throw Spilled{};
    finishPage();
    startPage();
    // The column headers of sub-reports still printing repeat here. m_pageTop goes below them so
    // the rows that follow count as at the top.
    for (const auto &repeat : m_continuations) repeat();
    m_pageTop = m_y;
}

Generator::Mark Generator::mark() const
{
    // Only the last page's extent is kept, since earlier pages are complete and are either dropped
    // whole or kept as they are.
    return {m_doc.pages.size(), m_doc.pages.back().extent(), m_y, m_contentTop, m_pageTop, m_state.pageNo, m_detailsOnPage};
}

void Generator::rollback(const Mark &mark)
{
    // Pages started after the mark are dropped, then the mark's page is cut back. The page stays
    // open because the mark was taken on an open page.
    m_doc.pages.resize(mark.pages);
    m_doc.pages.back().truncate(mark.page);
    m_y = mark.y;
    m_contentTop = mark.contentTop;
    m_pageTop = mark.pageTop;
    m_state.pageNo = mark.pageNo;
    m_detailsOnPage = mark.detailsOnPage;
    m_pageOpen = true;
}

bool Generator::atPageTop() const { return m_y <= m_pageTop + 1e-6; }

bool Generator::beforePrint(Band &band)
{
    if (band.beforePrint) band.beforePrint(band, m_state);
    return band.visible;
}

void Generator::place(const Laid &laid, double x, double y)
{
    Page &page = m_doc.pages.back();
    for (const Item &item : laid.items) page.add(item, QPointF(x, y));
    for (const Bookmark &b : laid.bookmarks) m_doc.bookmarks.push_back({b.title, int(m_doc.pages.size()) - 1, b.topMm + y});
}

int Generator::field(const TextElement &e, const DataSource &source)
{
    // The cache is keyed by element address. A different source, or a reopened one with a new
    // fieldsVersion, makes it look the position up again.
    CachedField &c = m_fields[&e];
    if (c.source != &source || c.version != source.fieldsVersion()) c = {&source, source.fieldsVersion(), source.fieldIndex(e.field)};
    return c.index;
}

QString Generator::textOf(TextElement &e, ReportDef &def)
{
    DataSource *ds = e.pipeline ? e.pipeline : def.pipeline;
    switch (e.kind) {
    case Element::DBText: {
        // A source without rows, or without the field, prints nothing; otherwise the current row's
        // value prints.
        if (!ds || ds->rowCount() == 0) return {};
        const int f = field(e, *ds);
        return f < 0 ? QString() : formatValue(ds->value(ds->currentRow(), f), e.displayFormat, e.blankWhenZero);
    }
    case Element::SystemVariable:
        switch (e.sysVar) {
        // The date is taken at midnight, so without a format it prints as dd/MM/yyyy alone.
        case TextElement::SysVar::PrintDate: return formatValue(QDateTime(m_emission.date(), QTime(0, 0)), e.displayFormat, false);
        case TextElement::SysVar::PageNumber: return QString::number(m_state.pageNo);
        case TextElement::SysVar::PageNofM:
            // The count is not known yet: "%1/%2" turns page 3 into "3/" plus the token, which
            // generate later replaces to give "3/12".
            return (e.displayFormat.isEmpty() ? QStringLiteral("%1/%2") : e.displayFormat).arg(m_state.pageNo).arg(kPageCountToken);
        }
        return {};
    case Element::Calc: {
        if (!ds) return {};
        const int f = field(e, *ds);
        if (f < 0) return {};
        double total = 0;
        // This sums every row of the source, not just the current one; values that are not numbers
        // add 0.
        for (int r = 0; r < ds->rowCount(); ++r) total += ds->value(r, f).toDouble();
        return formatValue(total, e.displayFormat, e.blankWhenZero);
    }
    default: return e.caption;
    }
}

double Generator::layoutElement(Element &e, ReportDef &def, double x, bool events, Laid &out)
{
    // events is false when a band is laid out again, so onPrint runs once per print.
    if (events && e.onPrint) e.onPrint(e, m_state);
    if (!e.visible) return 0;
    switch (e.kind) {
    case Element::Label:
    case Element::DBText:
    case Element::SystemVariable:
    case Element::Calc: {
        auto &te = e.as<TextElement>();
        const QString text = textOf(te, def);
        // Only page N of M texts carry the page-count flag that generate looks for.
        TextItem t{te.rect, {}, {}, te.font, te.textColor, te.align,
                   te.kind == Element::SystemVariable && te.sysVar == TextElement::SysVar::PageNofM};
        bool wrap = te.wordWrap;
        if (te.grow != TextElement::Grow::None) {
            // Wider with its text, up to the printable edge; beyond it, wrapped there.
            const PageSetup &p = m_report.page;
            // Room runs from the text's fixed edge to the far margin. Growing right from x 10 plus
            // a left of 20 on a 297 mm page with 10 mm margins leaves 257 mm.
            const double room = te.grow == TextElement::Grow::Left ? x + te.rect.right() - p.marginMm
                                                                    : p.widthMm - p.marginMm - x - te.rect.left();
            const double w = textWidth(te.font, text);
            if (w > t.rect.width()) {
                // A text is never narrower than designed. One wider than the room takes the whole
                // room and wraps.
                const double width = std::max(t.rect.width(), std::min(w, room));
                if (te.grow == TextElement::Grow::Left) t.rect.setLeft(t.rect.right() - width);
                else t.rect.setWidth(width);
                wrap = wrap || w > width;
            }
        }
        const double h = layoutText(t, text, wrap);
        const double height = wrap ? std::max(te.rect.height(), h) : te.rect.height();
        // The background goes in before the text so it is drawn under it, and it covers the grown
        // height.
        if (te.background.alpha() > 0)
            out.items.push_back(RectItem{QRectF(t.rect.topLeft(), QSizeF(t.rect.width(), height)), te.background, Qt::transparent});
        // The bookmark's top is relative to the band; place adds the band's position.
        if (te.bookmark && !text.isEmpty()) out.bookmarks.push_back({text, 0, te.rect.top()});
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
        // The picture is scaled to fit with its proportions kept and then centred: a 200×100
        // picture in a 40×40 rectangle is drawn 40×20, 10 mm below the top.
        size.scale(im.rect.size(), Qt::KeepAspectRatio);
        const QRectF placed(im.rect.center() - QPointF(size.width() / 2, size.height() / 2), size);
        out.items.push_back(ImageItem{placed, im.image});
        return im.rect.bottom();
    }
    case Element::Region: {
        auto &r = e.as<RegionElement>();
        Laid inner;
        std::vector<size_t> stretching;
        // Children are laid out from the region's corner, with x moved so that growing texts
        // measure the right room. The region is at least its designed height, and its stretching
        // shapes reach that bottom before everything moves into place.
        const double bottom = std::max(r.rect.height(), layoutElements(r.children, def, x + r.rect.left(), events, inner, stretching));
        stretchTo(inner.items, stretching, bottom);
        for (Item &item : inner.items) {
            translate(item, r.rect.left(), r.rect.top());
            out.items.push_back(std::move(item));
        }
        for (Bookmark &b : inner.bookmarks) out.bookmarks.push_back({b.title, 0, b.topMm + r.rect.top()});
        return r.rect.top() + bottom;
    }
    // A sub-report flows on by its own rules: it takes no room in its band's layout.
    case Element::SubReport: out.subReports.push_back(&e.as<SubReportElement>()); return 0;
    }
    return 0;
}

double Generator::layoutElements(std::vector<std::unique_ptr<Element>> &elements, ReportDef &def, double x, bool events, Laid &out,
                                 std::vector<size_t> &stretching)
{
    double bottom = 0;
    // How far each element printed so far moved and grew, for those that shift relative to it.
    QHash<const Element *, double> moved;
    for (auto &e : elements) {
        // QHash::value gives 0 for an element not yet laid out, so such a reference shifts
        // nothing.
        const double shift = e->shiftRelativeTo ? moved.value(e->shiftRelativeTo) : 0;
        const size_t first = out.items.size();
        const double elementBottom = layoutElement(*e, def, x, events, out);
        if (shift != 0)
            for (size_t i = first; i < out.items.size(); ++i) translate(out.items[i], 0, shift);
        const bool printed = e->visible && e->kind != Element::SubReport;
        // Later elements shift by this element's own shift plus how far it grew past its designed
        // bottom. A text designed to end at 20 that ends at 28 moves the elements below it by 8.
        moved.insert(e.get(), shift + (printed ? std::max(0.0, elementBottom - e->rect.bottom()) : 0));
        // A shape that stretches with its container takes the container's height, not the reverse.
        if (e->kind == Element::Shape && e->visible && e->as<ShapeElement>().stretchWithBand) stretching.push_back(first);
        else if (printed) bottom = std::max(bottom, elementBottom + shift);
    }
    return bottom;
}

Generator::Laid Generator::layoutBand(Band &band, ReportDef &def, double x, bool events)
{
    Laid laid;
    const double content = layoutElements(band.elements, def, x, events, laid, laid.stretching);
    stretchTo(laid.items, laid.stretching, std::max(band.height, content));
    laid.height = band.stretch ? std::max(band.height, content) : band.height;
    // A band holding sub-reports needs room only for its own content before a break, since the
    // sub-reports break pages themselves.
    laid.fitHeight = laid.subReports.empty() ? laid.height : content;
    return laid;
}

double Generator::printBand(Band *band, ReportDef &def, double x, bool mayBreak, bool *broke)
{
    if (!band || !beforePrint(*band)) return m_y;
    Laid laid = layoutBand(*band, def, x, true);
    // A band already at the top of the content area never breaks; otherwise a band taller than a
    // page would break again on every new page.
    if (mayBreak && m_y + laid.fitHeight > m_bottom + 1e-6 && m_y > m_contentTop + 1e-6) {
        newPage();
        if (broke) *broke = true;
    }
    const double top = m_y;
    // This is recorded before placing so that stretching shapes can be found on the page
    // afterwards.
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
            // A sub-report is ready when it follows no sibling, its sibling is done, or its
            // sibling is not among this band's sub-reports. When none is ready the first goes
            // anyway, so the loop always ends.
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

double Generator::runSubReport(SubReportElement &e, double x, double y)
{
    if (!e.visible || !e.child) return y;
    m_y = y;
    // At the page top a new page would give no more room, so the sub-report prints in place.
    if (!e.keepTogether || atPageTop()) return printSubReport(*e.child, x, y);
    // Tried where it stands: the first page break it needs takes back what it printed, and it
    // starts again on the next page (where, taller than a page, it breaks as it must).
    const Mark start = mark();
    try {
        // The guard undoes the count even when Spilled is thrown. In nested tries, an inner try's
        // newPage throws again while the outer try runs, so the outer one moves instead.
        ++m_trying;
        const auto tried = qScopeGuard([this] { --m_trying; });
        return printSubReport(*e.child, x, y);
    } catch (const Spilled &) {
        // Everything the try printed is taken back before the page break.
        rollback(start);
    }
    newPage();
    return printSubReport(*e.child, x, m_y);
}

double Generator::printSubReport(ReportDef &def, double x, double y)
{
    DataSource *ds = def.pipeline;
    m_y = y;
    const int rows = ds ? ds->rowCount() : 0;
    if (rows > 0) ds->setCurrentRow(0); // the title reads the first row
    printBand(def.title.get(), def, x);

    // Across fills the columns left to right and then starts a new line of cells. Down fills each
    // column to the page bottom before moving to the next.
    const bool across = def.traversal == ReportDef::Traversal::AcrossThenDown;
    const int columns = std::max(1, def.columns);
    int column = 0;
    double columnTop = m_y;
    double rowTop = m_y;
    double lowest = m_y;
    auto columnX = [&] { return x + column * def.columnOffset; };
    auto columnHeader = [&](bool mayBreak) {
        if (def.columnHeader) printBand(def.columnHeader.get(), def, columnX(), mayBreak);
        // lowest tracks the deepest point printed in any column, which is where the summary and
        // the next line of cells start.
        lowest = std::max(lowest, m_y);
    };
    // On a page break inside the rows, the rows continue in the first column under the repeated header.
    auto continuation = [&] {
        // This runs from newPage after the page header, so rows restart in column 0 below a fresh
        // column header.
        column = 0;
        columnTop = rowTop = lowest = m_y;
        columnHeader(false);
    };
    auto printRow = [&](int row) {
        ds->setCurrentRow(row);
        Band &detail = *def.detail;
        if (!beforePrint(detail)) return;
        // When a line of cells is full, the next line starts under the tallest cell of the last
        // one.
        if (across && column == columns) {
            column = 0;
            m_y = lowest;
        }
        const double laidX = columnX();
        Laid laid = layoutBand(detail, def, laidX, true);
        if (across) {
            if (column == 0) {
                // Going across, only the first cell of a line decides a page break; the other
                // cells share its top.
                if (m_y + laid.height > m_bottom + 1e-6 && !atPageTop()) newPage();
                rowTop = m_y;
            }
        } else if (m_y + laid.height > m_bottom + 1e-6 && !atPageTop()) {
            // Going down, an overflowing row moves to the top of the next column under its own
            // header, or to a new page after the last column.
            if (column + 1 < columns) {
                ++column;
                m_y = columnTop;
                columnHeader(false);
            } else {
                newPage();
            }
        }
        const double rowX = columnX();
        if (rowX != laidX) laid = layoutBand(detail, def, rowX, false); // in another column: its growing texts have other room
        const double top = across ? rowTop : m_y;
        place(laid, rowX, top);
        double bottom = top + laid.height;
        // Sub-reports in the detail row run below the row's top, and the row ends below the
        // longest of them.
        for (SubReportElement *sub : laid.subReports)
            bottom = std::max(bottom, runSubReport(*sub, rowX + sub->rect.left(), top + sub->rect.top()));
        lowest = std::max(lowest, bottom);
        if (across) ++column;
        else m_y = bottom;
    };

    // Where the generation stood before the last row, and whether that row may move on: it stayed on
    // that page and did not start it.
    std::optional<Mark> beforeLast;
    bool lastMayMove = false;
    {
        const Continuation continued(m_continuations, continuation);
        columnHeader(true);
        for (int row = 0; def.detail && row < rows; ++row) {
            // The mark is taken only before the last row, the one row that may move to join the
            // summary.
            if (row + 1 == rows) beforeLast = mark();
            printRow(row);
        }
        lastMayMove = beforeLast && m_doc.pages.size() == beforeLast->pages && beforeLast->y > beforeLast->pageTop + 1e-6;
    }
    m_y = lowest;
    bool broke = false;
    printBand(def.summary.get(), def, x, true, &broke);
    if (broke && lastMayMove) {
        // The summary would open a page alone: the last row goes to the next page with it.
        rollback(*beforeLast);
        {
            // The continuation is pushed again so the new page repeats the column header before
            // the last row.
            const Continuation continued(m_continuations, continuation);
            newPage();
            printRow(rows - 1);
        }
        m_y = lowest;
        printBand(def.summary.get(), def, x);
    }
    return m_y;
}

} // namespace report
