// PDF output for QPainter, written directly. Pages are drawn on a PdfPageDevice, which records each
// page's content stream (deflated at zlib's fastest level) and images; PdfFile assembles recorded
// pages, in order, into a file, written whole or not at all (a temporary file renamed at the end),
// with the document information (title, subject, keywords, producing program) in UTF-16. Pages can
// be recorded on several threads and assembled on one.
// Texts use the standard PDF fonts of the Helvetica family (metric-compatible with Arial, so the
// fixed-resolution layout holds) in WinAnsi encoding, one string per text run; characters outside
// WinAnsi print as '?'. Rectangles, lines, paths and images are drawn as PDF graphics.
#pragma once

#include "Document.h"

#include <QHash>
#include <QPaintDevice>
#include <QSaveFile>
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

struct PdfPage
{
    QByteArray content;           // deflated content stream; images are named /Im0, /Im1, ...
    std::vector<PdfImage> images;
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

class PdfFile
{
public:
    PdfFile(const QString &fileName, const QSizeF &pageSizeMm);
    bool isOpen() const { return m_file.isOpen(); }
    QString errorString() const { return m_file.errorString(); }
    void addPage(const PdfPage &page);
    // Completes the file and puts it in place; false (and no file) when it could not be written.
    bool finish(const DocumentInfo &info);

private:
    int addObject(const QByteArray &body);
    int addStream(const QByteArray &dictionary, const QByteArray &deflatedData);
    void write(const QByteArray &bytes);

    QSaveFile m_file;
    QSizeF m_pointSize;
    qint64 m_offset = 0;
    QVector<qint64> m_offsets;
    QVector<int> m_pages;
    QHash<QByteArray, int> m_images; // the object of each picture written, by its contents
};

} // namespace report
