// How values cross between the library's types and a host file: a bound parameter as the value
// stored for it (dates as stored text, an empty text as null, as Oracle has no empty text), and the
// shape of a result column from its declared Oracle type or, for a computed column, from its values.
#pragma once

#include "db/Driver.h"

namespace hostdb {

QVariant storedValue(const db::BoundValue &value);

// decl: the column's declared type, or null for a computed column (then its values decide).
db::ColumnShape columnShape(const char *decl, const QVector<QVector<QVariant>> &rows, int column);

} // namespace hostdb
