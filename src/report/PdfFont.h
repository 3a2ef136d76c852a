// A font embedded in a PDF file: the TrueType program of the very font the layout measured (read
// through Qt from the font engine, Liberation Sans for Arial here), cut down with HarfBuzz's
// subsetter to the characters the file shows, with its widths, its descriptor and a ToUnicode map,
// as a simple TrueType font in the WinAnsi encoding.
#pragma once

#include <QByteArray>
#include <QFont>
#include <bitset>

namespace report::pdf {

// Characters as WinAnsi codes.
using CodeSet = std::bitset<256>;

struct EmbeddedFont
{
    QByteArray baseFont;   // the subset's name: a tag of six capitals, '+', the PostScript name
    QByteArray program;    // the TrueType subset, uncompressed
    int firstChar = 0, lastChar = 0;
    QByteArray widths;     // the /Widths array, in thousandths of the size
    QByteArray descriptor; // the font descriptor's entries, but for /FontFile2
    QByteArray toUnicode;  // the ToUnicode CMap
};

// Fonts that are one font in a file: the same family, weight and style, whatever their size.
QString fontKey(const QFont &font);
// The codes a font draws with a glyph of its own (control characters and what it lacks have none).
CodeSet drawableCodes(const QFont &font);
// The subset of a font for the codes; throws std::runtime_error when the font is not TrueType.
EmbeddedFont embedFont(const QFont &font, const CodeSet &codes);

} // namespace report::pdf
