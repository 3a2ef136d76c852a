// The page viewer: shows one page of a generated document at a zoom (page width, whole page or a
// percentage), with navigation and scroll bars. It only shows: generating and printing belong to
// its caller.
#pragma once

#include "Document.h"

#include <QAbstractScrollArea>

namespace report {

class Viewer : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class ZoomSetting { PageWidth, WholePage, Percentage };

    explicit Viewer(QWidget *parent = nullptr);

    void setDocument(Document document);
    const Document &document() const { return m_document; }

    int absolutePageNo() const { return m_page + 1; }
    int pageCount() const { return int(m_document.pages.size()); }
    void firstPage() { gotoPage(1); }
    void priorPage() { gotoPage(absolutePageNo() - 1); }
    void nextPage() { gotoPage(absolutePageNo() + 1); }
    void lastPage() { gotoPage(pageCount()); }
    // Pages out of range are clamped to the first or the last page.
    void gotoPage(int page);

    ZoomSetting zoomSetting() const { return m_zoomSetting; }
    void setZoomSetting(ZoomSetting setting);
    void setZoomPercentage(int percentage);
    // Device pixels per millimetre at the current zoom.
    double scale() const;

    static constexpr int kDeadSpace = 30;

signals:
    // The page shown changed, or a new document is shown.
    void pageChanged(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateScrollBars();

    Document m_document;
    int m_page = 0;
    ZoomSetting m_zoomSetting = ZoomSetting::PageWidth;
    int m_percentage = 100;
};

} // namespace report
