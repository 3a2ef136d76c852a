// The stand-in's session set-up: role, NLS parameters, company.
#include "SessionSetUp.h"

#include "SqliteDriver.h"
#include "db/Query.h"

namespace hostdb {

void setUpSession(db::Connection &connection, const QString &rolePassword, double company)
{
    // One query object runs the three statements in order on the same connection: role, NLS
    // parameters, then company.
    db::Query q(connection);
    q.setSql(QStringLiteral("SET ROLE NIVRA_USER IDENTIFIED BY \"%1\"").arg(rolePassword));
    q.execute();
    q.setSql(QStringLiteral("BEGIN NIVRA.SET_NLS_PARAMETERS; END;"));
    q.execute();
    q.setSql(QStringLiteral("BEGIN NIVRA.PKG_NIVRA.SET_EMPRESA(:empresa); END;"));
    // The name matches the :empresa placeholder in the block above.
    q.bindFloat(QStringLiteral("empresa"), company);
    q.execute();
}

std::unique_ptr<db::Connection> openPreparedConnection(const QString &file, const Credentials &credentials, double company)
{
    auto connection = std::make_unique<db::Connection>(std::make_shared<SqliteDriver>());
    connection->setDatabase(file);
    connection->setUserName(credentials.user);
    connection->setPassword(credentials.password);
    const QString rolePassword = credentials.rolePassword;
    // The lambda holds its own copies of the role password and the company, so the callback does
    // not depend on credentials after this returns; it runs after every connect.
    connection->setAfterConnect([rolePassword, company](db::Connection &c) { setUpSession(c, rolePassword, company); });
    return connection;
}

} // namespace hostdb
