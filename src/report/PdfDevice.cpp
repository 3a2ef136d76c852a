// The PDF paint engine: records a page's content stream, pictures and fonts.
#include "PdfDevice.h"

#include "PdfSyntax.h"

#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QTextItem>

namespace report {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

using pdf::appendNumber;
using pdf::appendThousandths;
using pdf::number;
using pdf::thousandths;

QByteArray colour(const QColor &c) { return number(c.redF()) + ' ' + number(c.greenF()) + ' ' + number(c.blueF()); }

// How a run of rectangles is painted: filled, stroked or both, in which colours and pen width.
struct RectStyle
{
    QRgb fill = 0;
    QRgb stroke = 0;
    double width = 0;
    bool filled = false;
    bool stroked = false;
    bool operator==(const RectStyle &o) const
    {
        return filled == o.filled && stroked == o.stroked && fill == o.fill && stroke == o.stroke && width == o.width;
    }
};

// A rectangle in device points (y down) and which of its edges are still to be stroked: top, right,
// bottom, left in bits 0 to 3.
struct PendingRect
{
    double l, t, r, b;
    quint8 edges = 0xF;
};

struct Box
{
    double l, t, r, b;
};

constexpr double kEpsilon = 1e-6;

bool overlaps(const Box &a, const Box &b)
{
    return a.l < b.r - kEpsilon && b.l < a.r - kEpsilon && a.t < b.b - kEpsilon && b.t < a.b - kEpsilon;
}

bool contains(const Box &outer, const Box &inner)
{
    return inner.l >= outer.l - kEpsilon && inner.r <= outer.r + kEpsilon && inner.t >= outer.t - kEpsilon && inner.b <= outer.b + kEpsilon;
}

// Where a stroked edge paints: the edge widened by half the pen on every side (the corners of a
// rectangle stroked with mitred joins, or of a segment with square caps).
Box edgeBand(const PendingRect &p, int edge, double half)
{
    switch (edge) {
    case 0: return {p.l - half, p.t - half, p.r + half, p.t + half};
    case 1: return {p.r - half, p.t - half, p.r + half, p.b + half};
    case 2: return {p.l - half, p.b - half, p.r + half, p.b + half};
    default: return {p.l - half, p.t - half, p.l + half, p.b + half};
    }
}

} // namespace

