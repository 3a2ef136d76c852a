// The generated document: pages of primitives placed in millimetres (text lines already wrapped and
// positioned, rectangles, lines, images). Renderers draw it; nothing changes it once it is built.
#pragma once

#include "Style.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <variant>
#include <vector>

namespace report {

struct TextItem
{
    QRectF rect;
    QStringList lines;
    QVector<QPointF> origins; // baseline start of each line
    Font font;
    QColor color;
    Align align = Align::Left;
    bool pageCount = false; // holds the page count, filled in once the whole report is laid out
};

struct RectItem
{
    QRectF rect;
    QColor fill;
    QColor pen; // transparent: no border
    double penWidthPt = 0.75;
};

struct LineItem
{
    QPointF from, to;
    QColor color;
    double widthPt = 0.75;
};

struct ImageItem
{
    QRectF rect; // the picture's own rectangle, already centred and scaled
    QImage image;
};

using Item = std::variant<TextItem, RectItem, LineItem, ImageItem>;

struct Page
{
    std::vector<Item> items;
};

// What a document says of itself in a file: written into a PDF's document information.
struct DocumentInfo
{
    QString title;
    QString subject;
    QString keywords;
    QString creator; // the producing program
};

struct Document
{
    DocumentInfo info;
    double widthMm = 297;
    double heightMm = 210;
    std::vector<Page> pages;

    // Every text of a page, in drawing order (tests, searches).
    QStringList texts(int page) const;
};

} // namespace report
