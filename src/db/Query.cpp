// Query: parameters, binding checks, execution and snapshots.
#include "Query.h"

#include "Connection.h"
#include "DataSet.h"
#include "Error.h"
#include "SqlLexer.h"

namespace db {

Query::Query(Connection &connection) : m_connection(connection) {}

void Query::setSql(const QStringList &lines)
{
    // The value map is rebuilt from scratch, so a value whose name no longer appears in the new
    // text is dropped; keys are upper-cased, so a value bound to :Id survives a change to :ID.
    m_lines = lines;
    m_names = sqlParameterNames(text());
    ParamMap kept;
    for (const QString &n : std::as_const(m_names)) {
        const QString key = n.toUpper();
        if (m_values.contains(key)) kept.insert(key, m_values.value(key));
    }
    m_values = kept;
}

QStringList Query::paramNames() const { return m_names; }

// Matches any spelling of the name, so "id" finds a parameter written :Id.
bool Query::hasParam(const QString &name) const
{
    return m_names.contains(name, Qt::CaseInsensitive);
}

void Query::bind(const QString &name, const BoundValue &value)
{
    // Binding fails for a name the statement lacks, rather than storing a value nothing would use.
    if (!hasParam(name))
        throw Error(QStringLiteral("Parameter '%1' not found").arg(name));
    m_values.insert(name.toUpper(), value);
}

// A name that was never bound gives a default BoundValue, whose type is Unbound.
BoundValue Query::param(const QString &name) const { return m_values.value(name.toUpper()); }

ParamMap Query::boundParams() const
{
    // Every parameter must have a value before the statement runs; a parameter bound with bindNull
    // passes, since its type is Null, not Unbound.
    for (const QString &n : m_names) {
        if (m_values.value(n.toUpper()).type == BoundValue::Unbound)
            throw Error(QStringLiteral("Parameter '%1' has no value").arg(n));
    }
    return m_values;
}

qint64 Query::execute()
{
    return m_connection.execute(text(), boundParams()).rowsAffected;
}

void Query::open(DataSet &into)
{
    Result r = m_connection.execute(text(), boundParams());
    QVector<DataSet::Field> fields;
    fields.reserve(r.columns.size());
    // Each column's database shape picks the field type, and the text size goes along with it.
    for (const Column &c : std::as_const(r.columns))
        fields.push_back({c.name, fieldTypeFor(c.shape), c.shape.size});
    for (auto &row : r.rows) {
        // Only cells that have a matching field are converted; any extra cells in a row keep their
        // raw driver value.
        for (int i = 0; i < row.size() && i < fields.size(); ++i)
            row[i] = typedValue(fields[i].type, row[i]);
    }
    into.setData(std::move(fields), std::move(r.rows));
}

std::unique_ptr<DataSet> Query::open()
{
    auto ds = std::make_unique<DataSet>();
    open(*ds);
    return ds;
}

qint64 Query::executeBatch(const QVector<QVector<BoundValue>> &rows)
{
    QVector<ParamMap> maps;
    maps.reserve(rows.size());
    // Values are positional: the first value of a row goes to paramNames()[0], and so on, and a
    // row with the wrong count stops the whole batch before anything is sent.
    for (const auto &row : rows) {
        if (row.size() != m_names.size())
            throw Error(QStringLiteral("Batch row has %1 values for %2 parameters").arg(row.size()).arg(m_names.size()));
        ParamMap m;
        for (int i = 0; i < row.size(); ++i) m.insert(m_names[i].toUpper(), row[i]);
        maps.push_back(std::move(m));
    }
    return m_connection.executeBatch(text(), maps);
}

} // namespace db
