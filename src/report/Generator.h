// The generator: walks a report's pipelines and lays its bands out into a Document, calling the
// report's events in the engine's order: report before-print, end of the first pass, band
// before-print for every band (sub-report bands included), element on-print. Groups start new pages
// when asked; sub-reports run their own bands, in columns (newspaper columns, or rows of columns),
// kept together when asked, and break across pages with their column header repeated. Two passes
// give every page the report's page count while it generates; either way the page count printed is
// the whole report's. The generation's state lives here and reaches the events as a PrintState.
#pragma once

#include "Document.h"
#include "Model.h"

#include <QHash>
#include <functional>

namespace report {

class Generator
{
public:
    explicit Generator(Report &report);

    Document generate();

    // Called as each page starts, with its number and the pass (1 or 2).
    std::function<void(int page, int pass)> onPage;

private:
    struct Laid
    {
        std::vector<Item> items; // relative to the band's origin
        double height = 0;
        std::vector<SubReportElement *> subReports;
        std::vector<size_t> stretching; // items of shapes that stretch with the band
    };
    struct CachedField
    {
        const DataSource *source = nullptr;
        quint64 version = 0;
        int index = -1;
    };

    void runPass();
    void runRows();
    void startPage();
    void finishPage();
    void newPage();

    // Lays out a band's own elements (no sub-reports) relative to (0, 0).
    Laid layoutBand(Band &band, ReportDef &def, bool events);
    // Lays out elements, stretching shapes to the final bottom; returns the items of the stretching
    // shapes themselves.
    std::vector<size_t> layoutElements(std::vector<std::unique_ptr<Element>> &elements, ReportDef &def, bool events,
                                       Laid &out, double &bottom);
    double layoutElement(Element &e, ReportDef &def, bool events, Laid &out);
    // Prints a band at x on the current page (breaking to a new page first when it does not fit);
    // runs its sub-reports; returns the y below it.
    double printBand(Band *band, ReportDef &def, double x, bool mayBreak = true);
    double runSubReport(SubReportElement &e, double x, double y);
    double measureSubReport(ReportDef &def);
    void place(const Laid &laid, double x, double y);
    QString textOf(TextElement &e, ReportDef &def);
    int field(const TextElement &e, const DataSource &source);
    bool beforePrint(Band &band);

    Report &m_report;
    PrintState m_state;
    QHash<const TextElement *, CachedField> m_fields;
    Document m_doc;
    double m_y = 0;
    double m_contentTop = 0;
    double m_bottom = 0;
    int m_detailsOnPage = 0;
    bool m_pageOpen = false;
    // Column headers to repeat at the top of a continued page (innermost sub-report last).
    std::vector<std::function<void()>> m_continuations;
};

} // namespace report
