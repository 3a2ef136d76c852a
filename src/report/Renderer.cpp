// QPainter renderer for documents.
#include "Renderer.h"

#include "PdfDevice.h"
#include "TextLayout.h"

#include <QPageLayout>
#include <QPainter>
#include <QPagedPaintDevice>
#include <QThread>
#include <atomic>
#include <thread>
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
            painter.setPen(t->color);
            lastColor = t->color;
            colorSet = true;
        }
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
    if (last < 0 || last >= count) last = count - 1;
    first = std::max(0, first);
    QPainter painter(&device);
    if (!painter.isActive()) throw std::runtime_error("A impressora ou o arquivo de saída não pôde ser aberto.");
    const QRectF target(0, 0, device.width(), device.height());
    bool firstPage = true;
    for (int copy = 0; copy < std::max(1, copies); ++copy)
        for (int p = first; p <= last; ++p) {
            if (!firstPage) device.newPage();
            firstPage = false;
            renderPage(document, p, painter, target);
        }
}
} // namespace

void renderToDevice(const Document &document, QPagedPaintDevice &device, int first, int last, int copies)
{
    device.setPageLayout(QPageLayout(QPageSize(QSizeF(document.widthMm, document.heightMm), QPageSize::Millimeter),
                                     QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    renderPages(document, device, first, last, copies);
}

void writePdf(const Document &document, const QString &fileName)
{
    const QSizeF size(document.widthMm, document.heightMm);
    PdfFile file(fileName, size);
    auto failure = [&](const char *what) {
        return std::runtime_error(QStringLiteral("O arquivo PDF %1 %2: %3").arg(fileName, QString::fromUtf8(what), file.errorString()).toStdString());
    };
    if (!file.isOpen()) throw failure("não pôde ser criado");
    // Pages are recorded on every core, each worker with its own device and painter, then written
    // in order.
    const int count = int(document.pages.size());
    const int workers = std::clamp(QThread::idealThreadCount(), 1, std::max(1, count));
    std::vector<PdfPage> pages(size_t(std::max(0, count)));
    std::atomic<bool> failed = false;
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&, w] {
            PdfPageDevice device(size);
            QPainter painter(&device);
            if (!painter.isActive()) {
                failed = true;
                return;
            }
            const QRectF target(QPointF(0, 0), device.pointSize());
            for (int p = w; p < count; p += workers) {
                renderPage(document, p, painter, target);
                pages[size_t(p)] = device.takePage();
            }
        });
    for (std::thread &t : threads) t.join();
    if (failed) throw std::runtime_error("As páginas do PDF não puderam ser desenhadas.");
    for (const PdfPage &page : pages) file.addPage(page);
    if (!file.finish(document.info)) throw failure("não pôde ser gravado");
}

} // namespace report
