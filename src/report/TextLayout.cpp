// Fixed-resolution text layout with a cache of font metrics.
#include "TextLayout.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <tuple>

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

// The lines of a text wrapped at blanks into a width; a word wider than the whole width is broken
// where the width ends, so no line runs out of it.
QStringList wrapped(Metrics &m, const QString &text, double width)
{
    QStringList lines;
    for (const QString &paragraph : text.split(u'\n')) {
        QString current;
        for (const QString &word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            const QString candidate = current.isEmpty() ? word : current + u' ' + word;
            if (!current.isEmpty() && widthMm(m, candidate) > width) {
                lines << current;
                current = word;
            } else {
                current = candidate;
            }
            while (current.size() > 1 && widthMm(m, current) > width) {
                qsizetype fit = 1;
                while (fit + 1 < current.size() && widthMm(m, current.left(fit + 1)) <= width) ++fit;
                if (current.at(fit).isLowSurrogate()) fit = fit > 1 ? fit - 1 : fit + 1;
                lines << current.left(fit);
                current = current.mid(fit);
            }
        }
        lines << current;
    }
    return lines;
}

// The part of a line starting at x that lies wholly between left and right, and where it starts:
// the line clipped at those edges. A word cut by an edge is left out, so no piece of one reads as
// another (a cut "17" as "1"); only when no whole word fits are the characters inside kept.
std::pair<QString, double> clipped(Metrics &m, const QString &line, double x, double left, double right)
{
    constexpr double kTolerance = 1e-6;
    const auto at = [&](qsizetype i) { return x + widthMm(m, line.left(i)); };
    qsizetype first = 0;
    while (first < line.size() && (at(first) < left - kTolerance || line.at(first).isLowSurrogate())) ++first;
    qsizetype end = line.size();
    while (end > first && (at(end) > right + kTolerance || line.at(end - 1).isHighSurrogate())) --end;
    qsizetype wordsFirst = first, wordsEnd = end;
    if (wordsFirst > 0 && line.at(wordsFirst - 1) != u' ')
        while (wordsFirst < wordsEnd && line.at(wordsFirst) != u' ') ++wordsFirst;
    if (wordsEnd < line.size() && line.at(wordsEnd) != u' ')
        while (wordsEnd > wordsFirst && line.at(wordsEnd - 1) != u' ') --wordsEnd;
    while (wordsFirst < wordsEnd && line.at(wordsFirst) == u' ') ++wordsFirst;
    while (wordsEnd > wordsFirst && line.at(wordsEnd - 1) == u' ') --wordsEnd;
    if (wordsFirst < wordsEnd) std::tie(first, end) = std::tie(wordsFirst, wordsEnd);
    return {line.mid(first, end - first), at(first)};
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
    const double width = item.rect.width();
    QStringList lines = wordWrap ? wrapped(m, text, width) : text.split(u'\n');
    const double height = m.height / kUnitsPerMm;
    const double ascent = m.ascent / kUnitsPerMm;
    item.origins.clear();
    double y = item.rect.top() + ascent;
    for (QString &l : lines) {
        double x = item.rect.left();
        const double w = widthMm(m, l);
        if (item.align != Align::Left) x += item.align == Align::Right ? width - w : (width - w) / 2;
        if (w > width) std::tie(l, x) = clipped(m, l, x, item.rect.left(), item.rect.right());
        item.origins.push_back(QPointF(x, y));
        y += height;
    }
    item.lines = lines;
    return height * lines.size();
}

} // namespace report
