// HostSession: statement execution on the embedded database, with Oracle-style errors.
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

db::ColumnShape shapeFromDecl(const char *decl)
{
    static const QRegularExpression number(QStringLiteral("^NUMBER(?:\\((\\d+)(?:,(\\d+))?\\))?$"));
    static const QRegularExpression varchar(QStringLiteral("^VARCHAR2\\((\\d+)\\)$"));
    db::ColumnShape s;
    const QString d = QString::fromLatin1(decl).toUpper().remove(u' ');
    if (auto m = number.match(d); m.hasMatch()) {
        s.kind = db::ColumnShape::Number;
        if (!m.captured(1).isEmpty()) {
            s.precision = m.captured(1).toInt();
            s.scale = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
        }
    } else if (auto v = varchar.match(d); v.hasMatch()) {
        s.kind = db::ColumnShape::Text;
        s.size = v.captured(1).toInt();
    } else if (d == QLatin1String("DATE")) {
        s.kind = db::ColumnShape::Date;
    } else if (d == QLatin1String("BLOB")) {
        s.kind = db::ColumnShape::Blob;
    } else {
        s.kind = db::ColumnShape::Text;
    }
    return s;
}

// A computed column has no declared type: its shape comes from the values it holds.
db::ColumnShape shapeFromValues(const QVector<QVector<QVariant>> &rows, int col)
{
    static const QRegularExpression stored(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    db::ColumnShape s;
    s.kind = db::ColumnShape::Text;
    for (const auto &row : rows) {
        const QVariant &v = row[col];
        if (v.isNull()) continue;
        switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Double: s.kind = db::ColumnShape::Number; return s;
        case QMetaType::QByteArray: s.kind = db::ColumnShape::Blob; return s;
        default: s.kind = stored.match(v.toString()).hasMatch() ? db::ColumnShape::Date : db::ColumnShape::Text; return s;
        }
    }
    return s;
}

QVariant columnValue(sqlite3_stmt *stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return QVariant(static_cast<qint64>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                                          sqlite3_column_bytes(stmt, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i)));
    default: return QVariant();
    }
}

// Finalises a statement on every path.
struct StatementGuard
{
    sqlite3_stmt *stmt = nullptr;
    ~StatementGuard() { sqlite3_finalize(stmt); }
};

QString translate(const QString &message, const QString &denied)
{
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
    return QStringLiteral("ORA-00900: invalid SQL statement (%1)").arg(message);
}

} // namespace

const Rewriter &HostSession::rewriter()
{
    static const Rewriter instance(routineNames(), dateColumnNames());
    return instance;
}

HostSession::HostSession(sqlite3 *handle, QString user) : m_db(handle), m_user(std::move(user))
{
    try {
        setUp();
    } catch (...) {
        for (sqlite3_stmt *s : std::as_const(m_internalStatements)) sqlite3_finalize(s);
        sqlite3_close(m_db);
        throw;
    }
}

void HostSession::setUp()
{
    m_internal = true;
    sqlite3_busy_timeout(m_db, 5000);
    // A double-quoted name is always an identifier, as in Oracle, never a string literal.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_set_authorizer(m_db, &HostSession::authorize, this);
    runInternal("PRAGMA case_sensitive_like = ON");
    for (const TableDef &t : hostTables()) {
        if (!t.sessionPrivate) continue;
        runInternal(createTableSql(t, true).toUtf8().constData());
        for (const QString &sql : createIndexSql(t)) runInternal(sql.toUtf8().constData());
    }
    registerOracleFunctions(m_db, this);
    registerHostRoutines(m_db, this);
    if (sqlite3_stmt *s = internalStatement("SELECT VALUE FROM \"SYS.SETTINGS\" WHERE NAME = 'CLOCK_OFFSET_SECONDS'")) {
        if (sqlite3_step(s) == SQLITE_ROW) m_clockOffsetSeconds = sqlite3_column_int64(s, 0);
        sqlite3_reset(s);
    }
    m_internal = false;
}

HostSession::~HostSession()
{
    for (sqlite3_stmt *s : std::as_const(m_internalStatements)) sqlite3_finalize(s);
    sqlite3_close(m_db);
}

QDateTime HostSession::now() const
{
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

sqlite3_stmt *HostSession::internalStatement(const char *sql)
{
    const QByteArray key(sql);
    if (auto it = m_internalStatements.find(key); it != m_internalStatements.end()) return *it;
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

void HostSession::fail(const QString &context)
{
    const QString damage = context.isEmpty() ? statementDamage(m_db) : QString();
    const QString message = !damage.isEmpty() ? damage : translate(context.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(m_db)) : context, m_denied);
    m_denied.clear();
    throw Error(message);
}

const RewrittenStatement &HostSession::rewritten(const QString &sql)
{
    auto it = m_rewriteCache.find(sql);
    if (it == m_rewriteCache.end()) {
        if (m_rewriteCache.size() > 256) m_rewriteCache.clear();
        it = m_rewriteCache.insert(sql, rewriter().rewrite(sql));
    }
    return *it;
}

sqlite3_stmt *HostSession::prepare(const QString &sql, bool internal)
{
    m_denied.clear();
    m_internal = internal;
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, nullptr);
    m_internal = false;
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail({});
    }
    return stmt;
}

