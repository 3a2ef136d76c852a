// EmbeddedSession: statement execution on the embedded database, with Oracle-style errors.
#include "EmbeddedSession.h"

#include "StoredValues.h"
#include "db/Error.h"

#include <sqlite3.h>

namespace hostdb {

using db::Error;

namespace {

// Converts by the storage class of the value in the current row, not by the declared column type.
// SQL NULL becomes an invalid QVariant.
QVariant columnValue(sqlite3_stmt *stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return QVariant(static_cast<qint64>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
        // Length comes from sqlite3_column_bytes after the text call, so the conversion does not
        // depend on a terminating NUL.
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                                          sqlite3_column_bytes(stmt, i)));
    case SQLITE_BLOB:
        // A zero-length blob gives a null pointer with size 0, which yields a null, empty
        // QByteArray.
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i)));
    default: return QVariant();
    }
}

// Finalises a statement on every path.
struct StatementGuard
{
    sqlite3_stmt *stmt = nullptr;
    // sqlite3_finalize on a null statement is a no-op, so the guard also works when nothing was
    // prepared.
    ~StatementGuard() { sqlite3_finalize(stmt); }
};

} // namespace

EmbeddedSession::EmbeddedSession(sqlite3 *handle, const QString &user) : m_db(handle)
{
    try {
        m_host = std::make_unique<HostSession>(handle, user);
    } catch (...) {
        // A throwing constructor never reaches the destructor, so the handle is closed here to
        // keep the ownership promise.
        sqlite3_close(handle);
        throw;
    }
}

EmbeddedSession::~EmbeddedSession()
{
    // The host session was built on this handle, so it is destroyed before the handle is closed.
    m_host.reset();
    sqlite3_close(m_db);
}

void EmbeddedSession::run(const char *sql)
{
    char *err = nullptr;
    // sqlite3_exec allocates the error text, which must be released with sqlite3_free before
    // throwing.
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const QString message = QString::fromUtf8(err ? err : "unknown error");
        sqlite3_free(err);
        // SQLite's message is handed to the host session to be given an Oracle-style form.
        throw Error(m_host->oracleMessage(message));
    }
}

// Reads the connection's most recent error, so it must be called right after the failing SQLite
// call.
void EmbeddedSession::fail() { throw Error(m_host->oracleMessage(QString::fromUtf8(sqlite3_errmsg(m_db)))); }

sqlite3_stmt *EmbeddedSession::prepare(const QString &sql)
{
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // Passing the byte length saves SQLite a scan for the terminator. On failure the statement is
    // finalised and fail() throws and does not return.
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail();
    }
    return stmt;
}

void EmbeddedSession::bindParams(sqlite3_stmt *stmt, const db::ParamMap &params)
{
    // Every parameter is reset to NULL before the new values are bound.
    sqlite3_clear_bindings(stmt);
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char *rawName = sqlite3_bind_parameter_name(stmt, i);
        // SQLite reports the name with its prefix character, so ":ID" is looked up as "ID". An
        // anonymous "?" has no name and is looked up as the empty string.
        const auto it = params.find(QString::fromUtf8(rawName ? rawName + 1 : ""));
        if (it == params.end() || it->type == db::BoundValue::Unbound)
            throw Error(QStringLiteral("ORA-01008: not all variables bound"));
        const QVariant v = storedValue(*it);
        // Only 64-bit integers, doubles and strings are bound as such. Any other stored value,
        // including an invalid QVariant, is bound as NULL.
        switch (v.typeId()) {
        case QMetaType::LongLong: sqlite3_bind_int64(stmt, i, v.toLongLong()); break;
        case QMetaType::Double: sqlite3_bind_double(stmt, i, v.toDouble()); break;
        case QMetaType::QString: {
            const QByteArray text = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because the QByteArray is destroyed at
            // the end of this case.
            sqlite3_bind_text(stmt, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        default: sqlite3_bind_null(stmt, i);
        }
    }
}

db::Result EmbeddedSession::execute(const QString &sql, const db::ParamMap &params)
{
    // One library statement may become several SQLite statements. A role change is handled by the
    // host session without running anything in SQLite.
    const RewrittenStatement st = m_host->rewritten(sql);
    db::Result result;
    if (st.kind == RewrittenStatement::SetRole) {
        m_host->setRole(st);
        return result;
    }
    for (const QString &text : st.statements) {
        StatementGuard guard{prepare(text)};
        bindParams(guard.stmt, params);
        // Block statements are treated as returning no columns, so their rows are neither
        // collected nor counted.
        const int cols = st.block ? 0 : sqlite3_column_count(guard.stmt);
        // Copied: SQLite frees the text when step() prepares the statement again after a schema change.
        QVector<QByteArray> decls(cols);
        if (cols > 0) {
            // Each statement that returns columns replaces the previous result, so the last
            // query's rows are what is returned.
            result.columns.clear();
            result.rows.clear();
            for (int i = 0; i < cols; ++i) {
                result.columns.push_back({QString::fromUtf8(sqlite3_column_name(guard.stmt, i)), {}});
                decls[i] = sqlite3_column_decltype(guard.stmt, i);
            }
        }
        int rc;
        // Rows are stepped through even when they are not kept, so the statement always runs to
        // completion.
        while ((rc = sqlite3_step(guard.stmt)) == SQLITE_ROW) {
            if (cols == 0) continue;
            QVector<QVariant> row(cols);
            for (int i = 0; i < cols; ++i) row[i] = columnValue(guard.stmt, i);
            result.rows.push_back(std::move(row));
        }
        // Any code other than SQLITE_DONE is an error. The guard finalises the statement as the
        // exception leaves.
        if (rc != SQLITE_DONE) fail();
        // sqlite3_changes counts only the most recent statement, so the counts are summed across
        // the rewritten statements.
        if (cols == 0 && !st.block) result.rowsAffected += sqlite3_changes(m_db);
        for (int i = 0; i < cols; ++i)
            result.columns[i].shape = columnShape(decls[i].isNull() ? nullptr : decls[i].constData(), result.rows, i);
    }
    return result;
}

qint64 EmbeddedSession::executeBatch(const QString &sql, const QVector<db::ParamMap> &rows)
{
    const RewrittenStatement st = m_host->rewritten(sql);
    // Only a rewrite that gives exactly one plain SQL statement can be batched.
    if (st.kind != RewrittenStatement::Sql || st.statements.size() != 1)
        throw Error(QStringLiteral("ORA-03001: unimplemented feature (batch of this statement)"));
    // An empty batch returns 0 without preparing anything or opening a transaction.
    if (rows.isEmpty()) return 0;
    StatementGuard guard{prepare(st.statements[0])};
    // All rows run in one transaction, so either every row is applied or none is.
    run("BEGIN");
    qint64 affected = 0;
    try {
        for (const db::ParamMap &row : rows) {
            bindParams(guard.stmt, row);
            const int rc = sqlite3_step(guard.stmt);
            // SQLITE_ROW is accepted as well, but each row's statement is stepped only once.
            if (rc != SQLITE_DONE && rc != SQLITE_ROW) fail();
            affected += sqlite3_changes(m_db);
            // The reset makes the statement ready to run again with the next row's values.
            sqlite3_reset(guard.stmt);
        }
        run("COMMIT");
    } catch (...) {
        // The statement is reset first so it is no longer in progress when ROLLBACK runs; the
        // original exception is then rethrown.
        sqlite3_reset(guard.stmt);
        run("ROLLBACK");
        throw;
    }
    return affected;
}

} // namespace hostdb
