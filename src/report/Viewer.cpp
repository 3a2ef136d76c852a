// Page viewer.
#include "Viewer.h"

#include "Renderer.h"

#include <QPainter>
#include <QScrollBar>

namespace report {

Viewer::Viewer(QWidget *parent) : QAbstractScrollArea(parent)
{
    // The dark role fills the area around the page, which is itself painted in the Base colour.
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

void Viewer::setDocument(Document document)
{
    m_document = std::move(document);
    // A new document always starts on its first page and emits pageChanged, even when the number
    // shown stays 1.
    m_page = 0;
    updateScrollBars();
    viewport()->update();
    emit pageChanged(absolutePageNo());
}

void Viewer::gotoPage(int page)
{
    if (pageCount() == 0) return;
    // The 1-based page is clamped and then made 0-based. An unchanged page repaints nothing and
    // emits nothing.
    const int target = std::clamp(page, 1, pageCount()) - 1;
    if (target == m_page) return;
    m_page = target;
    viewport()->update();
    emit pageChanged(absolutePageNo());
}

void Viewer::setZoomSetting(ZoomSetting setting)
{
    m_zoomSetting = setting;
    updateScrollBars();
    viewport()->update();
}

void Viewer::setZoomPercentage(int percentage)
{
    m_zoomSetting = ZoomSetting::Percentage;
    // Percentages below 1 are raised to 1 so the scale never reaches zero.
    m_percentage = std::max(1, percentage);
    updateScrollBars();
    viewport()->update();
}

double Viewer::scale() const
{
    const double widthMm = m_document.widthMm, heightMm = m_document.heightMm;
    // The fit modes fit the page inside the viewport less the dead space on each side.
    const QSize area = viewport()->size() - QSize(2 * kDeadSpace, 2 * kDeadSpace);
    switch (m_zoomSetting) {
    // A floor of 0.1 px/mm keeps the page visible when the viewport is smaller than the dead
    // space.
    case ZoomSetting::PageWidth: return std::max(0.1, area.width() / widthMm);
    case ZoomSetting::WholePage: return std::max(0.1, std::min(area.width() / widthMm, area.height() / heightMm));
    case ZoomSetting::Percentage: break;
    }
    // Logical DPI / 25.4 gives pixels per millimetre at 100%: at 96 dpi, 100% is about 3.78 px/mm
    // and 200% about 7.56.
    return logicalDpiX() / 25.4 * m_percentage / 100.0;
}

void Viewer::updateScrollBars()
{
    const double s = scale();
    // The scrolled content is the scaled page plus the dead space on both sides. Each range is
    // only what overflows the viewport.
    const int w = int(m_document.widthMm * s) + 2 * kDeadSpace;
    const int h = int(m_document.heightMm * s) + 2 * kDeadSpace;
    horizontalScrollBar()->setRange(0, std::max(0, w - viewport()->width()));
    verticalScrollBar()->setRange(0, std::max(0, h - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setPageStep(viewport()->height());
}

void Viewer::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A resize changes the fit-mode scales as well as the viewport size, so the ranges are
    // recomputed.
    updateScrollBars();
}

void Viewer::paintEvent(QPaintEvent *)
{
    if (pageCount() == 0) return;
    QPainter painter(viewport());
    const double s = scale();
    // The page's on-screen rectangle moves against the scroll values.
    const QRectF page(kDeadSpace - horizontalScrollBar()->value(), kDeadSpace - verticalScrollBar()->value(),
                      m_document.widthMm * s, m_document.heightMm * s);
    // Items draw only ink, so the page background is filled first.
    painter.fillRect(page, palette().color(QPalette::Base));
    renderPage(m_document, m_page, painter, page);
}

} // namespace report
