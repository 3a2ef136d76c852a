// QPainter renderer for documents.
#include "Renderer.h"

#include "TextLayout.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <stdexcept>

namespace report {

namespace {

constexpr double kUnits = 100.0; // drawing unit: 1/100 mm, the unit text is measured in

QPen penFor(const QColor &color, double widthPt)
{
    QPen pen(color);
    pen.setWidthF(widthPt * 25.4 / 72.0 * kUnits);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QRectF units(const QRectF &mm) { return QRectF(mm.topLeft() * kUnits, mm.size() * kUnits); }

} // namespace

void renderPage(const Document &document, int page, QPainter &painter, const QRectF &target)
{
    if (page < 0 || page >= int(document.pages.size())) return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / (document.widthMm * kUnits), target.height() / (document.heightMm * kUnits));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QFont currentFont;
    bool haveFont = false;
    Font lastFont;
    for (const Item &item : document.pages[page].items) {
        if (const auto *t = std::get_if<TextItem>(&item)) {
            if (!haveFont || t->font.family != lastFont.family || t->font.pointSize != lastFont.pointSize
                || t->font.bold != lastFont.bold || t->font.italic != lastFont.italic) {
                currentFont = qtFont(t->font);
                lastFont = t->font;
                haveFont = true;
                painter.setFont(currentFont);
            }
            painter.setPen(t->color);
            for (int i = 0; i < t->lines.size(); ++i) painter.drawText(t->origins[i] * kUnits, t->lines[i]);
        } else if (const auto *r = std::get_if<RectItem>(&item)) {
            painter.setPen(r->pen.alpha() > 0 ? penFor(r->pen, r->penWidthPt) : QPen(Qt::NoPen));
            painter.setBrush(r->fill.alpha() > 0 ? QBrush(r->fill) : QBrush(Qt::NoBrush));
            painter.drawRect(units(r->rect));
        } else if (const auto *l = std::get_if<LineItem>(&item)) {
            painter.setPen(penFor(l->color, l->widthPt));
            painter.drawLine(l->from * kUnits, l->to * kUnits);
        } else if (const auto *im = std::get_if<ImageItem>(&item)) {
            painter.drawImage(units(im->rect), im->image);
        }
    }
    painter.restore();
}

void renderToDevice(const Document &document, QPagedPaintDevice &device, int first, int last, int copies)
{
    const int count = int(document.pages.size());
    if (last < 0 || last >= count) last = count - 1;
    first = std::max(0, first);
    device.setPageLayout(QPageLayout(QPageSize(QSizeF(document.widthMm, document.heightMm), QPageSize::Millimeter),
                                     QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter(&device);
    if (!painter.isActive()) throw std::runtime_error("the output device cannot be opened");
    const QRectF target(0, 0, device.width(), device.height());
    bool firstPage = true;
    for (int copy = 0; copy < std::max(1, copies); ++copy)
        for (int p = first; p <= last; ++p) {
            if (!firstPage) device.newPage();
            firstPage = false;
            renderPage(document, p, painter, target);
        }
}

void writePdf(const Document &document, const QString &fileName)
{
    QPdfWriter writer(fileName);
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("phregister"));
    renderToDevice(document, writer);
    if (!QFile::exists(fileName)) throw std::runtime_error("the PDF file could not be written");
}

} // namespace report
