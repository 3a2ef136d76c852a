// Fixed-resolution text layout with a cache of font metrics.
#include "TextLayout.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>

namespace report {

namespace {

constexpr double kUnitsPerMm = 100.0;

struct Metrics
{
    explicit Metrics(const QFontMetricsF &m) : metrics(m), height(m.height()), ascent(m.ascent()) {}
    QFontMetricsF metrics;
    double height;
    double ascent;
    double latin[256] = {}; // advances of the first 256 characters, 0 until measured
    QHash<QString, double> widths;
};

// A report uses a handful of fonts: a short list searched from the most recent is the fastest cache.
Metrics &metricsFor(const Font &font)
{
    static std::vector<std::pair<Font, std::unique_ptr<Metrics>>> cache;
    for (auto it = cache.rbegin(); it != cache.rend(); ++it)
        if (it->first == font) return *it->second;
    static QImage device(1, 1, QImage::Format_RGB32);
    cache.emplace_back(font, std::make_unique<Metrics>(QFontMetricsF(qtFont(font), &device)));
    return *cache.back().second;
}

double widthMm(Metrics &m, const QString &text)
{
    // Texts of Latin-1 characters: the sum of cached advances (no kerning is applied when drawing).
    double sum = 0;
    bool latin = true;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 256) {
            latin = false;
            break;
        }
        if (m.latin[u] == 0) m.latin[u] = m.metrics.horizontalAdvance(c) + 1e-12;
        sum += m.latin[u];
    }
    if (latin) return sum / kUnitsPerMm;
    auto it = m.widths.find(text);
    if (it != m.widths.end()) return *it;
    const double w = m.metrics.horizontalAdvance(text) / kUnitsPerMm;
    if (m.widths.size() < 20000) m.widths.insert(text, w);
    return w;
}

} // namespace

QFont qtFont(const Font &font)
{
    QFont f(font.family);
    f.setPixelSize(qMax(1, qRound(font.pointSize * 25.4 / 72.0 * kUnitsPerMm)));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

double textWidth(const Font &font, const QString &text) { return widthMm(metricsFor(font), text); }

double layoutText(TextItem &item, const QString &text, bool wordWrap)
{
    Metrics &m = metricsFor(item.font);
    QStringList lines;
    if (!wordWrap) {
        lines = text.contains(u'\n') ? text.split(u'\n') : QStringList{text};
    } else {
        for (const QString &paragraph : text.split(u'\n')) {
            QString current;
            for (const QString &word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
                const QString candidate = current.isEmpty() ? word : current + u' ' + word;
                if (!current.isEmpty() && widthMm(m, candidate) > item.rect.width()) {
                    lines << current;
                    current = word;
                } else {
                    current = candidate;
                }
            }
            lines << current;
        }
    }
    const double height = m.height / kUnitsPerMm;
    const double ascent = m.ascent / kUnitsPerMm;
    item.lines = lines;
    item.origins.clear();
    double y = item.rect.top() + ascent;
    for (const QString &l : std::as_const(lines)) {
        double x = item.rect.left();
        if (item.align != Align::Left) {
            const double free = item.rect.width() - widthMm(m, l);
            x += item.align == Align::Right ? free : free / 2;
        }
        item.origins.push_back(QPointF(x, y));
        y += height;
    }
    return height * lines.size();
}

} // namespace report
