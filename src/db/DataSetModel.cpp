// DataSetModel: table model over a DataSet.
#include "DataSetModel.h"

#include "DataSet.h"

namespace db {

DataSetModel::DataSetModel(QObject *parent) : QAbstractTableModel(parent) {}

void DataSetModel::setDataSet(DataSet *dataSet)
{
    // The disconnect and the swap happen inside one reset, so views never see rows of the old data
    // set counted against the new one.
    beginResetModel();
    for (const auto &c : std::as_const(m_links)) disconnect(c);
    m_links.clear();
    m_dataSet = dataSet;
    if (dataSet) {
        // A rebuild may refilter and reorder every row, so each rowsReset becomes a full model
        // reset.
        m_links << connect(dataSet, &DataSet::rowsReset, this, [this] { beginResetModel(); endResetModel(); });
        m_links << connect(dataSet, &DataSet::valueChanged, this, [this](int row, int field) {
            // The data set's row is a visible position, which is also the model's row.
            emit dataChanged(index(row, field), index(row, field));
        });
    }
    endResetModel();
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataSet ? 0 : m_dataSet->recordCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataSet ? 0 : m_dataSet->fieldCount();
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!m_dataSet || !index.isValid()) return {};
    const QVariant v = m_dataSet->valueAt(index.row(), index.column());
    // Display shows the value as text through displayText; Edit gives the raw value; other roles
    // give nothing.
    if (role == Qt::DisplayRole) return displayText(v);
    if (role == Qt::EditRole) return v;
    return {};
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only column headers have text: the field name.
    if (!m_dataSet || role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    if (section < 0 || section >= m_dataSet->fieldCount()) return {};
    return m_dataSet->fields()[section].name;
}

} // namespace db
