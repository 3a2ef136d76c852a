// The multiple-choice grid's model: eleven fixed columns (the tick column, nine data columns and the
// hidden status column) bound to the result set's columns by position. The tick column shows its
// check box alone and stores 1 for ticked and 0 for not ticked.
#pragma once

#include <QAbstractTableModel>
#include <QVector>

namespace db {
class DataSet;
}

namespace lookup {

class TickGridModel : public QAbstractTableModel
{
public:
    static constexpr int kColumns = 11;
    static constexpr int kTickColumn = 0;
    static constexpr int kStatusColumn = 10;

    explicit TickGridModel(db::DataSet *dataSet, QObject *parent = nullptr);

    // Grid column -> result column (-1: unbound); the tick column's field.
    void bind(const QVector<int> &fields, int tickField, bool tickCaption);
    bool ticked(int row) const;
    void setTicked(int row, bool on);
    // The status value of a row as displayed ("1" for an active row).
    QString statusText(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    db::DataSet *m_dataSet;
    QVector<int> m_fields = QVector<int>(kColumns, -1);
    int m_tickField = -1;
    bool m_tickCaption = false;
};

} // namespace lookup