class PdfEngine : public QPaintEngine
{
public:
    explicit PdfEngine(double pageHeight) : QPaintEngine(AllFeatures), m_height(pageHeight) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &state) override
    {
        const auto dirty = state.state();
        if (dirty & DirtyTransform) m_transform = state.transform();
        if (dirty & DirtyPen) m_pen = state.pen();
        if (dirty & DirtyBrush) m_brush = state.brush();
    }

    void drawRects(const QRectF *rects, int count) override
    {
        endText();
        RectStyle style;
        style.filled = m_brush.style() != Qt::NoBrush && m_brush.color().alpha() > 0;
        style.stroked = m_pen.style() != Qt::NoPen;
        if (!style.filled && !style.stroked) return; // paints nothing
        if (style.filled) style.fill = m_brush.color().rgba();
        if (style.stroked) {
            style.stroke = m_pen.color().rgba();
            style.width = penWidth();
        }
        for (int i = 0; i < count; ++i) addRect(m_transform.mapRect(rects[i]), style);
    }

    void drawLines(const QLineF *lines, int count) override
    {
        endGraphics();
        if (m_pen.style() == Qt::NoPen) return;
        for (int i = 0; i < count; ++i) {
            const QLineF l = m_transform.map(lines[i]);
            m_content += point(l.p1()) + " m " + point(l.p2()) + " l\n";
        }
        setCap(0);
        strokeOnly();
    }

    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        endGraphics();
        if (count < 2) return;
        m_content += point(m_transform.map(points[0])) + " m\n";
        for (int i = 1; i < count; ++i) m_content += point(m_transform.map(points[i])) + " l\n";
        if (mode == PolylineMode) {
            setCap(0);
            strokeOnly();
            return;
        }
        m_content += "h\n";
        paint(mode == OddEvenMode);
    }

    void drawPath(const QPainterPath &path) override
    {
        endGraphics();
        for (const QPolygonF &polygon : path.toSubpathPolygons(m_transform)) {
            if (polygon.isEmpty()) continue;
            m_content += point(polygon[0]) + " m\n";
            for (int i = 1; i < polygon.size(); ++i) m_content += point(polygon[i]) + " l\n";
            m_content += "h\n";
        }
        paint(path.fillRule() == Qt::OddEvenFill);
    }

    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override
    {
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }

    void drawImage(const QRectF &r, const QImage &image, const QRectF &sr, Qt::ImageConversionFlags) override
    {
        endGraphics();
        // A picture drawn on every page is converted and compressed once.
        const QRect source = sr.toRect();
        const QByteArray key = QByteArray::number(image.cacheKey()) + ' ' + QByteArray::number(source.x()) + ' '
                             + QByteArray::number(source.y()) + ' ' + QByteArray::number(source.width()) + ' '
                             + QByteArray::number(source.height());
        auto cached = m_images.find(key);
        if (cached == m_images.end()) {
            const QImage rgb = image.copy(source).convertToFormat(QImage::Format_RGB888);
            QByteArray pixels;
            pixels.reserve(rgb.width() * rgb.height() * 3);
            for (int y = 0; y < rgb.height(); ++y) pixels.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), rgb.width() * 3);
            cached = m_images.insert(key, {"/Type /XObject /Subtype /Image /Width " + QByteArray::number(rgb.width()) + " /Height "
                                               + QByteArray::number(rgb.height()) + " /ColorSpace /DeviceRGB /BitsPerComponent 8",
                                           pdf::Deflater(Z_BEST_COMPRESSION)(pixels)});
        }
        auto local = std::find_if(m_page.images.begin(), m_page.images.end(), [&](const PdfImage &i) { return i.data.isSharedWith(cached->data); });
        if (local == m_page.images.end()) local = m_page.images.insert(m_page.images.end(), *cached);
        const QByteArray name = "Im" + QByteArray::number(qsizetype(local - m_page.images.begin()));
        const QRectF t = m_transform.mapRect(r);
        m_content += "q " + number(t.width()) + " 0 0 " + number(t.height()) + ' ' + number(t.left()) + ' ' + number(height() - t.bottom())
                   + " cm /" + name + " Do Q\n";
    }

    // Texts go into one text object for as long as nothing else is drawn, with the font and colour
    // set only when they change.
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QString text = item.text();
        if (text.isEmpty()) return;
        flushRects();
        if (!m_inText) {
            m_content += "BT\n";
            m_inText = true;
        }
        const QFont font = item.font();
        const int local = fontIndex(font);
        const double logicalSize = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
        const qint64 size = thousandths(logicalSize * std::sqrt(std::abs(m_transform.determinant())));
        if (local != m_font || size != m_fontSize) {
            m_font = local;
            m_fontSize = size;
            m_content += "/F" + QByteArray::number(local + 1) + ' ';
            appendThousandths(m_content, size);
            m_content += " Tf\n";
        }
        fill(m_pen.color());
        // Placed where it starts, not relative to the text before it: a viewer adding up relative
        // moves could land a hair away and draw the glyphs differently.
        const QPointF at = m_transform.map(p);
        m_content += "1 0 0 1 ";
        appendNumber(m_content, at.x());
        m_content += ' ';
        appendNumber(m_content, height() - at.y());
        m_content += " Tm(";
        PdfFontUse &use = m_page.fonts[size_t(local)];
        const pdf::CodeSet &drawable = m_pageDrawable[size_t(local)];
        for (QChar c : text) {
            unsigned char code = pdf::winAnsiCode(c.unicode());
            if (!code || !drawable[code]) code = '?';
            if (!drawable[code]) continue;
            use.codes.set(code);
            if (code == '(' || code == ')' || code == '\\') m_content += '\\';
            m_content += char(code);
        }
        m_content += ")Tj\n";
    }

    PdfPage takePage()
    {
        endGraphics();
        m_page.content = m_deflate(m_content);
        m_content.truncate(0); // the room stays for the next page
        m_fill = m_stroke = QColor();
        m_lineWidth = -1;
        m_cap = 0;
        m_font = -1;
        m_fontSize = -1;
        m_pageFontKeys.clear();
        m_pageDrawable.clear();
        return std::exchange(m_page, {});
    }

