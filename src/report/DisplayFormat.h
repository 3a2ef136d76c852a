// How data texts show their values: display formats "dd/mm/yyyy" and "dd/mm/yyyy hh:nn:ss" for
// dates and "#,0.00;-#,0.00" style masks for numbers (thousands separator '.', decimal ','); without
// a format, numbers in their plain decimal form and dates as dd/mm/yyyy (with the time when they
// have one).
#pragma once

#include <QString>
#include <QVariant>

namespace report {

QString formatValue(const QVariant &value, const QString &format, bool blankWhenZero);

} // namespace report
