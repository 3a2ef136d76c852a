// Connections prepared as the library's own.
#include "SessionConnection.h"

namespace library {

void applyCredentials(db::Connection &connection, const SessionCredentials &credentials)
{
    connection.setDatabase(credentials.database);
    connection.setUserName(credentials.userName);
    connection.setPassword(credentials.password);
    // Removing the parameter when the company is empty means a company set earlier on this
    // connection does not carry over.
    if (credentials.company.isEmpty()) connection.removeParam(QStringLiteral("DEFAULT COMPANY"));
    else connection.setParam(QStringLiteral("DEFAULT COMPANY"), credentials.company);
}

std::unique_ptr<db::Connection> sessionConnection(std::shared_ptr<db::Driver> driver, const SessionCredentials &credentials)
{
    // The credentials are stored before prepareSessions receives the role, and the connection is
    // returned unopened.
    auto connection = std::make_unique<db::Connection>(std::move(driver));
    applyCredentials(*connection, credentials);
    session::prepareSessions(*connection, credentials.role);
    return connection;
}

} // namespace library
