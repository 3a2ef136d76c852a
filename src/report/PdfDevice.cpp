// Direct PDF output for QPainter.
#include "PdfDevice.h"

#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QStringEncoder>
#include <QTextItem>
#include <charconv>
#include <zlib.h>

namespace report {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr int kFirstFont = 3; // objects 1 and 2 are the catalog and the page tree

// Appends a number of thousandths as PDF writes it: at most three decimals, no trailing zeros.
void appendThousandths(QByteArray &out, qint64 thousandths)
{
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, thousandths / 1000);
    Q_UNUSED(ec);
    qint64 fraction = std::abs(thousandths % 1000);
    if (thousandths < 0 && thousandths > -1000) out += '-';
    out.append(buffer, end - buffer);
    if (fraction) {
        char digits[4] = {'.', char('0' + fraction / 100), char('0' + fraction / 10 % 10), char('0' + fraction % 10)};
        int n = 4;
        while (digits[n - 1] == '0') --n;
        out.append(digits, n);
    }
}

qint64 thousandths(double v) { return std::llround(v * 1000); }

void appendNumber(QByteArray &out, double v) { appendThousandths(out, thousandths(v)); }

QByteArray num(double v)
{
    QByteArray out;
    appendNumber(out, v);
    return out;
}

// A zlib stream set up once and reset for each text it compresses: setting one up costs more than
// compressing a page.
class Deflater
{
public:
    explicit Deflater(int level)
    {
        if (deflateInit(&m_stream, level) != Z_OK) throw std::bad_alloc();
    }
    ~Deflater() { deflateEnd(&m_stream); }
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    QByteArray operator()(const QByteArray &data)
    {
        deflateReset(&m_stream);
        QByteArray out(qsizetype(deflateBound(&m_stream, uLong(data.size()))), Qt::Uninitialized);
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
        m_stream.avail_in = uInt(data.size());
        m_stream.next_out = reinterpret_cast<Bytef *>(out.data());
        m_stream.avail_out = uInt(out.size());
        if (deflate(&m_stream, Z_FINISH) != Z_STREAM_END) throw std::bad_alloc();
        out.truncate(qsizetype(m_stream.total_out));
        out.squeeze(); // pages wait for the file in memory: no room kept for the worst case
        return out;
    }

private:
    z_stream m_stream{};
};

QByteArray deflated(const QByteArray &data, int level) { return Deflater(level)(data); }

// A text string of the document information: UTF-16 big-endian with its byte order mark, in hex.
QByteArray pdfText(const QString &text)
{
    QByteArray out = "<FEFF";
    for (QChar c : text) out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + '>';
}

