// PDF numbers, strings, compressed streams and the WinAnsi encoding.
#include "PdfSyntax.h"

#include <charconv>
#include <new>

namespace report::pdf {

namespace {

// The characters Windows puts at 0x80-0x9F; 0 where it puts none.
constexpr char16_t kHigh[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

} // namespace

// The integer part comes from thousandths / 1000, which truncates toward zero, and the fraction
// from the remainder's magnitude. For example, 12340 writes "12" and then ".34", and -1500 writes
// "-1" and then ".5".
void appendThousandths(QByteArray &out, qint64 thousandths)
{
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, thousandths / 1000);
    Q_UNUSED(ec);
    const qint64 fraction = std::abs(thousandths % 1000);
    // From -999 to -1 the quotient is 0 and to_chars writes no sign, so it is added here: -500
    // becomes "-0.5".
    if (thousandths < 0 && thousandths > -1000) out += '-';
    out.append(buffer, end - buffer);
    if (fraction) {
        char digits[4] = {'.', char('0' + fraction / 100), char('0' + fraction / 10 % 10), char('0' + fraction % 10)};
        // The fraction is nonzero, so at least one digit is not '0' and the trimming stops before
        // reaching the '.'.
        int n = 4;
        while (digits[n - 1] == '0') --n;
        out.append(digits, n);
    }
}

// Rounding to thousandths happens first, so 0.0004 writes "0" and 1.9996 writes "2".
void appendNumber(QByteArray &out, double v) { appendThousandths(out, thousandths(v)); }

QByteArray number(double v)
{
    QByteArray out;
    appendNumber(out, v);
    return out;
}

QByteArray textString(const QString &text)
{
    QByteArray out = "<FEFF";
    // Each UTF-16 code unit becomes four uppercase hex digits ('é' becomes "00E9"). A character
    // outside the BMP comes out as its two surrogate units.
    for (QChar c : text) out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + '>';
}

QByteArray hexString(const QByteArray &bytes) { return '<' + bytes.toHex().toUpper() + '>'; }

Deflater::Deflater(int level)
{
    // A stream that cannot be set up is reported as an allocation failure.
    if (deflateInit(&m_stream, level) != Z_OK) throw std::bad_alloc();
}

Deflater::~Deflater() { deflateEnd(&m_stream); }

QByteArray Deflater::operator()(const QByteArray &data)
{
    // Resetting keeps the stream's allocated state, so no setup is repeated for each text.
    deflateReset(&m_stream);
    // deflateBound is the worst-case output size for this input, so one Z_FINISH call has room to
    // finish the stream.
    QByteArray out(qsizetype(deflateBound(&m_stream, uLong(data.size()))), Qt::Uninitialized);
    m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    m_stream.avail_in = uInt(data.size());
    m_stream.next_out = reinterpret_cast<Bytef *>(out.data());
    m_stream.avail_out = uInt(out.size());
    // With the whole input and a worst-case buffer, anything other than Z_STREAM_END is treated as
    // a failure.
    if (deflate(&m_stream, Z_FINISH) != Z_STREAM_END) throw std::bad_alloc();
    // total_out counts only this text, because the reset zeroed it.
    out.truncate(qsizetype(m_stream.total_out));
    out.squeeze(); // pages wait for the file in memory: no room kept for the worst case
    return out;
}

unsigned char winAnsiCode(char16_t u)
{
    // ASCII and 0xA0-0xFF have the same code in WinAnsi as in Unicode.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return (unsigned char)u;
    // The zero entries of kHigh never match, because u = 0 has already returned on the line above.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u) return (unsigned char)(0x80 + i);
    return 0;
}

// Only 0x80-0x9F differ from Latin-1, so only they go through the table. The table's undefined
// slots give 0.
char16_t winAnsiCharacter(unsigned char code) { return code >= 0x80 && code < 0xA0 ? kHigh[code - 0x80] : code; }

} // namespace report::pdf
