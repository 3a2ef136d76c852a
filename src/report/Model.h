// The report model: page set-up, bands, groups and elements placed in millimetres, pipelines over
// data sources, and the events the generator calls. The model holds the design only: what a
// generation is doing (pass, page number, page count) is handed to the events, never stored here,
// so a model can be generated any number of times. Elements have names for the reader of a layout;
// a report's logic holds the elements it changes (visibility, captions, colours, sizes) from its
// events.
#pragma once

#include "DataSource.h"
#include "Document.h"
#include "Style.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <functional>
#include <memory>
#include <vector>

namespace report {

class ReportDef;

// What a generation is doing when it calls an event.
struct PrintState
{
    int pass = 1;      // 1, or 2 in the second pass of a two-pass generation
    int pageNo = 0;    // the page being laid out, from 1
    int pageCount = 0; // the page count of the whole report; known in the second pass only
};

class Element
{
public:
    enum Kind { Label, DBText, SystemVariable, Calc, Shape, Line, Image, Region, SubReport };

    Element(Kind kind, QString name, QRectF rect) : kind(kind), name(std::move(name)), rect(rect) {}
    virtual ~Element();
    Element(const Element &) = delete;
    Element &operator=(const Element &) = delete;

    const Kind kind;
    QString name;
    QRectF rect; // millimetres from the top left of its band, region or sub-report column
    bool visible = true;
    // An element printed earlier in the same band or region: this one moves down as far as that one
    // moved and grew (a text that wrapped), keeping what lies below a growing text below it.
    const Element *shiftRelativeTo = nullptr;
    // Called just before the element prints.
    std::function<void(Element &, const PrintState &)> onPrint;

    template <class T> T &as() { return static_cast<T &>(*this); }
};

// Labels, data texts, system variables and sums.
class TextElement : public Element
{
public:
    enum class Grow { None, Right, Left };
    enum class SysVar { PrintDate, PageNumber, PageNofM }; // PrintDate: the emission moment
    using Element::Element;

    QString caption;        // labels
    QString field;          // data texts and sums: the pipeline's field
    DataSource *pipeline = nullptr; // the pipeline the field is read from; null: its band's report's
    SysVar sysVar = SysVar::PageNofM;
    // "dd/mm/yyyy", "dd/mm/yyyy hh:nn:ss", "#,0.00;-#,0.00", ...; for the page caption a text with %1
    // (the page number) and %2 (the page count).
    QString displayFormat;
    bool blankWhenZero = false;
    Font font;
    QColor textColor = Qt::black;
    QColor background = Qt::transparent;
    Align align = Align::Left;
    // A text that neither wraps nor grows is clipped at its box's edges: only the words wholly inside
    // the box print (the characters, when no word fits), where they would have printed.
    bool wordWrap = false;
    // Auto-size: widen right or left with the text, up to the printable edge of the page; a text
    // wider than that wraps there and grows downwards, so none of it is lost.
    Grow grow = Grow::None;
    bool bookmark = false; // its text, where it prints, is a bookmark of the document
};

class ShapeElement : public Element
{
public:
    using Element::Element;
    QColor fill = Qt::white;
    QColor pen = Qt::black; // transparent: no border
    double penWidthPt = 0.75;
    bool stretchWithBand = false; // grows and shrinks with its band or region
};

// A line from the rectangle's top left to its bottom right.
class LineElement : public Element
{
public:
    using Element::Element;
    QColor pen = Qt::black;
    double penWidthPt = 0.75;
};

// A picture centred in its rectangle and scaled to fit, keeping its aspect ratio.
class ImageElement : public Element
{
public:
    using Element::Element;
    QImage image;
};

// Appends an element to a list that owns it and returns it as its own kind.
template <class T> T &adopt(std::vector<std::unique_ptr<Element>> &elements, std::unique_ptr<T> e)
{
    T &ref = *e;
    elements.push_back(std::move(e));
    return ref;
}

// A container whose children move and stretch with it.
class RegionElement : public Element
{
public:
    using Element::Element;
    std::vector<std::unique_ptr<Element>> children;
    template <class T> T &add(std::unique_ptr<T> e) { return adopt(children, std::move(e)); }
};

class SubReportElement : public Element
{
public:
    SubReportElement(QString name, QRectF rect);
    ~SubReportElement() override;
    std::unique_ptr<ReportDef> child;
    // The block (its bands, the sub-reports in them and what their events add) starts on the next
    // page when it does not fit in what is left of the page; a block taller than a page breaks,
    // from the top of a page.
    bool keepTogether = false;
    const SubReportElement *printBelow = nullptr; // a sibling in the same band this one prints below, however far it grew
};

class Band
{
public:
    enum Kind { Title, PageHeader, ColumnHeader, GroupHeader, GroupFooter, Detail, Summary, PageFooter };
    Band(Kind kind, double height) : kind(kind), height(height) {}

