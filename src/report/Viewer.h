// The page viewer: shows one page of a generated report at a zoom (page width, whole page or a
// percentage), with navigation, scroll bars, printing through Qt's print dialog and a status text.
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

    void setReport(Report *report) { m_report = report; }
    Report *report() const { return m_report; }
    // Generates the bound report into the viewer; statusChanged reports progress page by page.
    // Errors reach the caller, and the status says so.
    void generate();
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
    int zoomPercentage() const { return m_percentage; }
    void setZoomPercentage(int percentage);
    // Device pixels per millimetre at the current zoom.
    double scale() const;

    // Qt's print dialog (printer, page range, copies, print to a PDF file), then the pages.
    void print();

    QString status() const { return m_status; }
    int clientHeight() const;
    static constexpr int kDeadSpace = 30;

signals:
    void pageChanged(int page);
    void statusChanged(const QString &status);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setStatus(const QString &status);
    void updateScrollBars();

    Report *m_report = nullptr;
    Document m_document;
    int m_page = 0;
    ZoomSetting m_zoomSetting = ZoomSetting::PageWidth;
    int m_percentage = 100;
    QString m_status;
};

} // namespace report
