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
    QFontMetricsF metrics;
    QHash<QString, double> widths;
};

Metrics &metricsFor(const Font &font)
{
    static QHash<QString, Metrics *> cache;
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(font.family).arg(font.pointSize).arg(font.bold).arg(font.italic);
    auto it = cache.find(key);
    if (it == cache.end()) {
        static QImage device(1, 1, QImage::Format_RGB32);
        it = cache.insert(key, new Metrics{QFontMetricsF(qtFont(font), &device), {}});
    }
    return **it;
}

double widthMm(Metrics &m, const QString &text)
{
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

double lineHeight(const Font &font) { return metricsFor(font).metrics.height() / kUnitsPerMm; }

double layoutText(TextItem &item, const QString &text, bool wordWrap)
{
    Metrics &m = metricsFor(item.font);
    QStringList lines;
    if (!wordWrap) {
        lines = text.split(u'\n');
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
    const double height = m.metrics.height() / kUnitsPerMm;
    const double ascent = m.metrics.ascent() / kUnitsPerMm;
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
