// Remembered answers of the host's routines, forgotten when the file's data change.
#include "RememberedAnswers.h"

#include <sqlite3.h>

namespace hostdb {

namespace {

constexpr qsizetype kMostAnswers = 100000;

} // namespace

bool RememberedAnswers::usable(sqlite3 *db)
{
    unsigned int version = 0;
    if (!sqlite3_get_autocommit(db) || sqlite3_txn_state(db, "main") != SQLITE_TXN_READ
        || sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK) {
        m_answers.clear();
        m_known = false;
        return false;
    }
    if (!m_known || version != m_version) {
        m_answers.clear();
        m_version = version;
        m_known = true;
    }
    return true;
}

const QString *RememberedAnswers::find(const QByteArray &key) const
{
    const auto it = m_answers.constFind(key);
    return it == m_answers.cend() ? nullptr : &*it;
}

void RememberedAnswers::remember(const QByteArray &key, const QString &answer)
{
    if (m_answers.size() >= kMostAnswers) m_answers.clear();
    m_answers.insert(key, answer);
}

QByteArray RememberedAnswers::key(const char *routine, int argc, sqlite3_value **argv)
{
    QByteArray key(routine);
    for (int i = 0; i < argc; ++i) {
        const int type = sqlite3_value_type(argv[i]);
        key += char(type);
        switch (type) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_value_int64(argv[i]);
            key.append(reinterpret_cast<const char *>(&v), sizeof v);
            break;
        }
        case SQLITE_FLOAT: {
            const double v = sqlite3_value_double(argv[i]);
            key.append(reinterpret_cast<const char *>(&v), sizeof v);
            break;
        }
        case SQLITE_NULL: break;
        default: {
            const int bytes = sqlite3_value_bytes(argv[i]);
            key.append(reinterpret_cast<const char *>(&bytes), sizeof bytes);
            key.append(static_cast<const char *>(sqlite3_value_blob(argv[i])), bytes);
        }
        }
    }
    return key;
}

} // namespace hostdb
