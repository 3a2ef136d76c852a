// Opening an embedded host session: resolve the file, authenticate the user, hand over the handle.
#include "SqliteDriver.h"

#include "Accounts.h"
#include "HostSession.h"
#include "db/Error.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace hostdb {

using db::Error;

std::unique_ptr<db::Session> SqliteDriver::connect(const db::ConnectParams &params)
{
    if (params.database.isEmpty())
        throw Error(QStringLiteral("ORA-12162: TNS:net service name is incorrectly specified"));
    const QString unresolved = QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified");
    if (!QFileInfo(params.database).isFile()) throw Error(unresolved);

    sqlite3 *handle = nullptr;
    const QByteArray path = params.database.toUtf8();
    if (sqlite3_open_v2(path.constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        throw Error(unresolved);
    }
    sqlite3_busy_timeout(handle, 5000);

    sqlite3_stmt *stmt = nullptr;
    QString hash;
    bool hostFile = sqlite3_prepare_v2(handle, "SELECT PASSWORD_HASH FROM \"SYS.USERS\" WHERE USERNAME = ?", -1, &stmt,
                                       nullptr) == SQLITE_OK;
    const QString user = params.userName.toUpper();
    if (hostFile) {
        const QByteArray u = user.toUtf8();
        sqlite3_bind_text(stmt, 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) hash = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        else if (rc != SQLITE_DONE) hostFile = false;
    }
    sqlite3_finalize(stmt);
    if (!hostFile) {
        sqlite3_close(handle);
        throw Error(unresolved);
    }
    // An unknown user costs the same check as a known one, so the answer tells nothing of which it was.
    static const QString absentUserHash = hashPassword(QStringLiteral("no such user"));
    const bool valid = verifyPassword(hash.isEmpty() ? absentUserHash : hash, params.password) && !hash.isEmpty();
    if (!valid) {
        sqlite3_close(handle);
        throw Error(QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    }
    return std::make_unique<HostSession>(handle, user);
}

} // namespace hostdb
