// One session's state on a host database handle: the session's user, role, company and NLS state,
// the authorizer that keeps the host's tables closed until the role is enabled, the session-private
// tables, Oracle's functions and the host's routines installed on the handle, and the rewriting of the
// library's Oracle statements. It does not own the handle: the embedded driver's own connection and
// any other connection to a host file (Qt's SQLite plugin) are set up the same way.
#pragma once

#include "OracleFormat.h"
#include "Rewriter.h"

#include <QHash>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace hostdb {

class HostSession
{
public:
    // Sets up an open handle whose user has been authenticated; throws db::Error.
    HostSession(sqlite3 *handle, QString user);
    // Finalises the session's own statements and takes the authorizer off; the handle stays open.
    ~HostSession();
    HostSession(const HostSession &) = delete;
    HostSession &operator=(const HostSession &) = delete;

    sqlite3 *handle() const { return m_db; }

    // Session state read and written by the host routines.
    const QString &user() const { return m_user; }
    bool roleEnabled() const { return m_roleEnabled; }
    QVariant company() const { return m_company; }
    void setCompany(const QVariant &c) { m_company = c; }
    NlsSettings &nls() { return m_nls; }
    QDateTime now() const;

    // A prepared statement over the stored tables, for the routines' own reads; cached per session
    // and exempt from the role check. Reset by the caller after use.
    sqlite3_stmt *internalStatement(const char *sql);

    // The statement as SQLite statements (cached); throws what the rewriter refuses.
    const RewrittenStatement &rewritten(const QString &sql);
    // SET ROLE ... IDENTIFIED BY: enables the role when its password is right; throws ORA-01919 or
    // ORA-01979 otherwise.
    void setRole(const RewrittenStatement &statement);
    // The Oracle error for what SQLite said of the session's last statement.
    QString oracleMessage(const QString &sqliteMessage);

    static const Rewriter &rewriter();

private:
    static int authorize(void *self, int action, const char *a, const char *b, const char *dbName, const char *trigger);
    void runInternal(const char *sql);
    void setUp();
    void finaliseStatements();

    sqlite3 *m_db;
    QString m_user;
    bool m_roleEnabled = false;
    QVariant m_company;
    NlsSettings m_nls;
    qint64 m_clockOffsetSeconds = 0;
    bool m_internal = false;
    QString m_denied;
    QHash<QString, RewrittenStatement> m_rewriteCache;
    QHash<QByteArray, sqlite3_stmt *> m_internalStatements;
};

} // namespace hostdb
