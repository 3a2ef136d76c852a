// Draws a document page with QPainter on any device through one code path: a painter transform maps
// the page's millimetres onto the target rectangle. Drawing never changes the document.
#pragma once

#include "Document.h"

class QPainter;
class QPagedPaintDevice;

namespace report {

// Draws page `page` into `target` (device coordinates).
void renderPage(const Document &document, int page, QPainter &painter, const QRectF &target);

// Writes pages (first..last, 0-based, inclusive; -1 for the last page) to a paged device such as a
// QPrinter or a QPdfWriter, one device page per document page, `copies` times.
void renderToDevice(const Document &document, QPagedPaintDevice &device, int first = 0, int last = -1, int copies = 1);

} // namespace report
