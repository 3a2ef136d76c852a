// Numbers held in QVariants: which values are numbers, and their plain decimal text (whole numbers as
// they are, others with up to 15 significant digits and the decimal point given). The data layer
// writes them with the locale's decimal point; the printed report with the comma.
#pragma once

#include <QString>
#include <QVariant>

namespace text {

bool isNumber(const QVariant &v);
// A number that is not whole by its type (float, double).
bool isFloating(const QVariant &v);
QString plainNumber(const QVariant &v, const QString &decimalPoint);

} // namespace text
