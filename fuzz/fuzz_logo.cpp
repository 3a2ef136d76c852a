// Company logos on any bytes: a logo decodes to a whole picture or to nothing. A picture has the
// size its header declares and only colours its palette has, is the same with or without the 8-byte
// graphic header, and a logo cut short of its pixel data never gives one.
#include "FuzzCheck.h"
#include "session/LogoDecoding.h"

#include <QGuiApplication>
#include <QtEndian>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv);
    return 0;
}

namespace {

int checkPicture(const QImage &picture, const QByteArray &bmp)
{
    if (picture.format() == QImage::Format_Indexed8)
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                FUZZ_CHECK(picture.pixelIndex(x, y) < picture.colorCount(), "a pixel names a colour the palette lacks");
    const quint32 infoSize = qFromLittleEndian<quint32>(bmp.constData() + 14);
    const int width = infoSize == 12 ? qFromLittleEndian<quint16>(bmp.constData() + 18)
                                     : std::abs(qFromLittleEndian<qint32>(bmp.constData() + 18));
    const int height = infoSize == 12 ? qFromLittleEndian<quint16>(bmp.constData() + 20)
                                      : std::abs(qFromLittleEndian<qint32>(bmp.constData() + 22));
    FUZZ_CHECK(picture.width() == width && picture.height() == height,
               QString("%1x%2 declared, %3x%4 decoded").arg(width).arg(height).arg(picture.width()).arg(picture.height()));
    // Without its last byte of pixel data: nothing. The pixel data of an uncompressed bitmap ends
    // where its offset and its rows say.
    const quint32 compression = infoSize >= 40 ? qFromLittleEndian<quint32>(bmp.constData() + 30) : 0;
    const quint32 bits = infoSize == 12 ? qFromLittleEndian<quint16>(bmp.constData() + 24) : qFromLittleEndian<quint16>(bmp.constData() + 28);
    if (compression == 0) {
        const qint64 end = qint64(qFromLittleEndian<quint32>(bmp.constData() + 10)) + (qint64(width) * bits + 31) / 32 * 4 * height;
        FUZZ_CHECK(end <= bmp.size(), "a picture from data shorter than declared");
        FUZZ_CHECK(session::decodeLogo(bmp.left(int(end) - 1)).isNull(), "a picture from a logo cut short");
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bmp(reinterpret_cast<const char *>(data), int(size));
    const QImage picture = session::decodeLogo(bmp);
    QByteArray withHeader(8, '\0');
    qToLittleEndian<quint16>(1, withHeader.data());
    qToLittleEndian<quint16>(0x0100, withHeader.data() + 2);
    qToLittleEndian<quint32>(quint32(bmp.size()), withHeader.data() + 4);
    if (bmp.startsWith("BM")) FUZZ_CHECK(session::decodeLogo(withHeader + bmp) == picture, "with the graphic header");
    if (picture.isNull()) return 0;

    // A picture: its bitmap's width and height (Windows info header or OS/2 core header), behind
    // the graphic header when there is one.
    const bool graphicHeader = bmp.size() >= 8 && qFromLittleEndian<quint16>(bmp.constData()) == 1
                            && qFromLittleEndian<quint16>(bmp.constData() + 2) == 0x0100
                            && qFromLittleEndian<quint32>(bmp.constData() + 4) == quint32(bmp.size() - 8);
    return checkPicture(picture, graphicHeader ? bmp.mid(8) : bmp);
}
