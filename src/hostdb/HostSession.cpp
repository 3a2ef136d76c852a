// HostSession: setting a handle up for a session, the role check, rewriting and Oracle-style errors.
#include "HostSession.h"

#include "Accounts.h"
#include "HostFile.h"
#include "HostRoutines.h"
#include "OracleFunctions.h"
#include "Schema.h"
#include "db/Error.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace hostdb {

using db::Error;

namespace {

// Turns a SQLite message into an Oracle one, testing in this order: text already starting with
// ORA- or PLS- passes through unchanged, and a table denied by the authorizer reads as a missing
// table (ORA-00942). Checking the denial before the "not authorized" test keeps a refused table
// from showing as ORA-01031. For example, "no such column: nome" drops its 16-character prefix and
// gives ORA-00904: "NOME": invalid identifier.
QString translate(const QString &message, const QString &denied)
{
    // For example, "CHECK constraint failed: LEN:A.B.C:40" becomes ORA-12899 for "A"."B"."C" with
    // a maximum of 40.
    static const QRegularExpression lengthCheck(QStringLiteral("CHECK constraint failed: LEN:([A-Z_]+)\\.([A-Z_]+)\\.([A-Z_]+):(\\d+)"));
    if (message.startsWith(QLatin1String("ORA-")) || message.startsWith(QLatin1String("PLS-"))) return message;
    if (!denied.isEmpty() || message.startsWith(QLatin1String("no such table")))
        return QStringLiteral("ORA-00942: table or view does not exist");
    if (message.startsWith(QLatin1String("no such column: ")))
        return QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(message.mid(16).toUpper());
    if (message.startsWith(QLatin1String("no such function: ")))
        return QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(message.mid(18).toUpper());
    if (message.contains(QLatin1String("not authorized")))
        return QStringLiteral("ORA-01031: insufficient privileges");
    if (auto m = lengthCheck.match(message); m.hasMatch())
        return QStringLiteral("ORA-12899: value too large for column \"%1\".\"%2\".\"%3\" (maximum: %4)")
            .arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4));
    if (message.contains(QLatin1String("UNIQUE constraint failed")))
        return QStringLiteral("ORA-00001: unique constraint violated");
    // Any other message keeps SQLite's own text inside the parentheses.
    return QStringLiteral("ORA-00900: invalid SQL statement (%1)").arg(message);
}

} // namespace

// The Rewriter is built once, from the routine names and the date column names, and every session
// in the process shares it.
const Rewriter &HostSession::rewriter()
{
    static const Rewriter instance(routineNames(), dateColumnNames());
    return instance;
}

HostSession::HostSession(sqlite3 *handle, QString user) : m_db(handle), m_user(std::move(user))
{
    // The destructor does not run when the constructor throws, so the cached statements are
    // finalised and the authorizer removed here before the error goes on.
    try {
        setUp();
    } catch (...) {
        finaliseStatements();
        throw;
    }
}

void HostSession::setUp()
{
    // The authorizer lets everything through while this flag is set, so the setup may create
    // tables and read SYS.SETTINGS.
    m_internal = true;
    sqlite3_busy_timeout(m_db, 5000);
    // A double-quoted name is always an identifier, as in Oracle, never a string literal.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_set_authorizer(m_db, &HostSession::authorize, this);
    runInternal("PRAGMA case_sensitive_like = ON");
    // Each new connection creates its own copies of the session-private tables, with their
    // indexes.
    for (const TableDef &t : hostTables()) {
        if (!t.sessionPrivate) continue;
        runInternal(createTableSql(t, true).toUtf8().constData());
        for (const QString &sql : createIndexSql(t)) runInternal(sql.toUtf8().constData());
    }
    registerOracleFunctions(m_db, this);
    registerHostRoutines(m_db, this);
    // The offset is read only here, and now() keeps using this value for the rest of the session.
    if (sqlite3_stmt *s = internalStatement("SELECT VALUE FROM \"SYS.SETTINGS\" WHERE NAME = 'CLOCK_OFFSET_SECONDS'")) {
        if (sqlite3_step(s) == SQLITE_ROW) m_clockOffsetSeconds = sqlite3_column_int64(s, 0);
        sqlite3_reset(s);
    }
    m_internal = false;
}

HostSession::~HostSession() { finaliseStatements(); }

