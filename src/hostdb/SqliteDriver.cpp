// Opening an embedded host session: resolve the file, authenticate the user, hand over the handle.
// A file that cannot serve gives ORA-12154 with the reason, naming the file.
#include "SqliteDriver.h"

#include "Accounts.h"
#include "EmbeddedSession.h"
#include "HostFile.h"
#include "db/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>

namespace hostdb {

using db::Error;

namespace {

[[noreturn]] void unresolved(const QString &reason)
{
    throw Error(QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified (%1)").arg(reason));
}

// Why a file that did not open or read as a host database cannot serve.
QString unreadableReason(const QString &file, sqlite3 *handle, int rc)
{
    const QString name = QDir::toNativeSeparators(file);
    const int code = handle ? sqlite3_errcode(handle) & 0xff : rc;
    const QString message = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(rc));
    const QString damage = handle ? fileDamage(handle) : QString();
    if (code == SQLITE_NOTADB) return QStringLiteral("o arquivo %1 não é um banco de dados").arg(name);
    if (!damage.isEmpty()) return damage;
    if (message.startsWith(QLatin1String("no such table")))
        return QStringLiteral("o arquivo %1 é um banco de dados, mas não o da planta: não tem as contas de usuário").arg(name);
    return QStringLiteral("o arquivo %1 não pôde ser lido: %2").arg(name, message);
}

// The user's password hash, empty for an unknown user; the SQLite result of the read.
int readPasswordHash(sqlite3 *handle, const QString &user, QString *hash)
{
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(handle, "SELECT PASSWORD_HASH FROM \"SYS.USERS\" WHERE USERNAME = ?", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray u = user.toUtf8();
        sqlite3_bind_text(stmt, 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) *hash = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

// Checks the user's password against its hash (ORA-01017 for a wrong one or an unknown user).
void checkPassword(const QString &hash, const QString &password)
{
    // An unknown user costs the same check as a known one, so the answer tells nothing of which it was:
    // against a stand-in hash, made once per process and only when an unknown user first asks.
    bool valid = false;
    if (hash.isEmpty()) {
        static const QString absentUserHash = hashPassword(QStringLiteral("no such user"));
        verifyPassword(absentUserHash, password);
    } else {
        valid = verifyPassword(hash, password);
    }
    if (!valid) throw Error(QStringLiteral("ORA-01017: invalid username/password; logon denied"));
}

// How a file can be read safely by this user.
enum class Access {
    ReadWrite, // the file, and its write-ahead log and index or the folder to make them in
    ReadOnly,  // SQLite's locks and the write-ahead index tell a reader what is committed
    Archive,   // nobody has it open or can make its log here: read as it stands, watched for change
};

// Opens the file in that way and reads the user's password hash (empty for an unknown user).
// Returns the SQLite result of the read; the handle stays open on success.
int openAndRead(const QString &file, Access access, const QString &user, sqlite3 **handle, QString *hash)
{
    const QByteArray uri = (QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)
                            + (access == Access::Archive ? QStringLiteral("?immutable=1") : QString())).toUtf8();
    const int flags = (access == Access::ReadWrite ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    int rc = sqlite3_open_v2(uri.constData(), handle, flags, hostFileVfs());
    if (rc != SQLITE_OK) return rc;
    sqlite3_busy_timeout(*handle, 5000);
    return readPasswordHash(*handle, user, hash);
}

// Opens the file and reads the user's password hash (empty for an unknown user); throws with the
// reason when the file is no host database that can be read safely.
sqlite3 *openHostFile(const QString &file, const QString &user, QString *hash)
{
    checkHostFile(file);
    const QString name = QDir::toNativeSeparators(file);
    const QFileInfo info(file);

    // Writing needs the file, and its log and index or the folder to make them in. A reader that
    // may not write still sees exactly what is committed, through the same locks and index as a
    // writer, as long as the index exists or can be made. When neither can be (a read-only folder)
    // and there is no log, nobody has the file open: it is read as it stands, and watched, so that
    // a writer who comes along later makes the reading fail rather than change under it.
    const QString path = info.absoluteFilePath();
    const QString log = path + QStringLiteral("-wal"), index = path + QStringLiteral("-shm");
    const bool folderWritable = QFileInfo(info.absolutePath()).isWritable();
    const bool logWritable = folderWritable || (QFileInfo(log).isWritable() && QFileInfo(index).isWritable());
    Access access = info.isWritable() && logWritable ? Access::ReadWrite : Access::ReadOnly;
    sqlite3 *handle = nullptr;
    int rc = openAndRead(path, access, user, &handle, hash);
    // The log or its index could neither be opened nor made here.
    const auto logUnreachable = [&] {
        const int code = sqlite3_extended_errcode(handle);
        return (code & 0xff) == SQLITE_CANTOPEN || code == SQLITE_READONLY_DIRECTORY;
    };
    if (access == Access::ReadOnly && logUnreachable() && !QFileInfo::exists(log)) {
        sqlite3_close(handle);
        handle = nullptr;
        access = Access::Archive;
        rc = openAndRead(path, access, user, &handle, hash);
        // A writer that opened it meanwhile has a log that this reading would miss.
        if (rc == SQLITE_OK && QFileInfo::exists(log)) {
            sqlite3_close(handle);
            unresolved(QStringLiteral("o arquivo %1 começou a ser gravado por outro usuário enquanto era aberto; tente de novo").arg(name));
        }
    }
    if (rc == SQLITE_OK) return handle;

    const bool logRefused = access == Access::ReadOnly && handle && logUnreachable();
    if (logRefused) {
        sqlite3_close(handle);
        unresolved(QStringLiteral("o arquivo %1 tem transações no seu registro %2 que este usuário não pode ler com segurança "
                                  "(o registro ou o seu índice %3 não pode ser aberto)")
                       .arg(name, QDir::toNativeSeparators(log), QDir::toNativeSeparators(index)));
    }
    const QString reason = unreadableReason(file, handle, rc);
    sqlite3_close(handle);
    unresolved(reason);
}

} // namespace

void checkHostFile(const QString &file)
{
    if (file.isEmpty()) throw Error(QStringLiteral("ORA-12162: TNS:net service name is incorrectly specified"));
    const QString name = QDir::toNativeSeparators(file);
    const QFileInfo info(file);
    if (!info.exists()) unresolved(QStringLiteral("o arquivo %1 não existe").arg(name));
    if (!info.isFile()) unresolved(QStringLiteral("%1 não é um arquivo").arg(name));
    if (info.size() == 0) unresolved(QStringLiteral("o arquivo %1 está vazio").arg(name));
}

void logOn(sqlite3 *handle, const QString &file, const QString &user, const QString &password)
{
    QString hash;
    // The handle belongs to the caller: the reason is told without closing it.
    if (const int rc = readPasswordHash(handle, user, &hash); rc != SQLITE_OK) unresolved(unreadableReason(file, handle, rc));
    checkPassword(hash, password);
}

std::unique_ptr<db::Session> SqliteDriver::connect(const db::ConnectParams &params)
{
    const QString user = params.userName.toUpper();
    QString hash;
    sqlite3 *handle = openHostFile(params.database, user, &hash);
    try {
        checkPassword(hash, params.password);
    } catch (...) {
        sqlite3_close(handle);
        throw;
    }
    return std::make_unique<EmbeddedSession>(handle, user);
}

} // namespace hostdb
