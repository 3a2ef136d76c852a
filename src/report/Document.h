// The generated document: pages of primitives placed in millimetres (text lines already wrapped and
// positioned, rectangles, lines, images). Renderers draw it; nothing changes it once it is built.
// A page keeps its items compactly, since a register runs to thousands of pages: fixed-size records
// in drawing order (graphics first, then the texts over them), the characters of all its texts in
// one buffer, and each font, colour and picture once.
#pragma once

#include "Style.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <variant>
#include <vector>

namespace report {

struct TextItem
{
    QRectF rect;
    QStringList lines;
    QVector<QPointF> origins; // baseline start of each line
    Font font;
    QColor color;
    Align align = Align::Left;
    bool pageCount = false; // holds the page count, filled in once the whole report is laid out
};

struct RectItem
{
    QRectF rect;
    QColor fill;
    QColor pen; // transparent: no border
    double penWidthPt = 0.75;
};

struct LineItem
{
    QPointF from, to;
    QColor color;
    double widthPt = 0.75;
};

struct ImageItem
{
    QRectF rect; // the picture's own rectangle, already centred and scaled
    QImage image;
};

using Item = std::variant<TextItem, RectItem, LineItem, ImageItem>;

class Page
{
public:
    struct Graphic
    {
        enum Kind : quint8 { Rect, Line, Image };
        QRectF rect;        // a rectangle; a line from its top left to its bottom right; a picture's place
        quint16 style = 0;  // rectangles and lines: fill, pen and its width
        quint16 image = 0;  // pictures: which of the page's pictures
        Kind kind = Rect;
    };
    struct Text
    {
        QRectF rect;
        QPointF origin;      // the first line's baseline start
        quint32 offset = 0;  // the lines in the page's characters, separated by '\n'
        quint32 lengthAndStyle = 0;
    };

    // Appends an item moved by `offset` (millimetres).
    void add(const Item &item, QPointF offset = {});
    // Makes room for as many items as another page holds.
    void reserveLike(const Page &other);

    const std::vector<Graphic> &graphics() const { return m_graphics; }
    const std::vector<Text> &texts() const { return m_texts; }
    QColor fill(const Graphic &g) const { return QColor::fromRgba(m_shapeStyles[g.style].fill); }
    QColor pen(const Graphic &g) const { return QColor::fromRgba(m_shapeStyles[g.style].pen); }
    double penWidthPt(const Graphic &g) const { return m_shapeStyles[g.style].widthPt; }
    const QImage &image(const Graphic &g) const { return m_images[g.image]; }
    const Font &font(const Text &t) const { return textStyle(t).font; }
    QColor color(const Text &t) const { return QColor::fromRgba(textStyle(t).color); }
    Align align(const Text &t) const { return textStyle(t).align; }
    bool holdsPageCount(const Text &t) const { return textStyle(t).pageCount; }
    // The text's lines, separated by '\n'.
    QStringView characters(const Text &t) const { return QStringView(m_characters).mid(t.offset, t.lengthAndStyle >> kStyleBits); }
    // Calls f(origin, line) for each line of the text at `index`.
    template <class F> void forEachLine(size_t index, F &&f) const;

    // The items as values: the graphics, then the texts, as they are drawn.
    std::vector<Item> items() const;
    size_t itemCount() const { return m_graphics.size() + m_texts.size(); }
    TextItem text(size_t index) const;

    // Changes made while the document is laid out: a text laid out again, a shape stretched.
    void setText(size_t index, const TextItem &text);
    void setGraphicBottom(size_t index, double bottom) { m_graphics[index].rect.setBottom(bottom); }

    // How much the page holds, and the page taken back to what it held then (what was added since is
    // gone; the styles stay, unused).
    struct Extent
    {
        size_t graphics = 0, texts = 0, characters = 0, origins = 0, images = 0;
    };
    Extent extent() const { return {m_graphics.size(), m_texts.size(), size_t(m_characters.size()), m_origins.size(), m_images.size()}; }
    void truncate(const Extent &extent);

private:
    static constexpr int kStyleBits = 12;
    struct ShapeStyle
    {
        QRgb fill, pen;
        double widthPt;
        bool operator==(const ShapeStyle &) const = default;
    };
    struct TextStyle
    {
        Font font;
        QRgb color;
        Align align;
        bool pageCount;
        bool noLines; // a text item without any line
        bool operator==(const TextStyle &) const = default;
    };

    const TextStyle &textStyle(const Text &t) const { return m_textStyles[t.lengthAndStyle & ((1u << kStyleBits) - 1)]; }
    template <class Style> static quint32 indexOf(std::vector<Style> &styles, const Style &style, quint32 limit);
    Text encode(const TextItem &t, size_t index, QPointF offset);
    // The origins of a text's second and later lines start here in m_origins.
    quint32 moreOrigins(size_t text) const;

    std::vector<Graphic> m_graphics;
    std::vector<Text> m_texts;
    QString m_characters;
    std::vector<QPointF> m_origins;
    std::vector<std::pair<quint32, quint32>> m_linesOf; // text index and its first origin in m_origins, by text
    std::vector<ShapeStyle> m_shapeStyles;
    std::vector<TextStyle> m_textStyles;
    std::vector<QImage> m_images;
};

template <class F> void Page::forEachLine(size_t index, F &&f) const
{
    const Text &t = m_texts[index];
    if (textStyle(t).noLines) return;
    QStringView rest = characters(t);
    QPointF origin = t.origin;
    qsizetype end = rest.indexOf(u'\n');
    const quint32 more = end < 0 ? 0 : moreOrigins(index);
    for (quint32 i = 0;; ++i) {
        f(origin, end < 0 ? rest : rest.left(end));
        if (end < 0) return;
        rest = rest.mid(end + 1);
        end = rest.indexOf(u'\n');
        origin = m_origins[more + i];
    }
}

// A place in the document a reader can jump to: a chamber's section, the summary.
struct Bookmark
{
    QString title;
    int page = 0; // from 0
    double topMm = 0;
};

// What a document says of itself in a file: written into a PDF's document information and metadata.
struct DocumentInfo
{
    QString title;
    QString subject;
    QString keywords;
    QString creator;   // the producing program
    QDateTime created; // the emission moment; the page footers print its date
};

struct Document
{
    DocumentInfo info;
    double widthMm = 297;
    double heightMm = 210;
    std::vector<Page> pages;
    std::vector<Bookmark> bookmarks;

    // Every text of a page, in drawing order (tests, searches).
    QStringList texts(int page) const;
};

} // namespace report
