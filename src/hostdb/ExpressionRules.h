// Rules that work on the expressions of one nesting level: dotted names (host tables, routines,
// SYSDATE, USER) and the constructs refused by name, '' as null, exact division, MINUS, date
// arithmetic, date literals compared with DATE columns, and `||` with null operands.
#pragma once

#include "SqlTree.h"

#include <QSet>

namespace hostdb::sqltree {

struct Context
{
    const QSet<QString> &routines;
    const QSet<QString> &dateColumns;
};

void rewriteNames(Nodes &nodes, const Context &ctx);
void rewriteDateArithmetic(Nodes &nodes, const Context &ctx);
void rewriteDateLiterals(Nodes &nodes, const Context &ctx);
void rewriteConcatenation(Nodes &nodes);

} // namespace hostdb::sqltree
