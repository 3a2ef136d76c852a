// A Qt item model over a DataSet's visible rows, for grids. Edits go to the data set's local rows.
#pragma once

#include <QAbstractTableModel>
#include <QPointer>

namespace db {

class DataSet;

class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataSetModel(QObject *parent = nullptr);
    void setDataSet(DataSet *dataSet);
    DataSet *dataSet() const { return m_dataSet; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Columns that accept edits (none by default).
    void setEditableColumns(const QList<int> &columns) { m_editable = columns; }

private:
    QPointer<DataSet> m_dataSet;
    QList<int> m_editable;
    QList<QMetaObject::Connection> m_links;
};

} // namespace db
