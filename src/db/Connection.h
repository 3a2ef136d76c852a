// The database connection: credentials, extra named parameters, automatic connect with an
// after-connect hook, and counters of the round trips it makes.
#pragma once

#include "Driver.h"

#include <QMap>
#include <functional>

namespace db {

class Connection
{
public:
    struct Counters
    {
        qint64 statements = 0;  // statements sent one by one
        qint64 batches = 0;     // batches sent (each one round trip, however many rows)
        qint64 rowsFetched = 0; // rows received
        qint64 roundTrips() const { return statements + batches; }
    };

    explicit Connection(std::shared_ptr<Driver> driver);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Database, user name and password are stored with blanks and control characters at both ends
    // removed. Setting a value different from the stored one closes an open connection.
    QString database() const { return m_params.database; }
    void setDatabase(const QString &value);
    QString userName() const { return m_params.userName; }
    void setUserName(const QString &value);
    QString password() const { return m_params.password; }
    void setPassword(const QString &value);

    // Extra named parameters, names compared without letter case; values stored unchanged.
    bool hasParam(const QString &name) const;
    QString param(const QString &name) const; // empty when missing
    void setParam(const QString &name, const QString &value);
    void removeParam(const QString &name);

    // Runs after every successful connect, before open() returns. When it throws, the connection is
    // closed again and the error reaches the caller of open(), so the next use reconnects and runs
    // the hook again.
    void setAfterConnect(std::function<void(Connection &)> hook) { m_afterConnect = std::move(hook); }

    void open();
    void close();
    bool isOpen() const { return m_session != nullptr; }

    // Run a statement, opening the connection first when it is closed. Each statement commits on its own.
    Result execute(const QString &sql, const ParamMap &params);
    qint64 executeBatch(const QString &sql, const QVector<ParamMap> &rows);

    const Counters &counters() const { return m_counters; }
    void resetCounters() { m_counters = {}; }

private:
    void change(QString &field, const QString &value);
    Session &session();

    std::shared_ptr<Driver> m_driver;
    ConnectParams m_params;
    QMap<QString, QPair<QString, QString>> m_extra; // upper-case name -> (name, value)
    std::function<void(Connection &)> m_afterConnect;
    std::unique_ptr<Session> m_session;
    Counters m_counters;
};

// Blanks and control characters removed at both ends.
QString trimControl(const QString &value);

} // namespace db
