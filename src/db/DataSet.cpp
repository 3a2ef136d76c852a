// DataSet: snapshot storage, visible-row view, cursor and master/detail filtering.
#include "DataSet.h"

#include "Error.h"

#include <algorithm>

namespace db {

DataSet::DataSet(QObject *parent) : QObject(parent) {}

DataSet::~DataSet() = default;

// The version rises even when the new fields equal the old ones; rebuildView then refilters,
// reorders and puts the cursor on the first visible row.
void DataSet::setData(QVector<Field> fields, QVector<QVector<QVariant>> rows)
{
    m_fields = std::move(fields);
    ++m_fieldsVersion;
    m_rows = std::move(rows);
    m_open = true;
    rebuildView();
}

// Fields stay known after close; the two signals let a linked detail rebuild, and it then shows no
// rows because this master is closed.
void DataSet::close()
{
    m_open = false;
    m_rows.clear();
    m_view.clear();
    m_cursor = -1;
    m_eof = m_bof = true;
    emit rowsReset();
    emit cursorMoved();
}

int DataSet::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int DataSet::fieldOrThrow(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0) throw Error(QStringLiteral("Field '%1' not found").arg(name));
    return i;
}

QVector<int> DataSet::indexes(const QStringList &names) const
{
    QVector<int> out;
    // Names are trimmed, and an unknown one throws, so a wrong index or link field name throws out
    // of rebuildView too.
    for (const QString &n : names) out.push_back(fieldOrThrow(n.trimmed()));
    return out;
}

