// The session set-up: role, NLS parameters, company.
#include "SessionSetUp.h"

#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"

namespace session {

namespace {
// The company a "DEFAULT COMPANY" text names: decimal digits with an optional sign, blanks around
// them allowed. Any other text gives 0: separators ("1,000", "2,5"), exponents, "nan", "inf".
double companyNumber(const QString &text)
{
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok, 10);
    return ok ? double(number) : 0;
}
} // namespace

QString setRoleStatement(const QString &password)
{
    QString quoted = password;
    quoted.replace(u'"', QLatin1String("\"\""));
    return QStringLiteral("SET ROLE NIVRA_USER IDENTIFIED BY \"%1\"").arg(quoted);
}

void setUpSession(db::Connection &connection, const RoleSetting &role)
{
    db::Query q(connection);
    q.setSql(setRoleStatement(role.password));
    try {
        q.execute();
    } catch (const db::Error &e) {
        if (role.absence.isEmpty()) throw;
        throw db::Error(e.message() + u'\n' + role.absence);
    }
    q.setSql(QStringLiteral("BEGIN NIVRA.SET_NLS_PARAMETERS; END;"));
    q.execute();
    setCompany(connection, companyNumber(connection.param(QStringLiteral("DEFAULT COMPANY"))));
}

void setCompany(db::Connection &connection, double company)
{
    db::Query q(connection);
    q.setSql(QStringLiteral("BEGIN NIVRA.PKG_NIVRA.SET_EMPRESA(:empresa); END;"));
    q.bindFloat(QStringLiteral("empresa"), company);
    q.execute();
}

void prepareSessions(db::Connection &connection, const RoleSetting &role)
{
    connection.setAfterConnect([role](db::Connection &c) { setUpSession(c, role); });
}

} // namespace session
