// The embedded driver: "SERVER NAME" is the path of a host database file; the user and password are
// checked against the file's accounts before a session opens.
#pragma once

#include "db/Driver.h"

struct sqlite3;

namespace hostdb {

class SqliteDriver : public db::Driver
{
public:
    QString name() const override { return QStringLiteral("embedded"); }
    std::unique_ptr<db::Session> connect(const db::ConnectParams &params) override;
};

// What every connection to a host file goes through, whoever opens the handle: the file checked
// before it is opened (ORA-12162 without a name, ORA-12154 with the reason it cannot serve), and the
// user's password checked against the file's accounts once it is (ORA-01017; ORA-12154 for a file
// that is no host database).
void checkHostFile(const QString &file);
void logOn(sqlite3 *handle, const QString &file, const QString &user, const QString &password);

} // namespace hostdb
