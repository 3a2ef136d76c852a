// Host database administration.
#include "HostDatabase.h"

#include "Accounts.h"
#include "HostFile.h"
#include "Schema.h"
#include "db/Error.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace hostdb {

using db::Error;

HostDatabase::HostDatabase(const QString &file)
{
    const QByteArray path = file.toUtf8();
    // Opens read-write without SQLITE_OPEN_CREATE, so a missing file fails instead of being
    // created, and all access goes through the host-file VFS.
    if (sqlite3_open_v2(path.constData(), &m_db, SQLITE_OPEN_READWRITE, hostFileVfs()) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
        // SQLite can hand back a handle even when the open fails, so it is closed before throwing.
        sqlite3_close(m_db);
        throw Error(QStringLiteral("Não foi possível abrir o banco de dados %1: %2").arg(file, message));
    }
    // A locked database is retried for up to 5000 ms before a call fails with SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, 5000);
}

HostDatabase::~HostDatabase() { sqlite3_close(m_db); }

void HostDatabase::exec(const QString &sql)
{
    char *err = nullptr;
    // sqlite3_exec runs every statement in the string. The error text is copied and then freed
    // before throwing; "unknown error" covers the case where SQLite gave none.
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString message = QString::fromUtf8(err ? err : "unknown error");
        sqlite3_free(err);
        throw Error(message);
    }
}

void HostDatabase::create(const QString &file, const Credentials &credentials)
{
    if (credentials.user.trimmed().isEmpty() || credentials.password.isEmpty() || credentials.rolePassword.isEmpty())
        throw Error(QStringLiteral("Um banco de dados precisa do nome de um usuário, da sua senha e da senha do papel"));
    // An empty file that already exists is accepted; only a file with content is refused.
    if (QFileInfo(file).size() > 0) throw Error(QStringLiteral("O arquivo %1 já existe").arg(file));
    sqlite3 *db = nullptr;
    const QByteArray path = file.toUtf8();
    // This first open only creates the file. The file is then reopened through the constructor,
    // which never creates.
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, hostFileVfs()) != SQLITE_OK) {
        sqlite3_close(db);
        throw Error(QStringLiteral("Não foi possível criar %1").arg(file));
    }
    sqlite3_close(db);
    HostDatabase host(file);
    // Page checksums are set before WAL mode and before any table exists.
    keepPageChecksums(host.m_db);
    host.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    // All internal and shared tables are created in one transaction. The role and the first user
    // are written after it, each in its own statement.
    host.exec(QStringLiteral("BEGIN"));
    for (const QString &sql : internalTableSql()) host.exec(sql);
    for (const TableDef &t : hostTables())
        if (!t.sessionPrivate) host.exec(createTableSql(t, false));
    host.exec(QStringLiteral("COMMIT"));
    host.setRolePassword(credentials.rolePassword);
    host.addUser(credentials.user, credentials.password, {});
}

// Every value is bound as text, numbers included. The statement is finalized before any error is
// thrown.
static void runBound(sqlite3 *db, const char *sql, const QStringList &values)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        throw Error(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    for (int i = 0; i < values.size(); ++i) {
        const QByteArray v = values[i].toUtf8();
        sqlite3_bind_text(stmt, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) throw Error(QString::fromUtf8(sqlite3_errmsg(db)));
}

void HostDatabase::addUser(const QString &user, const QString &password, const QList<int> &companies)
{
    const QString name = user.trimmed().toUpper();
    // INSERT OR REPLACE means adding an existing user again replaces the password hash. The
    // company rows use a plain INSERT, so they depend on that table's own constraints.
    runBound(m_db, "INSERT OR REPLACE INTO \"SYS.USERS\" (USERNAME, PASSWORD_HASH) VALUES (?, ?)",
             {name, hashPassword(password)});
    for (int c : companies)
        runBound(m_db, "INSERT INTO \"NIVRA.USUARIO_EMPRESA\" (USUARIO, CODIGO_EMPRESA) VALUES (?, ?)",
                 {name, QString::number(c)});
}

void HostDatabase::setRolePassword(const QString &password)
{
    // One row for the role NIVRA_USER, replaced on each call.
    runBound(m_db, "INSERT OR REPLACE INTO \"SYS.ROLES\" (ROLE, PASSWORD_HASH) VALUES ('NIVRA_USER', ?)",
             {hashPassword(password)});
}

void HostDatabase::setClockOffsetSeconds(qint64 seconds)
{
    // The offset is stored as decimal text under one fixed name, and each call replaces it.
    runBound(m_db, "INSERT OR REPLACE INTO \"SYS.SETTINGS\" (NAME, VALUE) VALUES ('CLOCK_OFFSET_SECONDS', ?)",
             {QString::number(seconds)});
}

} // namespace hostdb
