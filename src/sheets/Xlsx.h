// Tables as an XLSX workbook (libxlsxwriter), one sheet a table in order: the caption lines at the
// top (captions bold), then the header row (bold, grey), frozen with everything above it and
// carrying an autofilter over the rows, and the rows; columns as wide as their contents. Texts are
// text cells, never formulas; numbers are numeric cells with their decimals; dates are date cells
// shown dd/mm/yyyy (with hh:mm:ss when they have a time); red cells are filled red with white text.
// The same tables and properties give the same bytes.
#pragma once

#include "Table.h"

#include <QByteArray>

namespace sheets {

struct Properties
{
    QString title;
    QString subject;
    QDateTime created; // the workbook's creation moment, as given
};

// Throws std::runtime_error when the workbook cannot be made.
QByteArray xlsx(const QList<Table> &tables, const Properties &properties);

} // namespace sheets