private:
    // The page's name for a font (from 0), a new one the first time the page uses it.
    int fontIndex(const QFont &font)
    {
        const QString key = pdf::fontKey(font);
        const qsizetype known = m_pageFontKeys.indexOf(key);
        if (known >= 0) return int(known);
        auto drawable = m_drawable.find(key);
        if (drawable == m_drawable.end()) drawable = m_drawable.insert(key, pdf::drawableCodes(font));
        m_pageFontKeys << key;
        m_pageDrawable.push_back(*drawable);
        m_page.fonts.push_back({font, {}});
        return int(m_page.fonts.size() - 1);
    }

    double height() const { return m_height; }
    QByteArray point(const QPointF &p) const { return number(p.x()) + ' ' + number(height() - p.y()); }
    double penWidth() const { return m_pen.widthF() * std::sqrt(std::abs(m_transform.determinant())); }

    void endText()
    {
        if (!m_inText) return;
        m_content += "ET\n";
        m_inText = false;
    }
    void endGraphics()
    {
        endText();
        flushRects();
    }

    // Rectangles of one style in one row (cells of a table row, say) become one path. The picture is
    // the same as drawing them one by one, fill then border: a border a later rectangle would paint
    // over entirely is left out, and a rectangle whose fill would cover part of a border drawn before
    // it starts a path of its own.
    void addRect(const QRectF &r, const RectStyle &style)
    {
        PendingRect next{r.left(), r.top(), r.right(), r.bottom()};
        if (!m_rects.empty() && !(style == m_rectStyle && next.t == m_rects.front().t && m_rects.size() < 64 && join(next))) flushRects();
        m_rectStyle = style;
        m_rects.push_back(next);
    }

    // Whether a rectangle of the pending style can join the pending path; drops the borders it
    // paints over when it can.
    bool join(const PendingRect &next)
    {
        if (!m_rectStyle.filled || !m_rectStyle.stroked || m_rectStyle.fill == m_rectStyle.stroke) return true;
        const double half = m_rectStyle.width / 2;
        const Box onlyFill{next.l + half, next.t + half, next.r - half, next.b - half};
        const Box painted{next.l - half, next.t - half, next.r + half, next.b + half};
        std::vector<std::pair<size_t, int>> covered;
        for (size_t i = 0; i < m_rects.size(); ++i)
            for (int edge = 0; edge < 4; ++edge) {
                if (!(m_rects[i].edges & (1 << edge))) continue;
                const Box band = edgeBand(m_rects[i], edge, half);
                if (!overlaps(band, onlyFill)) continue;
                if (!contains(painted, band)) return false;
                covered.emplace_back(i, edge);
            }
        for (auto [i, edge] : covered) m_rects[i].edges &= quint8(~(1 << edge));
        return true;
    }

    void flushRects()
    {
        if (m_rects.empty()) return;
        const RectStyle &style = m_rectStyle;
        if (style.filled) fill(QColor::fromRgba(style.fill));
        if (style.stroked) stroke(QColor::fromRgba(style.stroke), style.width);
        const bool partial = std::any_of(m_rects.begin(), m_rects.end(), [](const PendingRect &p) { return p.edges != 0xF; });
        if (partial) setCap(2); // open borders end square, as a rectangle's mitred corners do
        // Several rectangles are written from the first one's corner: the rows of a table then repeat
        // the same text, which compresses to almost nothing.
        const bool anchored = m_rects.size() > 1;
        qint64 ox = 0, oy = 0;
        if (anchored) {
            ox = thousandths(m_rects.front().l);
            oy = thousandths(height() - m_rects.front().b);
            m_content += "q 1 0 0 1 ";
            appendThousandths(m_content, ox);
            m_content += ' ';
            appendThousandths(m_content, oy);
            m_content += " cm\n";
        }
        auto coordinates = [&](double x, double y) {
            appendThousandths(m_content, thousandths(x) - ox);
            m_content += ' ';
            appendThousandths(m_content, thousandths(height() - y) - oy);
        };
        auto rectangle = [&](const PendingRect &p) {
            coordinates(p.l, p.b);
            m_content += ' ';
            appendThousandths(m_content, thousandths(p.r - p.l));
            m_content += ' ';
            appendThousandths(m_content, thousandths(p.b - p.t));
            m_content += " re\n";
        };
        for (const PendingRect &p : m_rects) rectangle(p);
        if (!partial) {
            m_content += style.filled && style.stroked ? "B\n" : style.filled ? "f\n" : "S\n";
        } else {
            m_content += "f\n";
            for (const PendingRect &p : m_rects) {
                if (p.edges == 0xF) {
                    rectangle(p);
                    continue;
                }
                // The borders still drawn, as runs of connected edges: top, right, bottom, left.
                const QPointF corners[4] = {{p.l, p.t}, {p.r, p.t}, {p.r, p.b}, {p.l, p.b}}; // each edge's start
                int first = 0;
                while (p.edges & (1 << first)) ++first; // an edge left out: runs start after it
                for (int k = 1; k <= 4; ++k) {
                    const int edge = (first + k) % 4;
                    if (!(p.edges & (1 << edge))) continue;
                    const bool starts = !(p.edges & (1 << ((edge + 3) % 4)));
                    if (starts) {
                        coordinates(corners[edge].x(), corners[edge].y());
                        m_content += " m ";
                    }
                    const QPointF end = corners[(edge + 1) % 4];
                    coordinates(end.x(), end.y());
                    m_content += " l\n";
                }
            }
            m_content += "S\n";
        }
        if (anchored) m_content += "Q\n";
        m_rects.clear();
    }

    void setCap(int cap)
    {
        if (cap == m_cap) return;
        m_cap = cap;
        m_content += QByteArray::number(cap) + " J\n";
    }
    void fill(const QColor &c)
    {
        if (c == m_fill) return;
        m_fill = c;
        m_content += colour(c) + " rg\n";
    }
    void stroke(const QColor &c, double width)
    {
        if (c != m_stroke) {
            m_stroke = c;
            m_content += colour(c) + " RG\n";
        }
        if (width != m_lineWidth) {
            m_lineWidth = width;
            m_content += number(width) + " w\n";
        }
    }
    bool stroke()
    {
        if (m_pen.style() == Qt::NoPen) return false;
        stroke(m_pen.color(), penWidth());
        return true;
    }
    void strokeOnly() { m_content += stroke() ? "S\n" : "n\n"; }
    void paint(bool oddEven = false)
    {
        const bool filled = m_brush.style() != Qt::NoBrush && m_brush.color().alpha() > 0;
        if (filled) fill(m_brush.color());
        const bool stroked = stroke();
        if (filled && stroked) m_content += oddEven ? "B*\n" : "B\n";
        else if (filled) m_content += oddEven ? "f*\n" : "f\n";
        else if (stroked) m_content += "S\n";
        else m_content += "n\n";
    }

    double m_height;
    pdf::Deflater m_deflate{Z_DEFAULT_COMPRESSION};
    PdfPage m_page;
    QHash<QByteArray, PdfImage> m_images; // converted pictures, by picture and source rectangle
    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
    QByteArray m_content;
    QColor m_fill, m_stroke;
    double m_lineWidth = -1;
    int m_cap = 0;
    std::vector<PendingRect> m_rects;
    RectStyle m_rectStyle;
    bool m_inText = false;
    int m_font = -1; // the page's font in use
    qint64 m_fontSize = -1;
    QHash<QString, pdf::CodeSet> m_drawable; // the codes each font draws, by font
    QStringList m_pageFontKeys;               // the page's fonts, in the order of their names
    std::vector<pdf::CodeSet> m_pageDrawable;
};

PdfPageDevice::PdfPageDevice(const QSizeF &pageSizeMm)
    : m_pointSize(pageSizeMm * kPointsPerMm), m_engine(std::make_unique<PdfEngine>(m_pointSize.height()))
{
}

PdfPageDevice::~PdfPageDevice() = default;

QPaintEngine *PdfPageDevice::paintEngine() const { return m_engine.get(); }

PdfPage PdfPageDevice::takePage() { return m_engine->takePage(); }

int PdfPageDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return qRound(m_pointSize.width());
    case PdmHeight: return qRound(m_pointSize.height());
    case PdmWidthMM: return qRound(m_pointSize.width() / kPointsPerMm);
    case PdmHeightMM: return qRound(m_pointSize.height() / kPointsPerMm);
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return 72;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
    }
    return 0;
}

} // namespace report
