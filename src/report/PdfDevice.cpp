// Direct PDF output for QPainter.
#include "PdfDevice.h"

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

// Appends a number as PDF writes it: at most three decimals, no trailing zeros.
void appendNumber(QByteArray &out, double v)
{
    char buffer[32];
    const qint64 thousandths = std::llround(v * 1000);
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

QByteArray num(double v)
{
    QByteArray out;
    appendNumber(out, v);
    return out;
}

QByteArray deflated(const QByteArray &data)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(int(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(data.constData()),
                  uLong(data.size()), Z_BEST_SPEED) != Z_OK)
        return {};
    out.truncate(int(size));
    return out;
}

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
        for (int i = 0; i < count; ++i) {
            const QRectF r = m_transform.mapRect(rects[i]);
            for (double v : {r.left(), height() - r.bottom(), r.width(), r.height()}) {
                appendNumber(m_content, v);
                m_content += ' ';
            }
            m_content += "re\n";
            paint();
        }
    }

    void drawLines(const QLineF *lines, int count) override
    {
        if (m_pen.style() == Qt::NoPen) return;
        for (int i = 0; i < count; ++i) {
            const QLineF l = m_transform.map(lines[i]);
            m_content += point(l.p1()) + " m " + point(l.p2()) + " l\n";
        }
        strokeOnly();
    }

    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        if (count < 2) return;
        m_content += point(m_transform.map(points[0])) + " m\n";
        for (int i = 1; i < count; ++i) m_content += point(m_transform.map(points[i])) + " l\n";
        if (mode == PolylineMode) {
            strokeOnly();
            return;
        }
        m_content += "h\n";
        paint(mode == OddEvenMode);
    }

    void drawPath(const QPainterPath &path) override
    {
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
        const QImage rgb = image.copy(sr.toRect()).convertToFormat(QImage::Format_RGB888);
        QByteArray pixels;
        pixels.reserve(rgb.width() * rgb.height() * 3);
        for (int y = 0; y < rgb.height(); ++y) pixels.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), rgb.width() * 3);
        const QByteArray name = "Im" + QByteArray::number(qsizetype(m_page.images.size()));
        m_page.images.push_back({"/Type /XObject /Subtype /Image /Width " + QByteArray::number(rgb.width()) + " /Height "
                                     + QByteArray::number(rgb.height()) + " /ColorSpace /DeviceRGB /BitsPerComponent 8",
                                 deflated(pixels)});
        const QRectF t = m_transform.mapRect(r);
        m_content += "q " + num(t.width()) + " 0 0 " + num(t.height()) + ' ' + num(t.left()) + ' ' + num(height() - t.bottom())
                   + " cm /" + name + " Do Q\n";
    }

    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QString text = item.text();
        if (text.isEmpty()) return;
        const QFont font = item.font();
        const int variant = (font.bold() ? 1 : 0) + (font.italic() ? 2 : 0);
        const double logicalSize = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
        const double size = logicalSize * std::sqrt(std::abs(m_transform.determinant()));
        const QPointF at = m_transform.map(p);
        fill(m_pen.color());
        m_content += "BT /F";
        m_content += char('1' + variant);
        m_content += ' ';
        appendNumber(m_content, size);
        m_content += " Tf ";
        appendNumber(m_content, at.x());
        m_content += ' ';
        appendNumber(m_content, height() - at.y());
        m_content += " Td (";
        for (QChar c : text) {
            const char b = winAnsi(c.unicode());
            if (b == '(' || b == ')' || b == '\\') m_content += '\\';
            m_content += b;
        }
        m_content += ") Tj ET\n";
    }

    PdfPage takePage()
    {
        m_page.content = deflated(m_content);
        m_content.clear();
        m_fill = m_stroke = QColor();
        m_lineWidth = -1;
        return std::exchange(m_page, {});
    }

private:
    double height() const { return m_height; }
    QByteArray point(const QPointF &p) const { return num(p.x()) + ' ' + num(height() - p.y()); }

    void fill(const QColor &c)
    {
        if (c == m_fill) return;
        m_fill = c;
        m_content += colour(c) + " rg\n";
    }
    bool stroke()
    {
        if (m_pen.style() == Qt::NoPen) return false;
        if (m_pen.color() != m_stroke) {
            m_stroke = m_pen.color();
            m_content += colour(m_stroke) + " RG\n";
        }
        const double width = m_pen.widthF() * std::sqrt(std::abs(m_transform.determinant()));
        if (width != m_lineWidth) {
            m_lineWidth = width;
            m_content += num(width) + " w\n";
        }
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
    PdfPage m_page;
    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
    QByteArray m_content;
    QColor m_fill, m_stroke;
    double m_lineWidth = -1;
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
    if (!m_file.open()) return;
    write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    m_offsets.resize(2); // the catalog and the page tree come at the end
    const char *fonts[] = {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"};
    for (const char *f : fonts)
        addObject(QByteArray("<< /Type /Font /Subtype /Type1 /BaseFont /") + f + " /Encoding /WinAnsiEncoding >>");
}

void PdfFile::write(const QByteArray &bytes)
{
    m_file.device().write(bytes);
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
    for (size_t i = 0; i < page.images.size(); ++i)
        images += "/Im" + QByteArray::number(qsizetype(i)) + ' '
                + QByteArray::number(addStream(page.images[i].dictionary, page.images[i].data)) + " 0 R ";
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
    if (!isOpen()) return false;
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
