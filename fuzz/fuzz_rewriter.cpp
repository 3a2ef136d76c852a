// The Oracle-to-SQLite rewriter on any text: it either refuses with an Oracle-style error or gives
// statements that SQLite prepares whole (nothing left over after them, so one statement in never
// becomes more statements out) or refuses with its own error; the same text always gives the same.
#include "FuzzCheck.h"
#include "db/Error.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostRoutines.h"
#include "hostdb/HostSession.h"
#include "hostdb/OracleFunctions.h"
#include "hostdb/Schema.h"

#include <QTemporaryDir>
#include <QUuid>
#include <sqlite3.h>

namespace {

// A host database file with every table, and a handle on it with the session's tables and functions.
sqlite3 *hostHandle()
{
    static QTemporaryDir dir;
    const QString file = dir.filePath("fuzz.db");
    hostdb::HostDatabase::create(file, {"FUZZ", QUuid::createUuid().toString(), QUuid::createUuid().toString()});
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    for (const hostdb::TableDef &t : hostdb::hostTables())
        if (t.sessionPrivate) sqlite3_exec(db, hostdb::createTableSql(t, true).toUtf8().constData(), nullptr, nullptr, nullptr);
    hostdb::registerOracleFunctions(db, nullptr);
    hostdb::registerHostRoutines(db, nullptr);
    return db;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static sqlite3 *db = hostHandle();
    const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    hostdb::RewrittenStatement st;
    try {
        st = hostdb::HostSession::rewriter().rewrite(sql);
    } catch (const db::Error &e) {
        FUZZ_CHECK(e.message().startsWith("ORA-") || e.message().startsWith("PLS-"), e.message());
        return 0;
    }
    const hostdb::RewrittenStatement again = hostdb::HostSession::rewriter().rewrite(sql);
    FUZZ_CHECK(again.statements == st.statements && again.kind == st.kind, sql);
    for (const QString &statement : std::as_const(st.statements)) {
        const QByteArray utf8 = statement.toUtf8();
        sqlite3_stmt *stmt = nullptr;
        const char *tail = nullptr;
        const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, &tail);
        // A refusal is SQLite's own error, whatever it says; what is prepared is prepared whole.
        if (rc == SQLITE_OK) FUZZ_CHECK(QByteArray(tail).trimmed().isEmpty(), statement);
        sqlite3_finalize(stmt);
    }
    return 0;
}
