// A db::DataSet as the report engine reads rows: the data set's visible rows (a detail data set
// follows its master), its current row, its fields. The data set it reads can be changed.
#pragma once

#include "db/DataSet.h"
#include "report/DataSource.h"

namespace reportdata {

class DataSetSource : public report::DataSource
{
public:
    explicit DataSetSource(db::DataSet *dataSet = nullptr) : m_dataSet(dataSet) {}
    void setDataSet(db::DataSet *dataSet);
    db::DataSet *dataSet() const { return m_dataSet; }

    int rowCount() const override { return m_dataSet ? m_dataSet->recordCount() : 0; }
    int fieldIndex(const QString &name) const override { return m_dataSet ? m_dataSet->fieldIndex(name) : -1; }
    QVariant value(int row, int field) const override { return m_dataSet ? m_dataSet->valueAt(row, field) : QVariant(); }
    void setCurrentRow(int row) override
    {
        if (m_dataSet && m_dataSet->recNo() != row) m_dataSet->setRecNo(row);
    }
    int currentRow() const override { return m_dataSet ? m_dataSet->recNo() : -1; }
    quint64 fieldsVersion() const override;

private:
    db::DataSet *m_dataSet;
    quint64 m_switches = 0;
};

} // namespace reportdata
