// A table as CSV text that a spreadsheet set up for Brazil opens without an import dialog: UTF-8
// with a byte-order mark, ';' between fields, CR LF between rows, numbers with a decimal comma and
// their decimals, dates as dd/mm/yyyy (with hh:mm:ss when they have a time). The header row comes
// first, then the rows; the caption lines above a table are not written. A text that a spreadsheet
// would take for a formula (it begins with '=', '+', '-' or '@') is written after an apostrophe, so
// it opens as text, never as a formula.
#pragma once

#include "Table.h"

#include <QByteArray>

namespace sheets {

QByteArray csv(const Table &table);

} // namespace sheets
