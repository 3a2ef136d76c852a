// One session on the embedded host database: the SQLite handle, the session's user, role, company
// and NLS state, the authorizer that keeps the host's tables closed until the role is enabled, and
// the execution of rewritten statements.
#pragma once

#include "OracleFormat.h"
#include "Rewriter.h"
#include "db/Driver.h"

#include <QHash>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace hostdb {

class HostSession : public db::Session
{
public:
    // Takes ownership of an open handle whose user has been authenticated (also when it throws).
    HostSession(sqlite3 *handle, QString user);
    ~HostSession() override;

    db::Result execute(const QString &sql, const db::ParamMap &params) override;
    qint64 executeBatch(const QString &sql, const QVector<db::ParamMap> &rows) override;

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

    static const Rewriter &rewriter();

private:
    static int authorize(void *self, int action, const char *a, const char *b, const char *dbName, const char *trigger);
    const RewrittenStatement &rewritten(const QString &sql);
    sqlite3_stmt *prepare(const QString &sql, bool internal);
    void bindParams(sqlite3_stmt *stmt, const db::ParamMap &params);
    void setRole(const RewrittenStatement &st);
    [[noreturn]] void fail(const QString &context);
    void runInternal(const char *sql);
    void setUp();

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
