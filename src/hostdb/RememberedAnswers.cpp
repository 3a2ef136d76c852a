// Remembered answers of the host's routines, forgotten when the file's data change.
#include "RememberedAnswers.h"

#include <sqlite3.h>

namespace hostdb {

namespace {

// When this many answers are held, remember drops all of them at once instead of evicting one.
constexpr qsizetype kMostAnswers = 100000;

} // namespace

bool RememberedAnswers::usable(sqlite3 *db)
{
    unsigned int version = 0;
    // Answers may be used only outside an explicit transaction, while a statement holds a read
    // transaction on main. In any other case, or when the data version cannot be read, everything
    // is forgotten.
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

const QByteArray *RememberedAnswers::find(const char *routine, int argc, sqlite3_value **argv)
{
    // The key is the routine name, then for each argument a type byte and its value bytes. Text
    // and blobs carry their length, so `'ab','c'` and `'a','bc'` give different keys.
    m_key.resize(0);
    m_key.append(routine);
    for (int i = 0; i < argc; ++i) {
        const int type = sqlite3_value_type(argv[i]);
        m_key.append(char(type));
        switch (type) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_value_int64(argv[i]);
            m_key.append(reinterpret_cast<const char *>(&v), sizeof v);
            break;
        }
        case SQLITE_FLOAT: {
            const double v = sqlite3_value_double(argv[i]);
            m_key.append(reinterpret_cast<const char *>(&v), sizeof v);
            break;
        }
        case SQLITE_NULL: break;
        default: {
            const char *bytes = static_cast<const char *>(sqlite3_value_blob(argv[i]));
            const int size = sqlite3_value_bytes(argv[i]);
            m_key.append(reinterpret_cast<const char *>(&size), sizeof size);
            m_key.append(bytes, size);
        }
        }
    }
    const auto it = m_answers.constFind(m_key);
    return it == m_answers.cend() ? nullptr : &*it;
}

void RememberedAnswers::remember(const QByteArray &answer)
{
    if (m_answers.size() >= kMostAnswers) m_answers.clear();
    // The key is copied out of the reused buffer, so the next find cannot change the stored key.
    // This relies on remember being called right after the find that missed.
    m_answers.insert(QByteArray(m_key.constData(), m_key.size()), answer);
}

} // namespace hostdb
