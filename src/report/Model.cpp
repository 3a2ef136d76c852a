// Report model: factories and lookups.
#include "Model.h"

namespace report {

Element::~Element() = default;

// Each sub-report gets its own empty definition here, so `child` is never null once it is built;
// its kind is always SubReport.
SubReportElement::SubReportElement(QString name, QRectF rect)
    : Element(SubReport, std::move(name), rect), child(std::make_unique<ReportDef>())
{
}

// Defaulted here rather than in the header, where ReportDef is still only declared and the
// unique_ptr could not destroy it.
SubReportElement::~SubReportElement() = default;

// Replaces any band of that kind with a new one of the given height and returns it for filling in.
Band &ReportDef::band(Band::Kind kind, double height)
{
    std::unique_ptr<Band> *slot = nullptr;
    switch (kind) {
    case Band::Title: slot = &title; break;
    case Band::PageHeader: slot = &pageHeader; break;
    case Band::ColumnHeader: slot = &columnHeader; break;
    case Band::Detail: slot = &detail; break;
    case Band::Summary: slot = &summary; break;
    case Band::PageFooter: slot = &pageFooter; break;
    case Band::GroupHeader:
    case Band::GroupFooter: {
        // Group bands go to the last group, which is created when there is none: on a definition
        // with no groups, band(GroupHeader, 8) creates groups[0] and sets its header, and a later
        // band(GroupFooter, 5) sets groups[0].footer.
        if (groups.empty()) groups.emplace_back();
        slot = kind == Band::GroupHeader ? &groups.back().header : &groups.back().footer;
        break;
    }
    }
    *slot = std::make_unique<Band>(kind, height);
    return **slot;
}

namespace {
// Shared by the text factories: sets kind, font and alignment, and leaves the kind's own field to
// the caller.
std::unique_ptr<TextElement> text(Element::Kind kind, const QString &name, QRectF rect, Font font, Align align)
{
    auto e = std::make_unique<TextElement>(kind, name, rect);
    e->font = font;
    e->align = align;
    return e;
}
} // namespace

std::unique_ptr<TextElement> label(const QString &name, QRectF rect, const QString &caption, Font font, Align align)
{
    auto e = text(Element::Label, name, rect, font, align);
    e->caption = caption;
    return e;
}

std::unique_ptr<TextElement> dbText(const QString &name, QRectF rect, const QString &field, Font font, Align align)
{
    auto e = text(Element::DBText, name, rect, font, align);
    e->field = field;
    return e;
}

std::unique_ptr<TextElement> systemVariable(const QString &name, QRectF rect, TextElement::SysVar var, const QString &format,
                                            Font font, Align align)
{
    auto e = text(Element::SystemVariable, name, rect, font, align);
    e->sysVar = var;
    e->displayFormat = format;
    return e;
}

// Built like dbText but with the Calc kind.
std::unique_ptr<TextElement> sum(const QString &name, QRectF rect, const QString &field, Font font, Align align)
{
    auto e = text(Element::Calc, name, rect, font, align);
    e->field = field;
    return e;
}

std::unique_ptr<ShapeElement> shape(const QString &name, QRectF rect, QColor fill, QColor pen)
{
    auto e = std::make_unique<ShapeElement>(Element::Shape, name, rect);
    e->fill = fill;
    e->pen = pen;
    return e;
}

std::unique_ptr<LineElement> line(const QString &name, QPointF from, QPointF to)
{
    // QRectF keeps the two points as given, not normalised, so the top left stays `from` and the
    // bottom right stays `to` even when `to` lies above or left of `from`.
    return std::make_unique<LineElement>(Element::Line, name, QRectF(from, to));
}

std::unique_ptr<ImageElement> image(const QString &name, QRectF rect)
{
    return std::make_unique<ImageElement>(Element::Image, name, rect);
}

std::unique_ptr<RegionElement> region(const QString &name, QRectF rect)
{
    return std::make_unique<RegionElement>(Element::Region, name, rect);
}

std::unique_ptr<SubReportElement> subReport(const QString &name, QRectF rect)
{
    return std::make_unique<SubReportElement>(name, rect);
}

} // namespace report
