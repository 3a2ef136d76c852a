// Display formats of data texts: "dd/mm/yyyy", "dd/mm/yyyy hh:nn:ss" for dates and
// "#,0.00;-#,0.00" style masks for numbers (thousands separator '.', decimal ',').
#pragma once

#include <QString>
#include <QVariant>

namespace report {

QString formatValue(const QVariant &value, const QString &format, bool blankWhenZero);

} // namespace report
