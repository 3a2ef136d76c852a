// A read-only Qt item model over a DataSet's visible rows, for grids.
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
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // A QPointer, so a destroyed data set reads as null and the model then reports no rows or
    // columns.
    QPointer<DataSet> m_dataSet;
    // Kept so that setDataSet can drop the old data set's connections.
    QList<QMetaObject::Connection> m_links;
};

} // namespace db
