// The session set-up: role, NLS parameters, company.
#include "SessionSetUp.h"

#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"

#include <QLocale>

namespace session {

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
    bool ok = false;
    const double company = QLocale().toDouble(connection.param(QStringLiteral("DEFAULT COMPANY")), &ok);
    setCompany(connection, ok ? company : 0);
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
