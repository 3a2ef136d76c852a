// Multiple-choice grid model.
#include "TickGridModel.h"

#include "db/DataSet.h"

namespace lookup {

TickGridModel::TickGridModel(db::DataSet *dataSet, QObject *parent) : QAbstractTableModel(parent), m_dataSet(dataSet)
{
    // A new result resets the whole model. A changed value refreshes its row across all eleven
    // columns, which repaints a tick written through setTicked.
    connect(dataSet, &db::DataSet::rowsReset, this, [this] { beginResetModel(); endResetModel(); });
    connect(dataSet, &db::DataSet::valueChanged, this, [this](int row, int) {
        emit dataChanged(index(row, 0), index(row, kColumns - 1));
    });
}

void TickGridModel::bind(const QVector<int> &fields, int tickField, bool tickCaption)
{
    beginResetModel();
    m_fields = fields;
    // The binding is padded with -1 or cut to eleven entries, so grid columns not listed show
    // nothing.
    m_fields.resize(kColumns, -1);
    m_tickField = tickField;
    m_tickCaption = tickCaption;
    endResetModel();
}

bool TickGridModel::ticked(int row) const
{
    // A row counts as ticked only when a tick field is bound and its value displays as "1".
    return m_tickField >= 0 && db::displayText(m_dataSet->valueAt(row, m_tickField)) == QLatin1String("1");
}

void TickGridModel::setTicked(int row, bool on)
{
    // Without a tick field nothing is written.
    if (m_tickField >= 0) m_dataSet->setValueAt(row, m_tickField, on ? 1 : 0);
}

QString TickGridModel::statusText(int row) const
{
    const int field = m_fields[kStatusColumn];
    return field < 0 ? QString() : db::displayText(m_dataSet->valueAt(row, field));
}

int TickGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_dataSet->recordCount(); }

int TickGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant TickGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid()) return {};
    // With a tick field bound, the tick column gives only its check state and no text. Otherwise
    // it falls through to the column binding, which is -1 in single-choice use and shows nothing.
    if (index.column() == kTickColumn && m_tickField >= 0) {
        if (role == Qt::CheckStateRole) return ticked(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    const int field = m_fields.value(index.column(), -1);
    if (field < 0 || role != Qt::DisplayRole) return {};
    return db::displayText(m_dataSet->valueAt(index.row(), field));
}

bool TickGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != kTickColumn || m_tickField < 0) return false;
    // A check state ticks only for Qt::Checked and an edit value only for "1"; any other role is
    // refused.
    if (role == Qt::CheckStateRole) setTicked(index.row(), value.toInt() == Qt::Checked);
    else if (role == Qt::EditRole) setTicked(index.row(), value.toString() == QLatin1String("1"));
    else return false;
    return true;
}

QVariant TickGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole) return {};
    // The tick column's caption is blank unless tickCaption is set. It then shows the bound
    // field's name, or null when the column is unbound.
    if (section == kTickColumn && !m_tickCaption) return QString();
    const int field = m_fields.value(section, -1);
    return field < 0 || field >= m_dataSet->fieldCount() ? QVariant() : QVariant(m_dataSet->fields()[field].name);
}

Qt::ItemFlags TickGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only a bound tick column is checkable and editable; other cells stay read-only.
    if (index.column() == kTickColumn && m_tickField >= 0) f |= Qt::ItemIsUserCheckable | Qt::ItemIsEditable;
    return f;
}

} // namespace lookup
