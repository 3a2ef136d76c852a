// Loading the report's statements.
#include "Statements.h"

#include "db/Error.h"
#include "db/Value.h"

#include <QFile>
#include <QRegularExpression>

namespace ph_register {

// Loads the statement from the embedded resource sql/<name>.sql, with surrounding whitespace
// trimmed. A name without such a resource throws db::Error carrying the name.
QString statement(const QString &name)
{
    QFile f(QStringLiteral(":/ph_register/sql/%1.sql").arg(name));
    if (!f.open(QIODevice::ReadOnly)) throw db::Error(QStringLiteral("Comando %1 não encontrado na biblioteca.").arg(name));
    return QString::fromUtf8(f.readAll()).trimmed();
}

// Every match is replaced, and the word boundary keeps a longer parameter name from matching. For
// example, parameter "camara" with values {"5","7"} turns "ID = :CAMARA" into "ID IN (5,7)".
void replaceCondition(QString &sql, const QString &parameter, const QStringList &values)
{
    sql.replace(QRegularExpression(QStringLiteral(" = :%1\\b").arg(parameter), QRegularExpression::CaseInsensitiveOption),
                QStringLiteral(" IN (%1)").arg(values.join(u',')));
}

// Both placeholders are replaced wherever they occur, after the statement is loaded by name.
QString lookupStatement(const QString &name, qint64 company, const QDate &date)
{
    return statement(name)
        .replace(QLatin1String("{CODIGO_EMPRESA}"), QString::number(company))
        .replace(QLatin1String("{DATA_ABATE}"), date.toString(db::shortDateFormat()));
}

} // namespace ph_register
