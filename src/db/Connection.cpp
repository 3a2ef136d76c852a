// Connection: credentials, parameters, automatic connect and round-trip counters.
#include "Connection.h"

#include "Error.h"

namespace db {

// Strips from both ends every code point up to 0x20 (space, tab, CR, LF and the other C0 controls)
// and any other control character such as DEL; for example "\t scott\r\n" becomes "scott", while
// blanks inside the value stay.
QString trimControl(const QString &value)
{
    int from = 0, to = value.size();
    auto blank = [](QChar c) { return c.unicode() <= 0x20 || c.category() == QChar::Other_Control; };
    while (from < to && blank(value[from])) ++from;
    while (to > from && blank(value[to - 1])) --to;
    return value.mid(from, to - from);
}

Connection::Connection(std::shared_ptr<Driver> driver) : m_driver(std::move(driver)) {}

Connection::~Connection() = default;

// Compares the trimmed value, so setting the stored value again, even with a trailing newline,
// keeps an open session; a real change closes it first, so a session never outlives the
// credentials it was opened with.
void Connection::change(QString &field, const QString &value)
{
    const QString stored = trimControl(value);
    if (stored == field) return;
    close();
    field = stored;
}

void Connection::setDatabase(const QString &value) { change(m_params.database, value); }
void Connection::setUserName(const QString &value) { change(m_params.userName, value); }
void Connection::setPassword(const QString &value) { change(m_params.password, value); }

bool Connection::hasParam(const QString &name) const { return m_extra.contains(name.toUpper()); }

QString Connection::param(const QString &name) const { return m_extra.value(name.toUpper()).second; }

// Setting the same value again keeps the session open; a new name or a different value closes it,
// and the stored spelling of the name becomes the latest one given.
void Connection::setParam(const QString &name, const QString &value)
{
    const QString key = name.toUpper();
    auto it = m_extra.find(key);
    if (it != m_extra.end() && it->second == value) return;
    close();
    m_extra.insert(key, {name, value});
}

void Connection::removeParam(const QString &name)
{
    // Removing a name that is not there leaves the session open.
    if (!m_extra.contains(name.toUpper())) return;
    close();
    m_extra.remove(name.toUpper());
}

void Connection::open()
{
    // An open session is reused, and the hook does not run again.
    if (m_session) return;
    m_session = m_driver->connect(m_params);
    if (!m_afterConnect) return;
    try {
        // m_session is already set here, so the hook can run statements through this connection:
        // session() calls open(), which returns at once instead of connecting again.
        m_afterConnect(*this);
    } catch (...) {
        m_session.reset();
        throw;
    }
}

void Connection::close() { m_session.reset(); }

Session &Connection::session()
{
    open();
    return *m_session;
}

Result Connection::execute(const QString &sql, const ParamMap &params)
{
    Session &s = session();
    // The statement is counted before it runs, so one that throws still counts; rows are added
    // only when it succeeds, and a failed connect in session() counts nothing.
    ++m_counters.statements;
    Result r = s.execute(sql, params);
    m_counters.rowsFetched += r.rows.size();
    return r;
}

qint64 Connection::executeBatch(const QString &sql, const QVector<ParamMap> &rows)
{
    Session &s = session();
    // One batch counts once, whatever the number of rows.
    ++m_counters.batches;
    return s.executeBatch(sql, rows);
}

} // namespace db
