// Rules that work on one query block (a SELECT between set operators): Oracle's column names,
// `(+)` outer joins into LEFT JOINs, a correlated EXISTS on one table into IN, ROWNUM into a row
// number and a LIMIT, a join on NVL into two blocks, and Oracle's place of nulls in ORDER BY (which
// applies to any level, window orders included).
#pragma once

#include "SqlTree.h"

namespace hostdb::sqltree {

// Names each select-list item as Oracle does: upper case unless quoted, the item's text otherwise.
void nameSelectItems(Nodes &block);
void rewriteOuterJoins(Nodes &block);
bool hasOuterMarkerAnywhere(const Nodes &nodes);
// `EXISTS (SELECT ... FROM t a WHERE a.x = o.y AND rest)`, a condition of the block's WHERE of its
// own, becomes `o.y IN (SELECT a.x FROM t a WHERE rest)`: the same rows, and SQLite then reads the
// outer table's index on o.y for the few values of t instead of running the subquery for each row.
void rewriteCorrelatedExists(Nodes &block);
// compound: the block is one of several joined by set operators.
void rewriteRownum(Nodes &block, bool compound);
// A level that is one plain block (no grouping, aggregates, ordering or limit) whose WHERE holds
// `q.c = NVL(x.d, q.c)` becomes two blocks, as Oracle expands NVL: one with `x.d IS NOT NULL AND
// q.c = x.d`, which SQLite answers through an index on q.c, and one with `x.d IS NULL AND q.c IS NOT
// NULL`; joined by UNION ALL, or by UNION for a SELECT DISTINCT.
void expandNvlJoin(Nodes &level);
void orderNullsAsOracle(Nodes &nodes);

} // namespace hostdb::sqltree
