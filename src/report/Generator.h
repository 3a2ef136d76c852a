// The generator: walks a report's pipelines and lays its bands out into a Document, calling the
// report's events in the engine's order: report before-print, end of the first pass, band
// before-print for every band (sub-report bands included), element on-print. Groups start new pages
// when asked; sub-reports run their own bands, in columns (newspaper columns, or rows of columns),
// and break across pages with their column header repeated; a sub-report's summary takes its last
// row along rather than open a page alone. A kept-together sub-report is measured by printing it:
// when it does not fit in what is left of the page, what it printed is taken back and it prints
// again from the top of the next page, its events running again; nested sub-reports and what band
// events add are measured as they print. Two passes give every page the report's page count while
// it generates; either way the page count printed is the whole report's. The generation's state
// lives here and reaches the events as a PrintState.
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
        // The room the band needs to start on a page: its height, or for a band whose sub-reports
        // flow on by their own rules, what its own elements print.
        double fitHeight = 0;
        std::vector<SubReportElement *> subReports;
        std::vector<size_t> stretching; // items of shapes that stretch with the band
        std::vector<Bookmark> bookmarks; // relative to the band's origin
    };
    struct CachedField
    {
        const DataSource *source = nullptr;
        quint64 version = 0;
        int index = -1;
    };
    // Where the generation stands, to take back what was printed after it.
    struct Mark
    {
        size_t pages = 0;
        Page::Extent page;
        double y = 0, contentTop = 0, pageTop = 0;
        int pageNo = 0, detailsOnPage = 0;
    };
    // Thrown by a page break while a kept-together block is tried where it stands.
    struct Spilled
    {
    };

    void runPass();
    void runRows();
    void startPage();
    void finishPage();
    void newPage();
    Mark mark() const;
    void rollback(const Mark &mark);
    // Nothing of the page's flow above: only the page header, repeated column headers and group
    // headers that opened the page (which lead in to what follows them).
    bool atPageTop() const;

    // Lays out a band's own elements (no sub-reports) relative to (0, 0); x is where the band's
    // left edge will be on the page.
    Laid layoutBand(Band &band, ReportDef &def, double x, bool events);
    // Lays out elements relative to their container at x; returns the bottom of what they print
    // (stretching shapes and sub-reports aside) and collects the items of the stretching shapes.
    double layoutElements(std::vector<std::unique_ptr<Element>> &elements, ReportDef &def, double x, bool events, Laid &out,
                          std::vector<size_t> &stretching);
    double layoutElement(Element &e, ReportDef &def, double x, bool events, Laid &out);
    // Prints a band at x on the current page (breaking to a new page first when it does not fit,
    // which *broke tells); runs its sub-reports; returns the y below it.
    double printBand(Band *band, ReportDef &def, double x, bool mayBreak = true, bool *broke = nullptr);
    // Runs a sub-report where it stands, or on the next page when it is kept together and does not
    // fit in what is left of this one.
    double runSubReport(SubReportElement &e, double x, double y);
    double printSubReport(ReportDef &def, double x, double y);
    void place(const Laid &laid, double x, double y);
    QString textOf(TextElement &e, ReportDef &def);
    int field(const TextElement &e, const DataSource &source);
    bool beforePrint(Band &band);

    Report &m_report;
    PrintState m_state;
    QHash<const TextElement *, CachedField> m_fields;
    Document m_doc;
    QDateTime m_emission;
    double m_y = 0;
    double m_contentTop = 0; // below the page header
    double m_pageTop = 0;    // where the page's flow starts (see atPageTop)
    double m_bottom = 0;
    int m_trying = 0; // kept-together blocks being tried where they stand
    int m_detailsOnPage = 0;
    bool m_pageOpen = false;
    // Column headers to repeat at the top of a continued page (innermost sub-report last).
    std::vector<std::function<void()>> m_continuations;
};

} // namespace report
