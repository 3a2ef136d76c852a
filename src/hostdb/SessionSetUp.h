// A connection to a host database file prepared the way the library prepares its sessions: after
// every connect it enables the role NIVRA_USER, sets the NLS parameters and the company. Used by the
// hostdb tool, tests and benchmarks to see the database as the library sees it.
#pragma once

#include "HostDatabase.h"
#include "db/Connection.h"

#include <memory>

namespace hostdb {

void setUpSession(db::Connection &connection, const QString &rolePassword, double company);

// A closed connection on the embedded driver with the credentials and the set-up above.
std::unique_ptr<db::Connection> openPreparedConnection(const QString &file, const Credentials &credentials, double company);

} // namespace hostdb
