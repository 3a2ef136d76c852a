// A statement on a connection: SQL held as lines, named parameters (one per name, letter case
// ignored) with typed binding, execute, open into a DataSet, and batch execution.
#pragma once

#include "Driver.h"

#include <QStringList>
#include <memory>

namespace db {

class Connection;
class DataSet;

class Query
{
public:
    explicit Query(Connection &connection);

    Connection &connection() const { return m_connection; }

    // The statement's text as lines. Changing it re-derives the parameters; values bound to a name
    // that is still present are kept.
    const QStringList &sql() const { return m_lines; }
    void setSql(const QStringList &lines);
    void setSql(const QString &text) { setSql(text.split(u'\n')); }
    QString text() const { return m_lines.join(u'\n'); }

    // Distinct parameter names, as first spelled, in order of first occurrence.
    QStringList paramNames() const;
    bool hasParam(const QString &name) const;

    void bind(const QString &name, const BoundValue &value);
    void bindInteger(const QString &name, qint64 v) { bind(name, BoundValue::integer(v)); }
    void bindFloat(const QString &name, double v) { bind(name, BoundValue::floating(v)); }
    void bindDateTime(const QString &name, const QDateTime &v) { bind(name, BoundValue::dateTime(v)); }
    void bindText(const QString &name, const QString &v) { bind(name, BoundValue::text(v)); }
    void bindNull(const QString &name) { bind(name, BoundValue::null()); }
    BoundValue param(const QString &name) const;

    // Runs the statement; returns the rows it affected.
    qint64 execute();
    // Runs the statement and takes a snapshot of all its rows, typed by the format map rules.
    void open(DataSet &into);
    std::unique_ptr<DataSet> open();
    // Runs the statement once per row of values (in paramNames() order) in one round trip.
    qint64 executeBatch(const QVector<QVector<BoundValue>> &rows);

private:
    ParamMap boundParams() const;

    Connection &m_connection;
    QStringList m_lines;
    QStringList m_names;
    ParamMap m_values;
};

} // namespace db
