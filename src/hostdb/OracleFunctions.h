// SQL functions that give SQLite Oracle's meaning: DECODE, NVL, NVL2, SUBSTR (position 0 counts as 1),
// TO_CHAR (numbers, dates and texts under the session's NLS settings), TO_DATE, TRUNC (dates and
// numbers), UPPER and LOWER over all letters, and the helpers the rewriter calls: ORA_CONCAT (`||`
// with null as empty), ORA_SYSDATE, ORA_USER, ORA_TO_DATE_NLS, and ORA_DATE_ADD and ORA_DATE_DIFF
// (a date plus days, the days between two dates).
#pragma once

struct sqlite3;

namespace hostdb {

class HostSession;

void registerOracleFunctions(sqlite3 *db, HostSession *session);

} // namespace hostdb
