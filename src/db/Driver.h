// The driver interface: what a database back end offers the connection. One Session is one database
// session; every call is one round trip that fetches all of its rows.
#pragma once

#include "Value.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <memory>

namespace db {

struct Column
{
    QString name;
    ColumnShape shape;
};

struct Result
{
    QVector<Column> columns;
    QVector<QVector<QVariant>> rows; // raw driver values
    qint64 rowsAffected = 0;
};

// Parameter values keyed by the parameter's name in upper case.
using ParamMap = QHash<QString, BoundValue>;

struct ConnectParams
{
    QString database;
    QString userName;
    QString password;
};

class Session
{
public:
    virtual ~Session() = default;
    // Runs one statement with its parameters and fetches every row it yields.
    virtual Result execute(const QString &sql, const ParamMap &params) = 0;
    // Runs one statement once per parameter row, in one round trip; returns the rows affected.
    virtual qint64 executeBatch(const QString &sql, const QVector<ParamMap> &rows) = 0;
};

class Driver
{
public:
    virtual ~Driver() = default;
    virtual QString name() const = 0;
    // Opens a session; a failure (unknown database, wrong user or password) throws db::Error.
    virtual std::unique_ptr<Session> connect(const ConnectParams &params) = 0;
};

} // namespace db
