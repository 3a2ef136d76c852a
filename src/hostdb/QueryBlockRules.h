// Rules that work on one query block (a SELECT between set operators): Oracle's column names,
// `(+)` outer joins into LEFT JOINs, ROWNUM into a row number and a LIMIT, and Oracle's place of
// nulls in ORDER BY (which applies to any level, window orders included).
#pragma once

#include "SqlTree.h"

namespace hostdb::sqltree {

// Names each select-list item as Oracle does: upper case unless quoted, the item's text otherwise.
void nameSelectItems(Nodes &block);
void rewriteOuterJoins(Nodes &block);
bool hasOuterMarkerAnywhere(const Nodes &nodes);
// compound: the block is one of several joined by set operators.
void rewriteRownum(Nodes &block, bool compound);
void orderNullsAsOracle(Nodes &nodes);

} // namespace hostdb::sqltree
