// The data set adapter.
#include "DataSetSource.h"

namespace reportdata {

void DataSetSource::setDataSet(db::DataSet *dataSet)
{
    if (dataSet != m_dataSet) ++m_switches;
    m_dataSet = dataSet;
}

quint64 DataSetSource::fieldsVersion() const
{
    // Another data set, or the same one reopened: positions are looked up again.
    return (m_switches << 32) + (m_dataSet ? m_dataSet->fieldsVersion() : 0);
}

} // namespace reportdata
