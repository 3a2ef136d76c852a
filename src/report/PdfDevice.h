// PDF output for QPainter, written directly: pages are drawn on a PdfPageDevice, which records each
// page's content stream (compressed), the pictures it draws and the characters it shows in each
// font; PdfFile puts recorded pages together into a file. Pages can be recorded on several threads
// and assembled on one.
// Texts are shown in the fonts they were laid out in, embedded by the file, in the WinAnsi encoding
// (Windows Latin-1), one string per text run and one text object for a page's texts; a character
// outside WinAnsi, or one the font has no glyph for, prints as '?'. Rectangles of one style in a
// row are one path that paints the same picture as drawing them one by one; lines, paths and
// pictures are drawn as PDF graphics.
#pragma once

#include "PdfFont.h"

#include <QPaintDevice>
#include <QSizeF>
#include <memory>
#include <vector>

namespace report {

class PdfEngine;

struct PdfImage
{
    QByteArray dictionary; // without /Length and /Filter
    QByteArray data;       // deflated
};

// A font a page uses, and the codes it shows in it.
struct PdfFontUse
{
    QFont font;
    pdf::CodeSet codes;
};

struct PdfPage
{
    QByteArray content;              // deflated content stream
    std::vector<PdfImage> images;    // named /Im0, /Im1, ... in the content
    std::vector<PdfFontUse> fonts;   // named /F1, /F2, ... in the content
};

class PdfPageDevice : public QPaintDevice
{
public:
    // The page size in millimetres; the device's unit is the PDF point (72 per inch).
    explicit PdfPageDevice(const QSizeF &pageSizeMm);
    ~PdfPageDevice() override;

    QPaintEngine *paintEngine() const override;
    // The page drawn since the last call; the device is then blank again.
    PdfPage takePage();
    QSizeF pointSize() const { return m_pointSize; }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSizeF m_pointSize;
    std::unique_ptr<PdfEngine> m_engine;
};

} // namespace report