// Splits on ';' and drops empty or blank pieces: "ID; ;NAME" gives ID and NAME.
static QStringList splitNames(const QString &names)
{
    QStringList out;
    for (const QString &n : names.split(u';', Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty()) out << n.trimmed();
    return out;
}

void DataSet::rebuildView()
{
    m_view.clear();
    if (m_open) {
        QVector<int> detailIdx, masterIdx;
        QVector<QVariant> key;
        bool linked = false;
        // A master with empty field lists links nothing, and every row stays visible.
        if (m_master && !m_masterFields.isEmpty()) {
            linked = true;
            detailIdx = indexes(m_detailFields);
            if (m_master->isOpen() && !m_master->isEmpty()) {
                masterIdx = m_master->indexes(m_masterFields);
                for (int i : std::as_const(masterIdx)) key.push_back(m_master->value(i));
            }
        }
        for (int r = 0; r < m_rows.size(); ++r) {
            if (linked) {
                // With the master closed or empty there is no key, so a linked detail shows no
                // rows.
                if (key.isEmpty()) continue;
                bool match = true;
                for (int k = 0; k < detailIdx.size() && match; ++k) {
                    const QVariant &a = m_rows[r][detailIdx[k]];
                    // A null on either side never matches, even null against null.
                    match = !a.isNull() && !key[k].isNull() && compareValues(a, key[k]) == 0;
                }
                if (!match) continue;
            }
            m_view.push_back(r);
        }
        if (!m_indexNames.isEmpty()) {
            const QVector<int> order = indexes(m_indexNames);
            // A stable sort keeps the snapshot order among rows with equal keys.
            std::stable_sort(m_view.begin(), m_view.end(), [&](int a, int b) {
                for (int f : order) {
                    const int c = compareValues(m_rows[a][f], m_rows[b][f]);
                    if (c != 0) return c < 0;
                }
                return false;
            });
        }
    }
    emit rowsReset();
    // Every rebuild, including one caused by the master's cursor moving, puts the cursor back on
    // the first visible row.
    moveTo(m_view.isEmpty() ? -1 : 0);
}

void DataSet::moveTo(int row)
{
    m_cursor = row;
    // bof is true on row 0 or when empty, but eof is true here only when empty; eof on a last row
    // is set only when next() fails to move past it.
    m_bof = m_eof = m_view.isEmpty();
    if (!m_view.isEmpty()) m_bof = row == 0;
    emit cursorMoved();
}

void DataSet::first()
{
    moveTo(m_view.isEmpty() ? -1 : 0);
}

void DataSet::next()
{
    // On empty or on the last row, next only sets eof: with 3 visible rows and the cursor on 2,
    // the cursor stays on 2 and no cursorMoved is emitted.
    if (m_view.isEmpty()) { m_eof = true; return; }
    if (m_cursor + 1 >= m_view.size()) { m_eof = true; return; }
    moveTo(m_cursor + 1);
}

void DataSet::prior()
{
    if (m_view.isEmpty() || m_cursor <= 0) { m_bof = true; return; }
    moveTo(m_cursor - 1);
}

void DataSet::setRecNo(int row)
{
    if (row < 0 || row >= m_view.size()) return;
    moveTo(row);
}

QVariant DataSet::valueAt(int row, int field) const
{
    if (row < 0 || row >= m_view.size() || field < 0 || field >= m_fields.size()) return QVariant();
    // row is a visible position, mapped through m_view to the snapshot row; out of range gives a
    // null QVariant.
    return m_rows[m_view[row]].value(field);
}

QVariant DataSet::value(int field) const { return valueAt(m_cursor, field); }

QVariant DataSet::value(const QString &field) const { return value(fieldOrThrow(field)); }

void DataSet::setValueAt(int row, int field, const QVariant &v)
{
    if (row < 0 || row >= m_view.size() || field < 0 || field >= m_fields.size())
        throw Error(QStringLiteral("No current row to edit"));
    // The value is converted to the field's type; the view is not rebuilt, so order and filter
    // stay as they were until the next rebuild.
    m_rows[m_view[row]][field] = typedValue(m_fields[field].type, v);
    emit valueChanged(row, field);
}

void DataSet::setValue(const QString &field, const QVariant &v) { setValueAt(m_cursor, fieldOrThrow(field), v); }

void DataSet::appendRow(const QVector<QVariant> &values)
{
    if (!m_open) throw Error(QStringLiteral("Data set is not open"));
    QVector<QVariant> row(m_fields.size());
    // Missing values stay null, and values beyond the field count are dropped.
    for (int i = 0; i < row.size() && i < values.size(); ++i) row[i] = typedValue(m_fields[i].type, values[i]);
    m_rows.push_back(row);
    const int stored = m_rows.size() - 1;
    rebuildView();
    const int visible = m_view.indexOf(stored);
    // When the new row is filtered out by the master link, the cursor stays on the first visible
    // row that rebuildView chose.
    if (visible >= 0) moveTo(visible);
}

bool DataSet::locate(const QStringList &fields, const QVariantList &values)
{
    const QVector<int> idx = indexes(fields);
    for (int r = 0; r < m_view.size(); ++r) {
        bool match = true;
        for (int k = 0; k < idx.size() && match; ++k)
            match = compareValues(m_rows[m_view[r]][idx[k]], values.value(k)) == 0;
        if (match) {
            moveTo(r);
            return true;
        }
    }
    return false;
}

void DataSet::setIndexFieldNames(const QString &names)
{
    m_indexNames = splitNames(names);
    if (m_open) rebuildView();
}

void DataSet::setMasterLink(DataSet *master, const QString &masterFields, const QString &detailFields)
{
    clearMasterLink();
    m_master = master;
    m_masterFields = splitNames(masterFields);
    m_detailFields = splitNames(detailFields);
    if (m_masterFields.size() != m_detailFields.size())
        throw Error(QStringLiteral("Master and detail field lists differ in length"));
    if (master) {
        // Each move of the master's cursor refilters this detail; the master's destruction drops
        // the link.
        m_masterConn = connect(master, &DataSet::cursorMoved, this, &DataSet::rebuildView);
        m_masterResetConn = connect(master, &QObject::destroyed, this, &DataSet::clearMasterLink);
    }
    if (m_open) rebuildView();
}

void DataSet::clearMasterLink()
{
    // The view is not rebuilt here, so the old filter stays until the next setData, appendRow or
    // setIndexFieldNames.
    disconnect(m_masterConn);
    disconnect(m_masterResetConn);
    m_master = nullptr;
    m_masterFields.clear();
    m_detailFields.clear();
}

} // namespace db
