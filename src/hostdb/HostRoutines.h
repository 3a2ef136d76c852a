// The host's routines as SQL functions over the host tables: NIVRA.SET_NLS_PARAMETERS,
// NIVRA.PKG_NIVRA.SET_EMPRESA / GET_EMPRESA, NIVRA.PERMISSAO_EMPRESA, NIVRA.HORAS,
// NIVRA.DIFERENCA_DATA_HORA and the NIVRA_PEC packages' CONCATENA_DESTINO,
// CONCATENA_ANOMALIAS_PONTO_CTRL, NOME_PECUARISTA_LOTE and PROPRIEDADE_RURAL_LOTE.
// Each one needs the role NIVRA_USER enabled in the session.
#pragma once

#include <QSet>
#include <QString>

struct sqlite3;

namespace hostdb {

class HostSession;

// Upper-case dotted names of every routine.
QSet<QString> routineNames();
void registerHostRoutines(sqlite3 *db, HostSession *session);

} // namespace hostdb
