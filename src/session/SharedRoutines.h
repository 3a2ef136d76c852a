// Small pieces of database work on the main connection: the server clock, the current company's
// logo, and the IN-list staging protocol on NIVRA.CLAUSULA_IN (clear a key, then insert its values).
#pragma once

#include <QDateTime>
#include <QImage>
#include <QVariant>

namespace session {

// The server's current date and time (SYSDATE).
QDateTime DataHoraServidor();
// The session company's logo; a null image when there is no row, no logo, or anything fails.
QImage LogotipoEmpresa();
void ApagaClausulaIn(int chave);
// Numbers go to NUMERO, dates to DATA, texts (16- or 8-bit) to CARACTER; any other kind (null included) raises
// "Tipo de dado inválido!" before anything reaches the database.
void InsereClausulaIn(int chave, const QVariant &dados);
// The same for a list of values, in one round trip per column (one, for the values of one kind).
void InsereClausulaIn(int chave, const QVariantList &valores);
// The bytes a staged text holds: NIVRA.CLAUSULA_IN.CARACTER is VARCHAR2(100), in UTF-8.
inline constexpr qsizetype kStagedTextBytes = 100;
// A key's rows replaced by the values: ApagaClausulaIn, then InsereClausulaIn of the list.
void replaceClausulaIn(int chave, const QVariantList &valores);

} // namespace session
