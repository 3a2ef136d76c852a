// Pages stored compactly, and the document's helpers.
#include "Document.h"

#include <stdexcept>

namespace report {

// The scan starts at the end because the style just used is the likeliest match. A new style is
// appended, and the limit keeps indices within the bits that store them: 4096 text styles and
// 65536 shape styles.
template <class Style> quint32 Page::indexOf(std::vector<Style> &styles, const Style &style, quint32 limit)
{
    // A page holds a handful of styles: the most recent first.
    for (size_t i = styles.size(); i-- > 0;)
        if (styles[i] == style) return quint32(i);
    if (styles.size() >= limit) throw std::length_error("Uma página do relatório tem estilos demais.");
    styles.push_back(style);
    return quint32(styles.size() - 1);
}

quint32 Page::moreOrigins(size_t text) const
{
    // m_linesOf stays sorted by text index, so a binary search finds the entry. A text with a
    // single line has no entry and gets 0, which forEachLine then never reads.
    const auto it = std::lower_bound(m_linesOf.begin(), m_linesOf.end(), std::pair<quint32, quint32>(quint32(text), 0));
    return it != m_linesOf.end() && it->first == text ? it->second : 0;
}

Page::Text Page::encode(const TextItem &t, size_t index, QPointF offset)
{
    Text out;
    out.rect = t.rect.translated(offset);
    // The style records noLines so that a text with no lines and one with a single empty line,
    // both zero characters long, decode differently.
    const quint32 style = indexOf(m_textStyles, {t.font, t.color.rgba(), t.align, t.pageCount, t.lines.isEmpty()}, 1u << kStyleBits);
    out.offset = quint32(m_characters.size());
    for (qsizetype i = 0; i < t.lines.size(); ++i) {
        if (i > 0) m_characters += u'\n';
        m_characters += t.lines[i];
        const QPointF origin = (i < t.origins.size() ? t.origins[i] : QPointF()) + offset;
        if (i == 0) {
            out.origin = origin;
            continue;
        }
        if (i == 1) {
            // Only texts with a second line get an entry, pointing at where their later origins
            // start. Encoding an index again through setText overwrites its entry instead of
            // adding one.
            const std::pair<quint32, quint32> first(quint32(index), quint32(m_origins.size()));
            const auto at = std::lower_bound(m_linesOf.begin(), m_linesOf.end(), first);
            if (at != m_linesOf.end() && at->first == first.first) at->second = first.second;
            else m_linesOf.insert(at, first);
        }
        m_origins.push_back(origin);
    }
    const qsizetype length = m_characters.size() - out.offset;
    // The length shares a 32-bit word with the style, so it has 20 bits and a text must stay under
    // 1048576 characters. Offsets into the buffer must fit in 32 bits too.
    if (length >= (qsizetype(1) << (32 - kStyleBits)) || m_characters.size() > std::numeric_limits<quint32>::max())
        throw std::length_error("Um texto é longo demais para uma página do relatório.");
    // For example, 5 characters in style 3 give 5 << 12 | 3 = 20483.
    out.lengthAndStyle = quint32(length) << kStyleBits | style;
    return out;
}

void Page::add(const Item &item, QPointF offset)
{
    std::visit(
        [&](const auto &i) {
            using T = std::decay_t<decltype(i)>;
            if constexpr (std::is_same_v<T, TextItem>) {
                m_texts.push_back(encode(i, m_texts.size(), offset));
            } else if constexpr (std::is_same_v<T, RectItem>) {
                // Lines share the shape styles with rectangles, using a zero fill. The 65536 limit
                // matches the quint16 style field.
                const quint32 style = indexOf(m_shapeStyles, {i.fill.rgba(), i.pen.rgba(), i.penWidthPt}, 1u << 16);
                m_graphics.push_back({i.rect.translated(offset), quint16(style), 0, Graphic::Rect});
            } else if constexpr (std::is_same_v<T, LineItem>) {
                const quint32 style = indexOf(m_shapeStyles, {0, i.color.rgba(), i.widthPt}, 1u << 16);
                // A line is kept as the unnormalised rectangle from its start to its end, so
                // topLeft and bottomRight give back both ends.
                m_graphics.push_back({QRectF(i.from + offset, i.to + offset), quint16(style), 0, Graphic::Line});
            } else {
                // A picture drawn on every page is kept once.
                auto same = std::find_if(m_images.begin(), m_images.end(), [&](const QImage &image) { return image.cacheKey() == i.image.cacheKey(); });
                // Pictures are matched by cache key, so copies of one QImage share an entry.
                if (same == m_images.end()) {
                    if (m_images.size() >= (1u << 16)) throw std::length_error("Uma página do relatório tem imagens demais.");
                    same = m_images.insert(m_images.end(), i.image);
                }
                m_graphics.push_back({i.rect.translated(offset), 0, quint16(same - m_images.begin()), Graphic::Image});
            }
        },
        item);
}

void Page::truncate(const Extent &extent)
{
    // Every buffer only grows by appending, so cutting each one back to its earlier size restores
    // the page. The line entries of removed texts are dropped too.
    m_graphics.resize(extent.graphics);
    m_texts.resize(extent.texts);
    m_characters.truncate(qsizetype(extent.characters));
    m_origins.resize(extent.origins);
    m_images.resize(extent.images);
    std::erase_if(m_linesOf, [&](const std::pair<quint32, quint32> &l) { return l.first >= extent.texts; });
}

void Page::reserveLike(const Page &other)
{
    m_graphics.reserve(other.m_graphics.size());
    m_texts.reserve(other.m_texts.size());
    m_characters.reserve(other.m_characters.size());
}

TextItem Page::text(size_t index) const
{
    const Text &t = m_texts[index];
    TextItem out;
    out.rect = t.rect;
    out.font = font(t);
    out.color = color(t);
    out.align = align(t);
    out.pageCount = holdsPageCount(t);
    forEachLine(index, [&](QPointF origin, QStringView line) {
        out.lines << line.toString();
        out.origins << origin;
    });
    return out;
}

// The new lines are appended to the characters and the record points at them, while the text keeps
// its place in drawing order.
void Page::setText(size_t index, const TextItem &text) { m_texts[index] = encode(text, index, {}); }

std::vector<Item> Page::items() const
{
    std::vector<Item> out;
    out.reserve(itemCount());
    for (const Graphic &g : m_graphics) {
        switch (g.kind) {
        case Graphic::Rect: out.emplace_back(RectItem{g.rect, fill(g), pen(g), penWidthPt(g)}); break;
        case Graphic::Line: out.emplace_back(LineItem{g.rect.topLeft(), g.rect.bottomRight(), pen(g), penWidthPt(g)}); break;
        case Graphic::Image: out.emplace_back(ImageItem{g.rect, image(g)}); break;
        }
    }
    for (size_t i = 0; i < m_texts.size(); ++i) out.emplace_back(text(i));
    return out;
}

QStringList Document::texts(int page) const
{
    QStringList out;
    // A page out of range gives an empty list. Line breaks become spaces so that each text reads
    // as one string.
    if (page < 0 || page >= int(pages.size())) return out;
    const Page &p = pages[size_t(page)];
    for (const Page::Text &t : p.texts()) {
        QString text = p.characters(t).toString();
        text.replace(u'\n', u' ');
        out << text;
    }
    return out;
}

} // namespace report
