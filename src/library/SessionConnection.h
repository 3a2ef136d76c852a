// A connection opened as the library opens its main connection: a driver, the credentials,
// "DEFAULT COMPANY", and the session set-up (role, NLS parameters, company) after every connect.
// The tools, the tests and the benchmarks open their connections here.
#pragma once

#include "db/Connection.h"
#include "session/SessionSetUp.h"

#include <memory>

namespace library {

struct SessionCredentials
{
    QString database;
    QString userName;
    QString password;
    QString company; // "DEFAULT COMPANY"; empty: no such parameter
    session::RoleSetting role;
};

// Stores database, user name, password and "DEFAULT COMPANY" (removed when empty) in a connection.
void applyCredentials(db::Connection &connection, const SessionCredentials &credentials);

// A closed connection; it connects at its first statement or open().
std::unique_ptr<db::Connection> sessionConnection(std::shared_ptr<db::Driver> driver, const SessionCredentials &credentials);

} // namespace library
