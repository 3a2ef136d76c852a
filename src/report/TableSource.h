// An in-memory source of rows: named fields, rows appended or given whole, a current row, and an
// order by one field. Reports build it while they print (a general legend) and tests feed it.
#pragma once

#include "DataSource.h"

#include <QStringList>
#include <QVector>

namespace report {

class TableSource : public DataSource
{
public:
    TableSource() = default;
    TableSource(QStringList fields, QVector<QVector<QVariant>> rows);

    // Drops the rows and sets new fields.
    void reset(QStringList fields);
    void append(QVector<QVariant> row);
    // Orders the rows by a field, ascending, keeping the order of equal rows.
    void sortBy(const QString &field);
    // The first row whose field equals the value exactly; -1 when none.
    int find(const QString &field, const QVariant &value) const;

    int rowCount() const override { return int(m_rows.size()); }
    int fieldIndex(const QString &name) const override;
    QVariant value(int row, int field) const override;
    void setCurrentRow(int row) override { m_current = row; }
    int currentRow() const override { return m_current; }
    quint64 fieldsVersion() const override { return m_version; }

private:
    QStringList m_fields;
    QVector<QVector<QVariant>> m_rows;
    int m_current = 0;
    quint64 m_version = 1;
};

} // namespace report
