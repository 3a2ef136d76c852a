// Report model: factories and lookups.
#include "Model.h"

namespace report {

Element::~Element() = default;

Element &Element::add(std::unique_ptr<Element> e)
{
    children.push_back(std::move(e));
    return *children.back();
}

Element &Band::add(std::unique_ptr<Element> e)
{
    elements.push_back(std::move(e));
    return *elements.back();
}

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
        if (groups.empty()) groups.emplace_back();
        slot = kind == Band::GroupHeader ? &groups.back().header : &groups.back().footer;
        break;
    }
    }
    *slot = std::make_unique<Band>(kind, height);
    return **slot;
}

static Element *findIn(const std::vector<std::unique_ptr<Element>> &elements, const QString &name)
{
    for (const auto &e : elements) {
        if (e->name == name) return e.get();
        if (Element *found = findIn(e->children, name)) return found;
        if (e->child)
            if (Element *found = e->child->find(name)) return found;
    }
    return nullptr;
}

Element *ReportDef::find(const QString &name) const
{
    for (const Band *b : {title.get(), pageHeader.get(), columnHeader.get(), detail.get(), summary.get(), pageFooter.get()})
        if (b)
            if (Element *e = findIn(b->elements, name)) return e;
    for (const Group &g : groups)
        for (const Band *b : {g.header.get(), g.footer.get()})
            if (b)
                if (Element *e = findIn(b->elements, name)) return e;
    return nullptr;
}

namespace {
std::unique_ptr<Element> make(Element::Kind kind, const QString &name, QRectF rect)
{
    return std::make_unique<Element>(kind, name, rect);
}

std::unique_ptr<Element> text(Element::Kind kind, const QString &name, QRectF rect, Font font, Align align)
{
    auto e = make(kind, name, rect);
    e->font = font;
    e->align = align;
    return e;
}
} // namespace

std::unique_ptr<Element> label(const QString &name, QRectF rect, const QString &caption, Font font, Align align)
{
    auto e = text(Element::Label, name, rect, font, align);
    e->caption = caption;
    return e;
}

std::unique_ptr<Element> dbText(const QString &name, QRectF rect, const QString &field, Font font, Align align)
{
    auto e = text(Element::DBText, name, rect, font, align);
    e->field = field;
    return e;
}

std::unique_ptr<Element> shape(const QString &name, QRectF rect, QColor fill, QColor pen)
{
    auto e = make(Element::Shape, name, rect);
    e->fillColor = fill;
    e->penColor = pen;
    return e;
}

std::unique_ptr<Element> line(const QString &name, QPointF from, QPointF to)
{
    return make(Element::Line, name, QRectF(from, to));
}

std::unique_ptr<Element> image(const QString &name, QRectF rect) { return make(Element::Image, name, rect); }

std::unique_ptr<Element> systemVariable(const QString &name, QRectF rect, Element::SysVar var, Font font, Align align)
{
    auto e = text(Element::SystemVariable, name, rect, font, align);
    e->sysVar = var;
    return e;
}

std::unique_ptr<Element> sum(const QString &name, QRectF rect, const QString &field, Font font, Align align)
{
    auto e = text(Element::Calc, name, rect, font, align);
    e->field = field;
    return e;
}

std::unique_ptr<Element> region(const QString &name, QRectF rect) { return make(Element::Region, name, rect); }

std::unique_ptr<Element> subReport(const QString &name, QRectF rect)
{
    auto e = make(Element::SubReport, name, rect);
    e->child = std::make_unique<ReportDef>();
    return e;
}

} // namespace report