void HostSession::finaliseStatements()
{
    for (sqlite3_stmt *s : std::as_const(m_internalStatements)) sqlite3_finalize(s);
    m_internalStatements.clear();
    sqlite3_set_authorizer(m_db, nullptr, nullptr);
}

QDateTime HostSession::now() const
{
    // Milliseconds are dropped: 10:15:30.742 with an offset of 3600 gives 11:15:30.
    const QDateTime t = QDateTime::currentDateTime().addSecs(m_clockOffsetSeconds);
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()));
}

void HostSession::runInternal(const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const QString message = QString::fromUtf8(err ? err : "unknown error");
        sqlite3_free(err);
        throw Error(message);
    }
}

// Statements are cached by their SQL text and belong to the session until finaliseStatements. A
// failed prepare caches nothing and returns null, so the next call tries again.
sqlite3_stmt *HostSession::internalStatement(const char *sql)
{
    const QByteArray key(sql);
    if (auto it = m_internalStatements.find(key); it != m_internalStatements.end()) return *it;
    // The authorizer runs at prepare time, so the flag is raised for the prepare and then set back
    // to its earlier value rather than cleared, because setUp calls this while the flag is already
    // on.
    const bool was = m_internal;
    m_internal = true;
    sqlite3_stmt *stmt = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr);
    m_internal = was;
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    m_internalStatements.insert(key, stmt);
    return stmt;
}

// SQLite's own tables and DUAL are always open, the internal schema is always closed to user
// statements, and every other table needs the role. The denied name is kept for oracleMessage, and
// any action not listed below, such as schema changes, is refused.
int HostSession::authorize(void *selfPtr, int action, const char *a, const char *, const char *, const char *)
{
    auto *self = static_cast<HostSession *>(selfPtr);
    if (self->m_internal) return SQLITE_OK;
    switch (action) {
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE: {
        const QString table = QString::fromUtf8(a ? a : "").toUpper();
        if (table.startsWith(QLatin1String("SQLITE_")) || table == QLatin1String("DUAL")) return SQLITE_OK;
        if (table.startsWith(QLatin1String(kInternalSchema) + u'.') || !self->m_roleEnabled) {
            self->m_denied = table;
            return SQLITE_DENY;
        }
        return SQLITE_OK;
    }
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT: return SQLITE_OK;
    default: return SQLITE_DENY;
    }
}

// m_denied is cleared after each message, so one denial does not change the wording of a later
// error.
QString HostSession::oracleMessage(const QString &sqliteMessage)
{
    // Damage in what the statement read is told as such, whatever SQLite made of it.
    const QString damage = statementDamage(m_db);
    const QString message = !damage.isEmpty() ? damage : translate(sqliteMessage, m_denied);
    m_denied.clear();
    return message;
}

const RewrittenStatement &HostSession::rewritten(const QString &sql)
{
    auto it = m_rewriteCache.find(sql);
    if (it == m_rewriteCache.end()) {
        // The cache is emptied all at once, so it holds at most 257 entries. A returned reference
        // is only safe to use until the next call that inserts.
        if (m_rewriteCache.size() > 256) m_rewriteCache.clear();
        it = m_rewriteCache.insert(sql, rewriter().rewrite(sql));
    }
    return *it;
}

void HostSession::setRole(const RewrittenStatement &st)
{
    sqlite3_stmt *s = internalStatement("SELECT PASSWORD_HASH FROM \"SYS.ROLES\" WHERE ROLE = ?");
    // If the lookup cannot be prepared, the connection's error is reported in Oracle's words.
    if (!s) throw Error(oracleMessage(QString::fromUtf8(sqlite3_errmsg(m_db))));
    const QByteArray role = st.role.toUtf8();
    sqlite3_bind_text(s, 1, role.constData(), int(role.size()), SQLITE_TRANSIENT);
    QString hash;
    if (sqlite3_step(s) == SQLITE_ROW) hash = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
    sqlite3_reset(s);
    // A role with no row, or with an empty hash, is reported as not existing.
    if (hash.isEmpty()) throw Error(QStringLiteral("ORA-01919: role '%1' does not exist").arg(st.role));
    if (!verifyPassword(hash, st.rolePassword))
        throw Error(QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(st.role));
    m_roleEnabled = true;
}

} // namespace hostdb