void HostSession::bindParams(sqlite3_stmt *stmt, const db::ParamMap &params)
{
    sqlite3_clear_bindings(stmt);
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char *rawName = sqlite3_bind_parameter_name(stmt, i);
        const QString name = QString::fromUtf8(rawName ? rawName + 1 : "");
        const auto it = params.find(name);
        if (it == params.end() || it->type == db::BoundValue::Unbound)
            throw Error(QStringLiteral("ORA-01008: not all variables bound"));
        const db::BoundValue &v = *it;
        switch (v.type) {
        case db::BoundValue::Integer: sqlite3_bind_int64(stmt, i, v.value.toLongLong()); break;
        case db::BoundValue::Float: sqlite3_bind_double(stmt, i, v.value.toDouble()); break;
        case db::BoundValue::DateTime: {
            const QByteArray text = v.value.toDateTime().isValid() ? storageDate(v.value.toDateTime()).toUtf8() : QByteArray();
            if (text.isEmpty()) sqlite3_bind_null(stmt, i);
            else sqlite3_bind_text(stmt, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case db::BoundValue::Text: {
            // Oracle treats an empty text as null.
            const QByteArray text = v.value.toString().toUtf8();
            if (text.isEmpty()) sqlite3_bind_null(stmt, i);
            else sqlite3_bind_text(stmt, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        default: sqlite3_bind_null(stmt, i);
        }
    }
}

void HostSession::setRole(const RewrittenStatement &st)
{
    sqlite3_stmt *s = internalStatement("SELECT PASSWORD_HASH FROM \"SYS.ROLES\" WHERE ROLE = ?");
    if (!s) fail({});
    const QByteArray role = st.role.toUtf8();
    sqlite3_bind_text(s, 1, role.constData(), int(role.size()), SQLITE_TRANSIENT);
    QString hash;
    if (sqlite3_step(s) == SQLITE_ROW) hash = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
    sqlite3_reset(s);
    if (hash.isEmpty()) throw Error(QStringLiteral("ORA-01919: role '%1' does not exist").arg(st.role));
    if (!verifyPassword(hash, st.rolePassword))
        throw Error(QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(st.role));
    m_roleEnabled = true;
}

db::Result HostSession::execute(const QString &sql, const db::ParamMap &params)
{
    const RewrittenStatement st = rewritten(sql);
    db::Result result;
    if (st.kind == RewrittenStatement::SetRole) {
        setRole(st);
        return result;
    }
    for (const QString &text : st.statements) {
        StatementGuard guard{prepare(text, false)};
        bindParams(guard.stmt, params);
        const int cols = st.block ? 0 : sqlite3_column_count(guard.stmt);
        // Copied: SQLite frees the text when step() prepares the statement again after a schema change.
        QVector<QByteArray> decls(cols);
        if (cols > 0) {
            result.columns.clear();
            result.rows.clear();
            for (int i = 0; i < cols; ++i) {
                result.columns.push_back({QString::fromUtf8(sqlite3_column_name(guard.stmt, i)), {}});
                decls[i] = sqlite3_column_decltype(guard.stmt, i);
            }
        }
        int rc;
        while ((rc = sqlite3_step(guard.stmt)) == SQLITE_ROW) {
            if (cols == 0) continue;
            QVector<QVariant> row(cols);
            for (int i = 0; i < cols; ++i) row[i] = columnValue(guard.stmt, i);
            result.rows.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE) fail({});
        if (cols == 0 && !st.block) result.rowsAffected += sqlite3_changes(m_db);
        for (int i = 0; i < cols; ++i)
            result.columns[i].shape = decls[i].isNull() ? shapeFromValues(result.rows, i) : shapeFromDecl(decls[i].constData());
    }
    return result;
}

qint64 HostSession::executeBatch(const QString &sql, const QVector<db::ParamMap> &rows)
{
    const RewrittenStatement st = rewritten(sql);
    if (st.kind != RewrittenStatement::Sql || st.statements.size() != 1)
        throw Error(QStringLiteral("ORA-03001: unimplemented feature (batch of this statement)"));
    if (rows.isEmpty()) return 0;
    StatementGuard guard{prepare(st.statements[0], false)};
    runInternal("BEGIN");
    qint64 affected = 0;
    try {
        for (const db::ParamMap &row : rows) {
            bindParams(guard.stmt, row);
            const int rc = sqlite3_step(guard.stmt);
            if (rc != SQLITE_DONE && rc != SQLITE_ROW) fail({});
            affected += sqlite3_changes(m_db);
            sqlite3_reset(guard.stmt);
        }
        runInternal("COMMIT");
    } catch (...) {
        sqlite3_reset(guard.stmt);
        runInternal("ROLLBACK");
        throw;
    }
    return affected;
}

} // namespace hostdb
