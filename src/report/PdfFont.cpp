// Font subsets with HarfBuzz.
#include "PdfFont.h"

#include "PdfSyntax.h"

#include <QCryptographicHash>
#include <QRawFont>
#include <QtEndian>
#include <hb-ot.h>
#include <hb-subset.h>
#include <memory>
#include <stdexcept>

namespace report::pdf {

namespace {

// Lets std::unique_ptr release each HarfBuzz object with its matching destroy function.
template <class T, void (*destroy)(T *)> struct Deleter
{
    // Called by unique_ptr only for non-null pointers.
    void operator()(T *p) const { destroy(p); }
};
using Blob = std::unique_ptr<hb_blob_t, Deleter<hb_blob_t, hb_blob_destroy>>;
using Face = std::unique_ptr<hb_face_t, Deleter<hb_face_t, hb_face_destroy>>;
using Font = std::unique_ptr<hb_font_t, Deleter<hb_font_t, hb_font_destroy>>;
using Input = std::unique_ptr<hb_subset_input_t, Deleter<hb_subset_input_t, hb_subset_input_destroy>>;

// The tables a TrueType font program in a PDF file needs, and the name table for its PostScript name.
constexpr const char *kTables[] = {"cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "OS/2", "post"};

// HarfBuzz tags are four characters long. "OS/2" and the others in kTables are all exactly four.
hb_tag_t tag(const char *name) { return hb_tag_from_string(name, 4); }

// A big-endian field of a table; 0 when the table is too short.
template <class T> T field(const QByteArray &table, int offset)
{
    // The field is read only when all sizeof(T) bytes lie inside the table. A truncated post
    // table, for example, gives 0 instead of reading past the end.
    return offset + int(sizeof(T)) <= table.size() ? qFromBigEndian<T>(table.constData() + offset) : T(0);
}

// The font rebuilt from its tables, as Qt's font engine holds it.
Face wholeFace(const QRawFont &raw)
{
    // The builder face collects tables and serialises them into one font file when its blob is
    // requested below.
    Face builder(hb_face_builder_create());
    for (const char *name : kTables) {
        const QByteArray table = raw.fontTable(name);
        if (table.isEmpty()) continue;
        // HB_MEMORY_MODE_DUPLICATE makes HarfBuzz copy the bytes, so the QByteArray may go away at
        // the end of the iteration. Tables the engine lacks are simply left out.
        Blob blob(hb_blob_create(table.constData(), uint(table.size()), HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr));
        hb_face_builder_add_table(builder.get(), tag(name), blob.get());
    }
    Blob whole(hb_face_reference_blob(builder.get()));
    // hb_face_create takes its own reference to the blob, so releasing `whole` on return leaves
    // the face valid.
    return Face(hb_face_create(whole.get(), 0));
}

QByteArray postScriptName(hb_face_t *face, const QRawFont &raw)
{
    char buffer[128] = {};
    unsigned size = sizeof buffer;
    // size goes in as the buffer's capacity. If the font has no name ID 6, the zeroed buffer stays
    // empty and the fallback below applies.
    hb_ot_name_get_utf8(face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size, buffer);
    QByteArray name(buffer);
    // For example, family "Liberation Sans" with style "Bold" becomes "LiberationSans-Bold" after
    // the filter below removes the space.
    if (name.isEmpty()) name = (raw.familyName() + u'-' + raw.styleName()).toLatin1();
    // A PDF name of plain characters.
    name.removeIf([](char c) { return !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'); });
    // An all-invalid name becomes "Font", and the result is kept to at most 100 bytes.
    return name.isEmpty() ? QByteArray("Font") : name.left(100);
}

QByteArray toUnicodeMap(const CodeSet &codes)
{
    QByteArray entries;
    int count = 0;
    // The codespace is one byte, 00 to FF, matching the simple font's single-byte codes.
    QByteArray out = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
    auto flush = [&] {
        if (!count) return;
        out += QByteArray::number(count) + " beginbfchar\n" + entries + "endbfchar\n";
        entries.clear();
        count = 0;
    };
    // Codes are visited in ascending order, so the map lists them sorted.
    for (int code = 0; code < 256; ++code) {
        if (!codes[size_t(code)]) continue;
        // Code 0x41 becomes "<41> <XXXX>", where XXXX is winAnsiCharacter's value in four
        // uppercase hex digits.
        entries += '<' + QByteArray::number(code, 16).rightJustified(2, '0').toUpper() + "> <"
                 + QByteArray::number(winAnsiCharacter((unsigned char)code), 16).rightJustified(4, '0').toUpper() + ">\n";
        // Entries go out in blocks of at most 100, the limit for one beginbfchar section. For
        // example, 230 codes give blocks of 100, 100 and 30.
        if (++count == 100) flush();
    }
    flush();
    return out + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

} // namespace

QString fontKey(const QFont &font)
{
    // Size is left out on purpose, so a 9 pt and a 12 pt use of one face share an embedded subset.
    // The key is the family, '/', the weight number, then 'i' or 'n'.
    return font.family() + u'/' + QString::number(font.weight()) + (font.italic() ? u'i' : u'n');
}

CodeSet drawableCodes(const QFont &font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    CodeSet codes;
    // The loop starts at 0x20, so control codes below it never enter the set. 0x7F and codes for
    // which winAnsiCharacter returns 0 are skipped as well.
    for (int code = 0x20; code < 256; ++code) {
        const char16_t c = winAnsiCharacter((unsigned char)code);
        if (c && code != 0x7F && raw.supportsCharacter(QChar(c))) codes.set(size_t(code));
    }
    return codes;
}

EmbeddedFont embedFont(const QFont &qfont, const CodeSet &codes)
{
    const QRawFont raw = QRawFont::fromFont(qfont);
    const QByteArray head = raw.fontTable("head"), post = raw.fontTable("post"), os2 = raw.fontTable("OS/2");
    // The glyf table marks TrueType outlines. The head check makes sure the bounding box fields at
    // offsets 36 to 42 can be read.
    if (raw.fontTable("glyf").isEmpty() || head.size() < 54)
        throw std::runtime_error(QStringLiteral("A fonte %1 %2 não é TrueType e não pode ser incorporada ao PDF.")
                                     .arg(raw.familyName(), raw.styleName()).toStdString());
    const Face face = wholeFace(raw);
    const Font font(hb_font_create(face.get()));
    const double upem = hb_face_get_upem(face.get());
    // Converts font units to thousandths of the size. With 2048 units per em, an advance of 1139
    // gives qRound(556.15) = 556.
    auto thousandthsOf = [&](double units) { return qRound(units * 1000 / upem); };

    EmbeddedFont out;
    // The subset's tag comes from what it holds, so the same pages give the same name.
    const QByteArray name = postScriptName(face.get(), raw);
    QByteArray used;
    for (int code = 0; code < 256; ++code) used += codes[size_t(code)] ? '1' : '0';
    const QByteArray digest = QCryptographicHash::hash(name + used, QCryptographicHash::Sha256);
    QByteArray prefix;
    // Each of the first six digest bytes, taken mod 26, picks one capital letter of the tag.
    for (int i = 0; i < 6; ++i) prefix += char('A' + quint8(digest[i]) % 26);
    out.baseFont = prefix + '+' + name;

    Input input(hb_subset_input_create_or_fail());
    if (!input) throw std::bad_alloc();
    hb_set_t *unicodes = hb_subset_input_unicode_set(input.get());
    // firstChar starts past every code so std::min finds the lowest one. An empty set would leave
    // it at 256, but writeFonts never embeds a font with no codes.
    out.firstChar = 256;
    QByteArray widths = "[";
    for (int code = 0; code < 256; ++code) {
        if (!codes[size_t(code)]) continue;
        hb_set_add(unicodes, winAnsiCharacter((unsigned char)code));
        out.firstChar = std::min(out.firstChar, code);
        out.lastChar = code;
    }
    // Every code from firstChar to lastChar needs a width. A code not in the set, or one with no
    // nominal glyph, gets 0.
    for (int code = out.firstChar; code <= out.lastChar; ++code) {
        hb_codepoint_t glyph = 0;
        const bool shown = codes[size_t(code)] && hb_font_get_nominal_glyph(font.get(), winAnsiCharacter((unsigned char)code), &glyph);
        widths += QByteArray::number(shown ? thousandthsOf(hb_font_get_glyph_h_advance(font.get(), glyph)) : 0);
        widths += code < out.lastChar ? " " : "]";
    }
    out.widths = widths;
    // The subset keeps only the glyphs for the added Unicode values. Hinting instructions are
    // dropped.
    hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_NO_HINTING);
    // The name table was only needed to read the PostScript name above, so the program goes out
    // without it.
    hb_set_add(hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG), tag("name"));
    const Face subset(hb_subset_or_fail(face.get(), input.get()));
    if (!subset) throw std::runtime_error("O subconjunto da fonte " + name.toStdString() + " não pôde ser feito.");
    const Blob program(hb_face_reference_blob(subset.get()));
    unsigned length = 0;
    const char *data = hb_blob_get_data(program.get(), &length);
    out.program = QByteArray(data, qsizetype(length));

    hb_position_t ascent = 0, descent = 0, capHeight = 0;
    hb_ot_metrics_get_position(font.get(), HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &ascent);
    hb_ot_metrics_get_position(font.get(), HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &descent);
    // Fonts with no cap height metric use the ascender instead.
    if (!hb_ot_metrics_get_position(font.get(), HB_OT_METRICS_TAG_CAP_HEIGHT, &capHeight)) capHeight = ascent;
    // The post table's italic angle is a 16.16 fixed number: a signed integer part at offset 4 and
    // a fraction at 6. So -12 and 0x8000 give -11.5.
    const double italicAngle = field<qint16>(post, 4) + field<quint16>(post, 6) / 65536.0;
    // The OS/2 weight class sits at offset 4. Without that table, Qt's weight picks 700 or 400.
    const int weight = os2.size() >= 6 ? field<quint16>(os2, 4) : (raw.weight() >= QFont::Bold ? 700 : 400);
    // post offset 12 is isFixedPitch, where any non-zero value means monospaced.
    const int flags = 32 | (italicAngle != 0 ? 64 : 0) | (field<quint32>(post, 12) ? 1 : 0); // nonsymbolic, italic, fixed pitch
    // head offsets 36 to 42 hold xMin, yMin, xMax and yMax. StemV is estimated from the weight:
    // 400 gives 10 + 77000/900 = 95, and 700 gives 168.
    out.descriptor = "/Type /FontDescriptor /FontName /" + out.baseFont + " /Flags " + QByteArray::number(flags) + " /FontBBox ["
                   + QByteArray::number(thousandthsOf(field<qint16>(head, 36))) + ' ' + QByteArray::number(thousandthsOf(field<qint16>(head, 38)))
                   + ' ' + QByteArray::number(thousandthsOf(field<qint16>(head, 40))) + ' '
                   + QByteArray::number(thousandthsOf(field<qint16>(head, 42))) + "] /ItalicAngle " + number(italicAngle) + " /Ascent "
                   + QByteArray::number(thousandthsOf(ascent)) + " /Descent " + QByteArray::number(thousandthsOf(descent)) + " /CapHeight "
                   + QByteArray::number(thousandthsOf(capHeight)) + " /StemV " + QByteArray::number(10 + 220 * std::max(0, weight - 50) / 900);
    out.toUnicode = toUnicodeMap(codes);
    return out;
}

} // namespace report::pdf
