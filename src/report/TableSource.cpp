// In-memory rows.
#include "TableSource.h"

#include <algorithm>

namespace report {

// Rows given here are kept as they are, without the padding append() applies.
TableSource::TableSource(QStringList fields, QVector<QVector<QVariant>> rows) : m_fields(std::move(fields)), m_rows(std::move(rows)) {}

void TableSource::reset(QStringList fields)
{
    m_fields = std::move(fields);
    m_rows.clear();
    m_current = 0;
    // The version changes so that readers holding field positions look them up again.
    ++m_version;
}

void TableSource::append(QVector<QVariant> row)
{
    // Each appended row is padded with invalid values, or cut, to exactly one value per field.
    row.resize(m_fields.size());
    m_rows.push_back(std::move(row));
}

void TableSource::sortBy(const QString &field)
{
    const int f = fieldIndex(field);
    if (f < 0) return;
    // Values compare as strings, so numbers sort lexically: "10" comes before "9".
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [f](const QVector<QVariant> &a, const QVector<QVariant> &b) { return a[f].toString() < b[f].toString(); });
}

int TableSource::find(const QString &field, const QVariant &value) const
{
    const int f = fieldIndex(field);
    // An unknown field (f < 0) skips the loop and gives -1.
    for (int r = 0; f >= 0 && r < m_rows.size(); ++r)
        if (m_rows[r][f] == value) return r;
    return -1;
}

int TableSource::fieldIndex(const QString &name) const
{
    // Names match case-insensitively, and the first match wins.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant TableSource::value(int row, int field) const
{
    // Any index out of range gives an invalid QVariant rather than failing.
    if (row < 0 || row >= m_rows.size() || field < 0 || field >= m_fields.size()) return {};
    return m_rows[row][field];
}

} // namespace report
