// Opening an embedded host session: check the file, open it, authenticate the user, hand over the
// handle. A file that cannot serve gives ORA-12154 with the reason, naming the file.
#include "SqliteDriver.h"

#include "Accounts.h"
#include "EmbeddedSession.h"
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

[[noreturn]] void unreadable(const QString &file, int code, const QString &message)
{
    const QString name = QDir::toNativeSeparators(file);
    if (code == SQLITE_NOTADB) unresolved(QStringLiteral("o arquivo %1 não é um banco de dados").arg(name));
    if (code == SQLITE_CORRUPT) unresolved(QStringLiteral("o arquivo %1 está corrompido").arg(name));
    if (message.startsWith(QLatin1String("no such table")))
        unresolved(QStringLiteral("o arquivo %1 é um banco de dados, mas não o da planta: não tem as contas de usuário").arg(name));
    unresolved(QStringLiteral("o arquivo %1 não pôde ser lido: %2").arg(name, message));
}

// The user's password hash, empty for an unknown user.
QString passwordHash(sqlite3 *handle, const QString &file, const QString &user)
{
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(handle, "SELECT PASSWORD_HASH FROM \"SYS.USERS\" WHERE USERNAME = ?", -1, &stmt, nullptr);
    QString hash;
    if (rc == SQLITE_OK) {
        const QByteArray u = user.toUtf8();
        sqlite3_bind_text(stmt, 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) hash = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) unreadable(file, sqlite3_errcode(handle) & 0xff, QString::fromUtf8(sqlite3_errmsg(handle)));
    return hash;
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
    const QString hash = passwordHash(handle, file, user);
    // An unknown user costs the same check as a known one, so the answer tells nothing of which it was.
    static const QString absentUserHash = hashPassword(QStringLiteral("no such user"));
    const bool valid = verifyPassword(hash.isEmpty() ? absentUserHash : hash, password) && !hash.isEmpty();
    if (!valid) throw Error(QStringLiteral("ORA-01017: invalid username/password; logon denied"));
}

std::unique_ptr<db::Session> SqliteDriver::connect(const db::ConnectParams &params)
{
    checkHostFile(params.database);
    const QFileInfo info(params.database);
    // A file nobody may write here (an archived copy in a read-only folder) is read as it stands.
    const bool readOnly = !info.isWritable();
    const QByteArray uri = (QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)
                            + (readOnly ? QStringLiteral("?immutable=1") : QString())).toUtf8();
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    sqlite3 *handle = nullptr;
    const int rc = sqlite3_open_v2(uri.constData(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(handle);
        unreadable(params.database, rc & 0xff, message);
    }
    sqlite3_busy_timeout(handle, 5000);
    const QString user = params.userName.toUpper();
    try {
        logOn(handle, params.database, user, params.password);
    } catch (...) {
        sqlite3_close(handle);
        throw;
    }
    return std::make_unique<EmbeddedSession>(handle, user);
}

} // namespace hostdb
