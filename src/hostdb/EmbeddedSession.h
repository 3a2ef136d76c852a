// A session of the embedded driver: a SQLite handle of its own on the host file, set up as a host
// session, running the library's statements straight through SQLite's API.
#pragma once

#include "HostSession.h"
#include "db/Driver.h"

namespace hostdb {

class EmbeddedSession : public db::Session
{
public:
    // Takes ownership of an open handle whose user has been authenticated (also when it throws).
    EmbeddedSession(sqlite3 *handle, const QString &user);
    ~EmbeddedSession() override;

    db::Result execute(const QString &sql, const db::ParamMap &params) override;
    qint64 executeBatch(const QString &sql, const QVector<db::ParamMap> &rows) override;

private:
    sqlite3_stmt *prepare(const QString &sql);
    void bindParams(sqlite3_stmt *stmt, const db::ParamMap &params);
    [[noreturn]] void fail();
    void run(const char *sql);

    std::unique_ptr<HostSession> m_host;
    sqlite3 *m_db;
};

} // namespace hostdb
