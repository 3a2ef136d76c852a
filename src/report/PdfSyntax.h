// The pieces of PDF syntax the device and the file share: numbers, text strings, names, compressed
// streams, and the fonts' encoding (WinAnsi, Windows Latin-1).
#pragma once

#include <QByteArray>
#include <QString>
#include <zlib.h>

namespace report::pdf {

// Appends a number as PDF writes it: at most three decimals, no trailing zeros.
void appendNumber(QByteArray &out, double v);
// The same for a number given in thousandths.
void appendThousandths(QByteArray &out, qint64 thousandths);
inline qint64 thousandths(double v) { return std::llround(v * 1000); }
QByteArray number(double v);

// A text string (document information, bookmarks): UTF-16 big-endian with its byte order mark, in hex.
QByteArray textString(const QString &text);
// A byte string in hex.
QByteArray hexString(const QByteArray &bytes);

// A zlib stream set up once and reset for each text it compresses: setting one up costs more than
// compressing a page.
class Deflater
{
public:
    explicit Deflater(int level);
    ~Deflater();
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;
    QByteArray operator()(const QByteArray &data);

private:
    z_stream m_stream{};
};

// A character in WinAnsi (Windows Latin-1: Latin-1 and the 27 characters Windows puts at
// 0x80-0x9F); 0 when it has none.
unsigned char winAnsiCode(char16_t u);
// The character of a WinAnsi code; 0 for the five codes WinAnsi leaves undefined.
char16_t winAnsiCharacter(unsigned char code);

} // namespace report::pdf
