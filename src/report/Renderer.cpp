// QPainter renderer for documents.
#include "Renderer.h"

#include "TextLayout.h"

#include <QPageLayout>
#include <QPainter>
#include <QPagedPaintDevice>
#include <stdexcept>

namespace report {

namespace {

constexpr double kUnits = 100.0; // drawing unit: 1/100 mm, the unit text is measured in

QPen penFor(const QColor &color, double widthPt)
{
    QPen pen(color);
    // Points become drawing units: 1 pt is 25.4/72 mm, so a 0.5 pt pen is about 17.6 hundredths of
    // a millimetre wide.
    pen.setWidthF(widthPt * 25.4 / 72.0 * kUnits);
    // Square corners, so rectangle outlines meet at sharp corners.
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// Millimetre geometry becomes drawing units by scaling both the corner and the size by 100.
QRectF units(const QRectF &mm) { return QRectF(mm.topLeft() * kUnits, mm.size() * kUnits); }

} // namespace

void renderPage(const Document &document, int page, QPainter &painter, const QRectF &target)
{
    // A page number out of range draws nothing and leaves the painter untouched.
    if (page < 0 || page >= int(document.pages.size())) return;
    // The transform and hints set below are undone by restore() at the end, so the caller's
    // painter state stays as it was.
    painter.save();
    painter.translate(target.topLeft());
    // One page unit of 1/100 mm maps onto the target: a 210 mm wide page drawn into 595 device
    // units scales by 595 / 21000.
    painter.scale(target.width() / (document.widthMm * kUnits), target.height() / (document.heightMm * kUnits));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const auto &items = document.pages[page].items;

    // Graphics first, then the texts over them: pen and brush change only when an item needs other
    // ones, as every change is output state.
    QPen lastPen(Qt::NoPen);
    QBrush lastBrush(Qt::NoBrush);
    painter.setPen(lastPen);
    painter.setBrush(lastBrush);
    auto usePen = [&](const QPen &pen) {
        if (pen == lastPen) return;
        painter.setPen(pen);
        lastPen = pen;
    };
    for (const Item &item : items) {
        if (const auto *r = std::get_if<RectItem>(&item)) {
            // A fully transparent pen colour means no outline at all, not an invisible stroke.
            usePen(r->pen.alpha() > 0 ? penFor(r->pen, r->penWidthPt) : QPen(Qt::NoPen));
            const QBrush brush = r->fill.alpha() > 0 ? QBrush(r->fill) : QBrush(Qt::NoBrush);
            if (brush != lastBrush) {
                painter.setBrush(brush);
                lastBrush = brush;
            }
            painter.drawRect(units(r->rect));
        } else if (const auto *l = std::get_if<LineItem>(&item)) {
            usePen(penFor(l->color, l->widthPt));
            painter.drawLine(l->from * kUnits, l->to * kUnits);
        } else if (const auto *im = std::get_if<ImageItem>(&item)) {
            painter.drawImage(units(im->rect), im->image);
        }
    }
    // fontSet forces the first text's font to be set even when it equals a default-built Font,
    // because the painter's font is not known.
    Font lastFont;
    bool fontSet = false;
    QColor lastColor;
    bool colorSet = false;
    for (const Item &item : items) {
        const auto *t = std::get_if<TextItem>(&item);
        if (!t) continue;
        if (!fontSet || !(t->font == lastFont)) {
            painter.setFont(qtFont(t->font));
            lastFont = t->font;
            fontSet = true;
        }
        if (!colorSet || t->color != lastColor) {
            // Text is drawn with the pen, so this replaces the graphics pen. That pen is not
            // needed again, because all graphics were drawn first.
            painter.setPen(t->color);
            lastColor = t->color;
            colorSet = true;
        }
        // lines and origins are filled together, one origin per line. Empty lines are skipped and
        // emit nothing.
        for (int i = 0; i < t->lines.size(); ++i)
            if (!t->lines[i].isEmpty()) painter.drawText(t->origins[i] * kUnits, t->lines[i]);
    }
    painter.restore();
}

namespace {
template <class Device>
void renderPages(const Document &document, Device &device, int first, int last, int copies)
{
    const int count = int(document.pages.size());
    // A negative or too-large last page means the last page of the document.
    if (last < 0 || last >= count) last = count - 1;
    first = std::max(0, first);
    QPainter painter(&device);
    // The painter opens the device here, after renderToDevice has already set its page layout.
    if (!painter.isActive()) throw std::runtime_error("A impressora ou o arquivo de saída não pôde ser aberto.");
    const QRectF target(0, 0, device.width(), device.height());
    bool firstPage = true;
    // A copy count below 1 still prints once. Each copy repeats the whole range, so pages are not
    // collated by page.
    for (int copy = 0; copy < std::max(1, copies); ++copy)
        for (int p = first; p <= last; ++p) {
            // The painter's opening already started the first device page, so a new page is only
            // requested between pages.
            if (!firstPage) device.newPage();
            firstPage = false;
            renderPage(document, p, painter, target);
        }
}
} // namespace

void renderToDevice(const Document &document, QPagedPaintDevice &device, int first, int last, int copies)
{
    // The device page is the document's exact size with zero margins, so the target rectangle
    // covers the whole page.
    device.setPageLayout(QPageLayout(QPageSize(QSizeF(document.widthMm, document.heightMm), QPageSize::Millimeter),
                                     QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    renderPages(document, device, first, last, copies);
}

} // namespace report
