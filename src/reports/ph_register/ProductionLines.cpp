// Lines and the emission-date setting.
#include "ProductionLines.h"

#include "Statements.h"
#include "db/Query.h"
#include "session/TGlobal_Library.h"

namespace ph_register {

// Fills the caller's data set with the lines statement, which takes no parameters.
void readProductionLines(db::DataSet &into)
{
    db::Query q(session::mainConnection());
    q.setSql(statement(QStringLiteral("Q_LinhaProducao")));
    q.open(into);
}

bool printsEmissionDate(qint64 company)
{
    db::Query q(session::mainConnection());
    q.setSql(statement(QStringLiteral("DataEmissaoRelatorio")));
    // The company code is bound as a floating-point value, and only the first column of the first
    // row is read.
    q.bindFloat(QStringLiteral("codigo_empresa"), double(company));
    const auto ds = q.open();
    return !ds->isEmpty() && !ds->value(0).isNull() && ds->value(0).toInt() == 1;
}

} // namespace ph_register
