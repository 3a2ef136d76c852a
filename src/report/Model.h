// The report model: page set-up, bands, groups, elements placed in millimetres, pipelines over
// DataSets and the events the generator calls. Elements have names, so a report's logic finds them
// and changes their visibility, captions, colours and sizes from its events.
#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class DataSet;
}

namespace report {

struct Font
{
    QString family = QStringLiteral("Arial");
    double pointSize = 8;
    bool bold = false;
    bool italic = false;
};

enum class Align { Left, Center, Right };

class ReportDef;

class Element
{
public:
    enum Kind { Label, DBText, Shape, Line, Image, SystemVariable, Calc, Region, SubReport };
    enum class Grow { None, Right, Left };
    enum class SysVar { PrintDate, PageNumber, PageNofM };

    Element(Kind kind, QString name, QRectF rect) : kind(kind), name(std::move(name)), rect(rect) {}
    ~Element();

    Kind kind;
    QString name;
    QRectF rect; // millimetres from the top left of its band, region or sub-report column
    bool visible = true;
    int tag = 0;

    // Text elements (label, data text, system variable, sum).
    QString caption;
    Font font;
    QColor textColor = Qt::black;
    Align align = Align::Left;
    bool wordWrap = false;
    Grow grow = Grow::None; // auto-size: widen right or left with the text
    QString field;          // data text and sum: the pipeline's field
    QString displayFormat;  // "dd/mm/yyyy", "dd/mm/yyyy hh:nn:ss", "#,0.00;-#,0.00", ...
    bool blankWhenZero = false;
    SysVar sysVar = SysVar::PageNofM;

    // Shapes, lines and the background of text elements.
    QColor fillColor = Qt::transparent;
    QColor penColor = Qt::black;
    double penWidthPt = 0.75;
    bool stretchWithBand = false; // a shape that grows and shrinks with its band

    // Images: centred and scaled keeping the aspect ratio.
    QImage image;

    // Regions: a container whose children move and stretch with it.
    std::vector<std::unique_ptr<Element>> children;

    // Sub-reports.
    std::unique_ptr<ReportDef> child;
    bool keepTogether = false;
    bool stretchParent = true;
    QString printBelow; // name of a sibling sub-report this one prints below, however far it grew

    // The field's index in the pipeline it was last read from (the generator's cache).
    const void *fieldIndexOwner = nullptr;
    quint64 fieldIndexVersion = 0;
    int fieldIndex = -1;

    // Called just before the element prints.
    std::function<void(Element &)> onPrint;

    Element &add(std::unique_ptr<Element> e);
};

class Band
{
public:
    enum Kind { Title, PageHeader, ColumnHeader, GroupHeader, GroupFooter, Detail, Summary, PageFooter };
    Band(Kind kind, double height) : kind(kind), height(height) {}

    Kind kind;
    QString name;
    double height;           // millimetres; its before-print event may change it
    bool stretch = false;    // grows with its content
    bool visible = true;
    bool newPage = false;    // summary: starts on a new page
    std::vector<std::unique_ptr<Element>> elements;
    std::function<void(Band &)> beforePrint;

    Element &add(std::unique_ptr<Element> e);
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
    ReportDef() = default;
    ReportDef(const ReportDef &) = delete;
    virtual ~ReportDef() = default;

    db::DataSet *pipeline = nullptr;
    std::unique_ptr<Band> title, pageHeader, columnHeader, detail, summary, pageFooter;
    std::vector<Group> groups;
    int maxDetailsPerPage = 0; // 0: no limit

    // Newspaper columns: filled top to bottom, then the next column.
    int columns = 1;
    double columnOffset = 0; // millimetres from one column's left edge to the next one's

    Band &band(Band::Kind kind, double height);
    // Finds an element of any band, region or sub-report by name; nullptr when none.
    Element *find(const QString &name) const;
};

struct PageSetup
{
    double widthMm = 297;
    double heightMm = 210;
    double marginMm = 6.35;
    QString documentName = QStringLiteral("Report");
};

class Report : public ReportDef
{
public:
    PageSetup page;
    bool twoPass = false;
    enum class Device { Screen, Printer } device = Device::Screen;

    std::function<void()> beforePrint;  // once per generation, before the first page of the first pass
    std::function<void()> endFirstPass; // between the passes of a two-pass generation

    // While generating: the current page number and (known in the second pass) the page count.
    int pageNo = 0;
    int pageCount = 0;
};

// Element factories.
std::unique_ptr<Element> label(const QString &name, QRectF rect, const QString &caption, Font font = {}, Align align = Align::Left);
std::unique_ptr<Element> dbText(const QString &name, QRectF rect, const QString &field, Font font = {}, Align align = Align::Left);
std::unique_ptr<Element> shape(const QString &name, QRectF rect, QColor fill = Qt::white, QColor pen = Qt::black);
std::unique_ptr<Element> line(const QString &name, QPointF from, QPointF to);
std::unique_ptr<Element> image(const QString &name, QRectF rect);
std::unique_ptr<Element> systemVariable(const QString &name, QRectF rect, Element::SysVar var, Font font = {}, Align align = Align::Left);
std::unique_ptr<Element> sum(const QString &name, QRectF rect, const QString &field, Font font = {}, Align align = Align::Right);
std::unique_ptr<Element> region(const QString &name, QRectF rect);
std::unique_ptr<Element> subReport(const QString &name, QRectF rect);

} // namespace report