    const Kind kind;
    double height;        // millimetres; its before-print event may change it
    bool stretch = false; // grows with its content
    bool visible = true;
    bool newPage = false; // summary: starts on a new page
    std::vector<std::unique_ptr<Element>> elements;
    std::function<void(Band &, const PrintState &)> beforePrint;

    template <class T> T &add(std::unique_ptr<T> e) { return adopt(elements, std::move(e)); }
};

struct Group
{
    QString breakField;
    bool newPage = false;
    std::unique_ptr<Band> header;
    std::unique_ptr<Band> footer;
};

// Bands over one pipeline: the main report and every sub-report have one.
class ReportDef
{
public:
    enum class Traversal { DownThenAcross, AcrossThenDown };

    ReportDef() = default;
    ReportDef(const ReportDef &) = delete;
    ReportDef &operator=(const ReportDef &) = delete;
    virtual ~ReportDef() = default;

    DataSource *pipeline = nullptr;
    // The column header prints at the top of each column and again where the rows continue on a
    // new page; the summary never starts a page alone: when it does not fit under the last row, the
    // last row goes to the next page with it.
    std::unique_ptr<Band> title, pageHeader, columnHeader, detail, summary, pageFooter;
    std::vector<Group> groups;
    int maxDetailsPerPage = 0; // 0: no limit

    // Columns of the detail rows: newspaper columns filled top to bottom and then the next column, or
    // rows of columns filled left to right and then the next row.
    int columns = 1;
    double columnOffset = 0; // millimetres from one column's left edge to the next one's
    Traversal traversal = Traversal::DownThenAcross;

    Band &band(Band::Kind kind, double height);
};

struct PageSetup
{
    double widthMm = 297;
    double heightMm = 210;
    double marginMm = 6.35;
};

class Report : public ReportDef
{
public:
    PageSetup page;
    QString documentName = QStringLiteral("Report"); // a print job's name, and a saved file's unless fileName says
    QString fileName;                                // the name proposed for a saved file
    // What the document says of itself; its emission moment (the current one when none is given) is
    // what print-date variables print.
    DocumentInfo info;
    bool twoPass = false;

    std::function<void(const PrintState &)> beforePrint;  // once per generation, before the first page
    std::function<void(const PrintState &)> endFirstPass; // between the passes of a two-pass generation
};

// Element factories.
std::unique_ptr<TextElement> label(const QString &name, QRectF rect, const QString &caption, Font font = {}, Align align = Align::Left);
std::unique_ptr<TextElement> dbText(const QString &name, QRectF rect, const QString &field, Font font = {}, Align align = Align::Left);
std::unique_ptr<TextElement> systemVariable(const QString &name, QRectF rect, TextElement::SysVar var, const QString &format,
                                            Font font = {}, Align align = Align::Left);
std::unique_ptr<TextElement> sum(const QString &name, QRectF rect, const QString &field, Font font = {}, Align align = Align::Right);
std::unique_ptr<ShapeElement> shape(const QString &name, QRectF rect, QColor fill = Qt::white, QColor pen = Qt::black);
std::unique_ptr<LineElement> line(const QString &name, QPointF from, QPointF to);
std::unique_ptr<ImageElement> image(const QString &name, QRectF rect);
std::unique_ptr<RegionElement> region(const QString &name, QRectF rect);
std::unique_ptr<SubReportElement> subReport(const QString &name, QRectF rect);

} // namespace report
