// The report's statements: one file each under sql/, in the Oracle SQL the plant's database runs,
// embedded as resources and loaded by name. They reach the server unchanged through Qt's Oracle
// driver, with their parameters bound by name; only the embedded stand-in rewrites them, into SQLite,
// behind its own driver.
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
