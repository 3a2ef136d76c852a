// The set-up of every database session of the library, after each connect: the application role
// NIVRA_USER with its password, the NLS parameters, then the company the connection's parameter
// "DEFAULT COMPANY" names (a text that is not a whole number gives 0). Each
// statement runs on its own and nothing is caught: a failing step skips the ones after it. The
// session module, the hostdb tool, the tests and the benchmarks all prepare their sessions here.
#pragma once

#include <QString>

namespace db {
class Connection;
}

namespace session {

// The role password of an installation. When it came from nowhere (no settings file, no variable,
// or an empty value), `absence` says where it was looked for, and a refused role says so.
struct RoleSetting
{
    QString password;
    QString absence;
};

void setUpSession(db::Connection &connection, const RoleSetting &role);
// Makes the company the session's current one (NIVRA.PKG_NIVRA.SET_EMPRESA).
void setCompany(db::Connection &connection, double company);
// Makes setUpSession the connection's after-connect step.
void prepareSessions(db::Connection &connection, const RoleSetting &role);

// The role statement with the password as a quoted identifier: inner double quotes are doubled, so
// no password can end the quoting and change the statement.
QString setRoleStatement(const QString &password);

} // namespace session
