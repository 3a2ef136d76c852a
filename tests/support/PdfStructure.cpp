// PDF files read through qpdf and poppler's pdftotext.
#include "PdfStructure.h"

#include "ExportRuns.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtEndian>
#include <functional>

namespace {

// Runs qpdf and parses its standard output; a run that fails, hangs past 60 s or prints no JSON
// object gives an empty object.
QJsonObject qpdf(const QStringList &args)
{
    QProcess p;
    p.start("qpdf", args);
    p.waitForFinished(60000);
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// The "qpdf" array holds the header and then the objects, keyed as "obj:N G R"; any count of
// entries other than two gives no objects.
QJsonObject objectsOf(const QJsonObject &json)
{
    const QJsonArray parts = json["qpdf"].toArray();
    return parts.size() == 2 ? parts[1].toObject() : QJsonObject();
}

} // namespace

// qpdf runs twice: the plain output keeps the page list that fonts uses, and the second run has
// each stream's decoded data inline for data to read.
PdfStructure::PdfStructure(const QString &path) : file(path), bytes(fileBytes(path)), json(qpdf({"--json", path}))
{
    objects = objectsOf(json);
    decoded = objectsOf(qpdf({"--json", "--json-stream-data=inline", path}));
}

QJsonValue PdfStructure::resolve(const QJsonValue &v) const
{
    // `v` is a reference text such as "5 0 R"; anything that names no object comes back unchanged,
    // and a stream resolves to its dictionary.
    const QJsonObject o = objects["obj:" + v.toString()].toObject();
    if (o.isEmpty()) return v;
    return o.contains("stream") ? o["stream"].toObject()["dict"] : o["value"];
}

QByteArray PdfStructure::data(const QJsonValue &reference) const
{
    // Inline stream data is base64 text; an unknown reference decodes to an empty array.
    return QByteArray::fromBase64(decoded["obj:" + reference.toString()].toObject()["stream"].toObject()["data"].toString().toLatin1());
}

QList<QJsonObject> PdfStructure::streamDictionaries() const
{
    QList<QJsonObject> out;
    for (const QJsonValue &o : objects)
        if (o.toObject().contains("stream")) out << o.toObject()["stream"].toObject()["dict"].toObject();
    return out;
}

QSet<QString> PdfStructure::keys() const
{
    QSet<QString> out;
    // Walks arrays and objects to any depth and collects the keys that begin with '/', which are
    // PDF names; the top level's "obj:" keys are not among them.
    std::function<void(const QJsonValue &)> walk = [&](const QJsonValue &v) {
        if (v.isArray())
            for (const QJsonValue &item : v.toArray()) walk(item);
        if (!v.isObject()) return;
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (it.key().startsWith('/')) out << it.key();
            walk(it.value());
        }
    };
    walk(objects);
    return out;
}

QStringList PdfStructure::fonts() const
{
    QStringList out;
    // Each font reference is kept once, in the order of the first page that uses it.
    for (const QJsonValue &page : json["pages"].toArray())
        for (const QJsonValue &font : dict(dict(dict(page.toObject()["object"])["/Resources"])["/Font"]))
            if (!out.contains(font.toString())) out << font.toString();
    return out;
}

QMap<QString, QString> PdfStructure::xmp() const
{
    QMap<QString, QString> out;
    // Parses the catalog's metadata stream; `open` holds the path of elements around the current
    // text.
    QXmlStreamReader r(data(catalog()["/Metadata"]));
    QStringList open;
    while (!r.atEnd()) {
        r.readNext();
        // Text is stored under its own element, except inside rdf:li, where it goes under the
        // element three levels up: for dc:title, rdf:Alt, rdf:li it is stored under "dc:title". A
        // later text with the same key replaces an earlier one.
        if (r.isStartElement()) open << r.qualifiedName().toString();
        else if (r.isEndElement()) open.removeLast();
        else if (r.isCharacters() && !r.isWhitespace())
            out[open.size() >= 3 && open.last() == "rdf:li" ? open[open.size() - 3] : open.last()] = r.text().toString();
    }
    return out;
}

// qpdf's JSON strings carry a two-character prefix such as "u:", which is dropped here.
QString jsonText(const QJsonValue &v) { return v.toString().mid(2); }

QString xmpDate(const QString &pdfDate)
{
    // A full PDF date with an offset becomes ISO 8601: the digits split into year, month, day,
    // hour, minute and second, and the quotes of the offset become a colon. Anything else comes
    // back in parentheses.
    static const QRegularExpression form("^D:(\\d{4})(\\d\\d)(\\d\\d)(\\d\\d)(\\d\\d)(\\d\\d)([+-]\\d\\d)'(\\d\\d)'$");
    const QRegularExpressionMatch m = form.match(pdfDate);
    return m.hasMatch() ? QString("%1-%2-%3T%4:%5:%6%7:%8").arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4), m.captured(5),
                                                                 m.captured(6), m.captured(7), m.captured(8))
                        : QString("(%1)").arg(pdfDate);
}

bool hasUnicodeCmap(const QByteArray &font)
{
    // Big-endian readers that give 0 outside the data, so a short or odd font ends the loops and
    // nothing past its end is read.
    auto u16 = [&](qsizetype at) { return at >= 0 && at + 2 <= font.size() ? qFromBigEndian<quint16>(font.constData() + at) : 0; };
    auto u32 = [&](qsizetype at) { return at >= 0 && at + 4 <= font.size() ? qFromBigEndian<quint32>(font.constData() + at) : 0u; };
    // OpenType layout: the table count sits at offset 4, and 16-byte table records start at 12,
    // each with its tag first and the table's offset at +8. In cmap the subtable count is at +2
    // and 8-byte encoding records follow from +4; platform 3, encoding 1 is Windows Unicode BMP.
    for (int i = 0; i < u16(4); ++i) {
        const qsizetype entry = 12 + 16 * i;
        if (font.mid(entry, 4) != "cmap") continue;
        const qsizetype cmap = u32(entry + 8);
        for (int k = 0; k < u16(cmap + 2); ++k)
            if (u16(cmap + 4 + 8 * k) == 3 && u16(cmap + 6 + 8 * k) == 1) return true;
    }
    return false;
}

QStringList contentTokens(const QByteArray &content)
{
    QByteArray outside;
    int depth = 0;
    // Text inside literal strings is dropped, with nested parentheses counted and a backslash
    // skipping the next character, so only what lies outside strings is split into tokens.
    for (qsizetype i = 0; i < content.size(); ++i) {
        const char c = content[i];
        if (depth && c == '\\') ++i;
        else if (c == '(') ++depth;
        else if (c == ')' && depth) --depth;
        else if (!depth) outside += c;
    }
    // Whitespace, brackets, angle brackets and slashes all split, so names and the digits of hex
    // strings stay as bare tokens.
    return QString::fromLatin1(outside).split(QRegularExpression("[\\s\\[\\]<>/]+"), Qt::SkipEmptyParts);
}

QString wordsAt(const QString &file, int page, double top)
{
    QProcess p;
    p.start("pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page), file, "-"});
    p.waitForFinished(30000);
    // pdftotext -bbox writes each word with its box; a word is kept when its yMin lies within 1 of
    // `top`, and the kept words are joined in the order pdftotext lists them.
    static const QRegularExpression word("<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\"[^>]*>([^<]*)</word>");
    QStringList out;
    for (const QRegularExpressionMatch &m : word.globalMatch(QString::fromUtf8(p.readAllStandardOutput())))
        if (qAbs(m.captured(1).toDouble() - top) < 1) out << m.captured(2);
    return out.join(' ');
}
