// The production lines the pH register can be made for (active meat lines of the companies the
// session's user may see, the current company's first), and the company setting that decides
// whether the report prints its emission date.
#pragma once

#include "db/DataSet.h"

namespace ph_register {

// Reads Q_LinhaProducao: ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, CAMPO_ORDEM.
void readProductionLines(db::DataSet &into);
// True when the company's NIVRA_PEC.PARAMETROS has DATA_EMISSAO_RELATORIO = 1; no row or a null
// value gives false.
bool printsEmissionDate(qint64 company);

} // namespace ph_register
