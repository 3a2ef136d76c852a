// Opening an embedded host session: resolve the file, authenticate the user, hand over the handle.
// A file that cannot serve gives ORA-12154 with the reason, naming the file.
#include "SqliteDriver.h"

#include "Accounts.h"
#include "HostSession.h"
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

// Opens the file and reads the user's password hash (empty for an unknown user); throws with the
// reason when the file is no host database that can be read.
sqlite3 *openHostFile(const QString &file, const QString &user, QString *hash)
{
    const QString name = QDir::toNativeSeparators(file);
    const QFileInfo info(file);
    if (!info.exists()) unresolved(QStringLiteral("o arquivo %1 não existe").arg(name));
    if (!info.isFile()) unresolved(QStringLiteral("%1 não é um arquivo").arg(name));
    if (info.size() == 0) unresolved(QStringLiteral("o arquivo %1 está vazio").arg(name));

    // A file nobody may write here (an archived copy in a read-only folder) is read as it stands.
    const bool readOnly = !info.isWritable();
    const QByteArray uri = (QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)
                            + (readOnly ? QStringLiteral("?immutable=1") : QString())).toUtf8();
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    sqlite3 *handle = nullptr;
    int rc = sqlite3_open_v2(uri.constData(), &handle, flags, nullptr);
    sqlite3_stmt *stmt = nullptr;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(handle, 5000);
        rc = sqlite3_prepare_v2(handle, "SELECT PASSWORD_HASH FROM \"SYS.USERS\" WHERE USERNAME = ?", -1, &stmt, nullptr);
    }
    if (rc == SQLITE_OK) {
        const QByteArray u = user.toUtf8();
        sqlite3_bind_text(stmt, 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) *hash = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    if (rc == SQLITE_OK) return handle;

    const int code = handle ? sqlite3_errcode(handle) & 0xff : rc;
    const QString message = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close(handle);
    if (code == SQLITE_NOTADB) unresolved(QStringLiteral("o arquivo %1 não é um banco de dados").arg(name));
    if (code == SQLITE_CORRUPT) unresolved(QStringLiteral("o arquivo %1 está corrompido").arg(name));
    if (message.startsWith(QLatin1String("no such table")))
        unresolved(QStringLiteral("o arquivo %1 é um banco de dados, mas não o da planta: não tem as contas de usuário").arg(name));
    unresolved(QStringLiteral("o arquivo %1 não pôde ser lido: %2").arg(name, message));
}

} // namespace

std::unique_ptr<db::Session> SqliteDriver::connect(const db::ConnectParams &params)
{
    if (params.database.isEmpty())
        throw Error(QStringLiteral("ORA-12162: TNS:net service name is incorrectly specified"));
    const QString user = params.userName.toUpper();
    QString hash;
    sqlite3 *handle = openHostFile(params.database, user, &hash);
    // An unknown user costs the same check as a known one, so the answer tells nothing of which it was:
    // against a stand-in hash, made once per process and only when an unknown user first asks.
    bool valid = false;
    if (hash.isEmpty()) {
        static const QString absentUserHash = hashPassword(QStringLiteral("no such user"));
        verifyPassword(absentUserHash, params.password);
    } else {
        valid = verifyPassword(hash, params.password);
    }
    if (!valid) {
        sqlite3_close(handle);
        throw Error(QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    }
    return std::make_unique<HostSession>(handle, user);
}

} // namespace hostdb
