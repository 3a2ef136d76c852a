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

// Whether a BMP holds every byte its headers declare: the info header and the pixel data.
bool complete(const QByteArray &bmp)
{
    constexpr int kFileHeader = 14;
    if (bmp.size() < kFileHeader + 4 || bmp[0] != 'B' || bmp[1] != 'M') return false;
    const quint64 pixelsAt = u32(bmp, 10);
    const quint64 infoSize = u32(bmp, 14);
    if (quint64(bmp.size()) < kFileHeader + infoSize) return false;
    quint64 width = 0, height = 0, bits = 0, compression = 0, imageSize = 0;
    if (infoSize == 12) {
        width = u16(bmp, 18);
        height = u16(bmp, 20);
        bits = u16(bmp, 24);
    } else if (infoSize >= 40) {
        width = quint64(std::abs(qint64(qint32(u32(bmp, 18)))));
        height = quint64(std::abs(qint64(qint32(u32(bmp, 22)))));
        bits = u16(bmp, 28);
        compression = u32(bmp, 30);
        imageSize = u32(bmp, 34);
    } else {
        return false;
    }
    constexpr quint64 kRgb = 0, kBitFields = 3;
    const quint64 pixels = compression == kRgb || compression == kBitFields ? (width * bits + 31) / 32 * 4 * height : imageSize;
    return quint64(bmp.size()) >= pixelsAt + pixels;
}

} // namespace

QImage decodeLogo(const QByteArray &value)
{
    const QByteArray bmp = hasGraphicHeader(value) ? value.mid(8) : value;
    if (!complete(bmp)) return {};
    return QImage::fromData(bmp, "BMP");
}

} // namespace session
