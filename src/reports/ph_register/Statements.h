// The report's statements: one file each under sql/, Oracle SQL as the system states it, embedded as
// resources and loaded by name. They go unchanged to an Oracle server; the embedded database
// rewrites them itself.
#pragma once

#include <QDate>
#include <QString>

namespace ph_register {

// The text of sql/<name>.sql.
QString statement(const QString &name);

// Replaces every condition " = :parameter" (letter case ignored) by " IN (values)".
void replaceCondition(QString &sql, const QString &parameter, const QStringList &values);

// A lookup statement with its company code and slaughter date written in ({CODIGO_EMPRESA},
// {DATA_ABATE}): the code as a whole number, the date in the library's short date format. No other
// text reaches the statement.
QString lookupStatement(const QString &name, qint64 company, const QDate &date);

} // namespace ph_register
