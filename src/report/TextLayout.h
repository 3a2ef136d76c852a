// Text measured at one fixed resolution, whatever the device: fonts are sized in hundredths of a
// millimetre, so wrapping and page breaks come out the same on screen, printer and PDF.
#pragma once

#include "Document.h"

#include <QFont>

namespace report {

// The Qt font of a report font, sized in hundredths of a millimetre (the renderer's unit).
QFont qtFont(const Font &font);

// Lays a text into a rectangle: wraps it when asked (a word wider than the rectangle is broken
// where it ends), aligns each line and fills item.lines and item.origins. A line wider than the
// rectangle is clipped at its edges: only the words wholly inside print (the characters, when no
// word fits), where they would have printed. Returns the height (mm) the text needs.
double layoutText(TextItem &item, const QString &text, bool wordWrap);
// The width (mm) a single line of text needs.
double textWidth(const Font &font, const QString &text);

} // namespace report
