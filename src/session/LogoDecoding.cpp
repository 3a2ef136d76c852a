// Logo decoding with the bitmap's declared sizes checked first.
#include "LogoDecoding.h"

#include <QtEndian>
#include <cstdlib>

namespace session {

namespace {

quint32 u32(const QByteArray &b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 u16(const QByteArray &b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

bool hasGraphicHeader(const QByteArray &value)
{
    return value.size() >= 8 && u16(value, 0) == 1 && u16(value, 2) == 0x0100 && u32(value, 4) == quint32(value.size() - 8);
}

// Whether run-length pixel data (8 or 4 bits a pixel) paints every pixel of the picture: each row
// filled before its end-of-line code, the last one before the data ends. The decoder leaves a pixel
// that no code paints as the memory happened to hold, so data cut short, a jump (delta) or a row or
// bitmap ended early would give another picture at each decoding.
bool paintsEveryPixel(const QByteArray &codes, quint64 width, quint64 height, quint64 bits)
{
    const auto byte = [&](qsizetype at) { return quint8(codes[at]); };
    quint64 x = 0, y = 0;
    qsizetype at = 0;
    while (y < height) {
        if (y + 1 == height && x == width) return true; // the last row is full: the rest is not read
        if (at + 2 > codes.size()) return false;
        const quint64 count = byte(at), code = byte(at + 1);
        at += 2;
        if (count > 0) { // a run of one colour (or, at 4 bits, of two alternating ones)
            if (x + count > width) return false;
            x += count;
        } else if (code == 0) { // end of line
            if (x != width) return false;
            x = 0;
            ++y;
        } else if (code == 1 || code == 2) { // end of bitmap before the last row is full; a jump
            return false;
        } else { // absolute run: `code` pixels, their bytes padded to an even count
            const qsizetype bytes = qsizetype(bits == 8 ? code : (code + 1) / 2);
            if (x + code > width || at + bytes + (bytes & 1) > codes.size()) return false;
            x += code;
            at += bytes + (bytes & 1);
        }
    }
    return true;
}

// Whether a BMP holds every byte its headers declare: the info header and the pixel data.
bool complete(const QByteArray &bmp)
{
    constexpr int kFileHeader = 14;
    if (bmp.size() < kFileHeader + 4 || bmp[0] != 'B' || bmp[1] != 'M') return false;
    const quint64 pixelsAt = u32(bmp, 10);
    const quint64 infoSize = u32(bmp, 14);
    if (quint64(bmp.size()) < kFileHeader + infoSize) return false;
    // Only the info headers every reader knows (the OS/2 core header, Windows' and OS/2's own, and
    // Windows' v4 and v5), whose first fields are laid out alike.
    if (infoSize != 12 && infoSize != 40 && infoSize != 64 && infoSize != 108 && infoSize != 124) return false;
    quint64 width = 0, height = 0, bits = 0, compression = 0, imageSize = 0;
    if (infoSize == 12) {
        width = u16(bmp, 18);
        height = u16(bmp, 20);
        bits = u16(bmp, 24);
    } else {
        width = quint64(std::abs(qint64(qint32(u32(bmp, 18)))));
        height = quint64(std::abs(qint64(qint32(u32(bmp, 22)))));
        bits = u16(bmp, 28);
        compression = u32(bmp, 30);
        imageSize = u32(bmp, 34);
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    constexpr quint64 kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;
    if (compression == kRle8 || compression == kRle4) {
        // Run-length data is stored bottom-up only, and its bits per pixel are those of its kind.
        if (bits != (compression == kRle8 ? 8 : 4) || qint32(u32(bmp, 22)) < 0 || pixelsAt > quint64(bmp.size())) return false;
        return paintsEveryPixel(bmp.mid(int(pixelsAt)), width, height, bits);
    }
    quint64 pixels = imageSize;
    if (compression == kRgb || compression == kBitFields) {
        // width < 2^31 and bits <= 32: the row fits; rows times height may not.
        const quint64 row = (width * bits + 31) / 32 * 4;
        if (__builtin_mul_overflow(row, height, &pixels)) return false;
    }
    return quint64(bmp.size()) >= pixelsAt + pixels;
}

// Whether every pixel of a palette picture names a colour of its palette (a palette cut short by
// the pixel data's offset leaves pixels naming colours that are not there).
bool coloursExist(const QImage &image)
{
    if (image.format() != QImage::Format_Indexed8) return true;
    const int colours = int(image.colorCount());
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if (line[x] >= colours) return false;
    }
    return true;
}

} // namespace

QImage decodeLogo(const QByteArray &value)
{
    const QByteArray bmp = hasGraphicHeader(value) ? value.mid(8) : value;
    if (!complete(bmp)) return {};
    const QImage image = QImage::fromData(bmp, "BMP");
    return coloursExist(image) ? image : QImage();
}

} // namespace session