// A character in the fonts' WinAnsi encoding (Windows Latin-1): Latin-1 and the 27 characters
// Windows puts at 0x80-0x9F; anything else is '?'.
char winAnsi(char16_t u)
{
    static const char16_t high[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                      0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return char(u);
    for (int i = 0; i < 32; ++i)
        if (high[i] == u) return char(0x80 + i);
    return '?';
}

QByteArray colour(const QColor &c) { return num(c.redF()) + ' ' + num(c.greenF()) + ' ' + num(c.blueF()); }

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
                                           deflated(pixels, Z_BEST_COMPRESSION)});
        }
        auto local = std::find_if(m_page.images.begin(), m_page.images.end(), [&](const PdfImage &i) { return i.data.isSharedWith(cached->data); });
        if (local == m_page.images.end()) local = m_page.images.insert(m_page.images.end(), *cached);
        const QByteArray name = "Im" + QByteArray::number(qsizetype(local - m_page.images.begin()));
        const QRectF t = m_transform.mapRect(r);
        m_content += "q " + num(t.width()) + " 0 0 " + num(t.height()) + ' ' + num(t.left()) + ' ' + num(height() - t.bottom())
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
        const int variant = (font.bold() ? 1 : 0) + (font.italic() ? 2 : 0);
        const double logicalSize = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
        const qint64 size = thousandths(logicalSize * std::sqrt(std::abs(m_transform.determinant())));
        if (variant != m_fontVariant || size != m_fontSize) {
            m_fontVariant = variant;
            m_fontSize = size;
            m_content += "/F";
            m_content += char('1' + variant);
            m_content += ' ';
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
        for (QChar c : text) {
            const char b = winAnsi(c.unicode());
            if (b == '(' || b == ')' || b == '\\') m_content += '\\';
            m_content += b;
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
        m_fontVariant = -1;
        m_fontSize = -1;
        return std::exchange(m_page, {});
    }

private:
    double height() const { return m_height; }
    QByteArray point(const QPointF &p) const { return num(p.x()) + ' ' + num(height() - p.y()); }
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
            m_content += num(width) + " w\n";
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
    Deflater m_deflate{Z_DEFAULT_COMPRESSION};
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
    int m_fontVariant = -1;
    qint64 m_fontSize = -1;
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

PdfFile::PdfFile(const QString &fileName, const QSizeF &pageSizeMm) : m_file(fileName), m_pointSize(pageSizeMm * kPointsPerMm)
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    m_offsets.resize(2); // the catalog and the page tree come at the end
    const char *fonts[] = {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"};
    for (const char *f : fonts)
        addObject(QByteArray("<< /Type /Font /Subtype /Type1 /BaseFont /") + f + " /Encoding /WinAnsiEncoding >>");
}

void PdfFile::write(const QByteArray &bytes)
{
    m_file.write(bytes);
    m_offset += bytes.size();
}

int PdfFile::addObject(const QByteArray &body)
{
    m_offsets.push_back(m_offset);
    const int number = int(m_offsets.size());
    write(QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n");
    return number;
}

int PdfFile::addStream(const QByteArray &dictionary, const QByteArray &deflatedData)
{
    return addObject("<< " + dictionary + " /Filter /FlateDecode /Length " + QByteArray::number(deflatedData.size())
                     + " >>\nstream\n" + deflatedData + "\nendstream");
}

void PdfFile::addPage(const PdfPage &page)
{
    QByteArray images;
    for (size_t i = 0; i < page.images.size(); ++i) {
        // A picture on many pages is stored once.
        const PdfImage &image = page.images[i];
        int &object = m_images[image.dictionary + image.data];
        if (!object) object = addStream(image.dictionary, image.data);
        images += "/Im" + QByteArray::number(qsizetype(i)) + ' ' + QByteArray::number(object) + " 0 R ";
    }
    const int content = addStream({}, page.content);
    QByteArray fonts;
    for (int i = 0; i < 4; ++i) fonts += "/F" + QByteArray::number(i + 1) + ' ' + QByteArray::number(kFirstFont + i) + " 0 R ";
    m_pages.push_back(addObject("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + num(m_pointSize.width()) + ' '
                                + num(m_pointSize.height()) + "] /Resources << /Font << " + fonts + ">>"
                                + (images.isEmpty() ? QByteArray() : " /XObject << " + images + ">>") + " >> /Contents "
                                + QByteArray::number(content) + " 0 R >>"));
}

bool PdfFile::finish(const DocumentInfo &info)
{
    if (!m_file.isOpen()) return false;
    QByteArray information = "<< /Producer " + pdfText(QStringLiteral("phregister"));
    const std::pair<const char *, QString> entries[] = {
        {"Title", info.title}, {"Subject", info.subject}, {"Keywords", info.keywords}, {"Creator", info.creator}};
    for (const auto &[key, value] : entries)
        if (!value.isEmpty()) information += QByteArray(" /") + key + ' ' + pdfText(value);
    const int infoObject = addObject(information + " >>");
    QByteArray kids;
    for (int p : std::as_const(m_pages)) kids += QByteArray::number(p) + " 0 R ";
    m_offsets[0] = m_offset;
    write("1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    m_offsets[1] = m_offset;
    write("2 0 obj\n<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(m_pages.size()) + " >>\nendobj\n");
    const qint64 xref = m_offset;
    QByteArray table = "xref\n0 " + QByteArray::number(m_offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (qint64 o : std::as_const(m_offsets)) table += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    table += "trailer\n<< /Size " + QByteArray::number(m_offsets.size() + 1) + " /Root 1 0 R /Info "
           + QByteArray::number(infoObject) + " 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    write(table);
    return m_file.commit();
}

} // namespace report
