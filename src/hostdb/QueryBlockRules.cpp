// Query-block rules of the rewriter.
#include "QueryBlockRules.h"

#include <QHash>
#include <QSet>

namespace hostdb::sqltree {

using db::Error;

// ---- select-list names -------------------------------------------------------------------------

void nameSelectItems(Nodes &block)
{
    // Only a block that starts with SELECT gets names; an empty block or any other kind of
    // statement is returned unchanged.
    if (block.isEmpty() || !block[0].kw("SELECT")) return;
    int start = 1;
    while (start < block.size() && (block[start].kw("DISTINCT") || block[start].kw("ALL") || block[start].kw("UNIQUE"))) ++start;
    // The select list runs from after any DISTINCT, ALL or UNIQUE up to the FROM of this level, or
    // to the end of the block when there is no FROM (as in `SELECT 1`).
    const int from = findTopLevel(block, start, {QStringLiteral("FROM")});
    const int end = from < 0 ? int(block.size()) : from;
    // Commas inside parentheses sit in a group's kids, not at this level, so `NVL(a, b)` stays one
    // item.
    QVector<Nodes> items = splitAt(block.mid(start, end - start), [](const Node &n) { return n.is(SqlToken::Comma); });
    for (Nodes &item : items) {
        const int n = int(item.size());
        // An item ending in `*`, whether `*` or `t.*`, stands for several columns and is given no
        // name.
        if (n == 0 || item.back().op("*")) continue;
        const Node &last = item.back();
        const bool lastIsName = last.ident() || last.is(SqlToken::QuotedIdent);
        bool hasAlias = false;
        // An item ending in a name has an alias only when the token before that name is not a dot,
        // operator or comma. `t.c` and `x + y` end in a name without one, while `expr a` and `expr
        // AS a` have one. A trailing END closes a CASE and is never an alias.
        if (n >= 2 && lastIsName && !last.kw("END")) {
            const Node &prev = item[n - 2];
            hasAlias = !prev.is(SqlToken::Dot) && !prev.is(SqlToken::Op) && !prev.is(SqlToken::Comma);
        }
        if (hasAlias) {
            // An unquoted alias is upper-cased as Oracle folds it. A quoted one keeps its case and
            // its quotes.
            if (last.ident()) item.back().tok.text = last.tok.text.toUpper();
            continue;
        }
        // A bare column reference alternates name and dot, starting and ending with a name. For
        // example `e.ename` has three tokens: name at 0, dot at 1, name at 2. That gives an odd
        // length, and `e.` fails the check.
        bool colRef = item[0].ident();
        for (int k = 1; k < n && colRef; ++k) colRef = (k % 2 == 1) ? item[k].is(SqlToken::Dot) : item[k].ident();
        colRef = colRef && n % 2 == 1;
        if (colRef) {
            // A column reference is named after its last part, upper-cased and quoted so SQLite
            // keeps that case: `e.ename` gets `"ENAME"`.
            item.push_back(token(SqlToken::QuotedIdent, u'"' + last.tok.text.toUpper() + u'"'));
        } else {
            // Any other expression is named after its compacted text, upper-cased. Double quotes
            // inside it are doubled so the quoted identifier stays one token.
            QString name = compactText(item).toUpper();
            name.replace(u'"', QLatin1String("\"\""));
            item.push_back(token(SqlToken::QuotedIdent, u'"' + name + u'"'));
        }
    }
    // The SELECT keyword and its modifiers come first, then the named items rejoined with commas,
    // then everything from FROM on, unchanged.
    Nodes rebuilt = block.mid(0, start);
    rebuilt += joinWith(items, {token(SqlToken::Comma, QStringLiteral(","))});
    rebuilt += block.mid(end);
    block = rebuilt;
}

// ---- (+) outer joins ---------------------------------------------------------------------------

static bool hasOuterMarker(const Nodes &nodes)
{
    // Groups are searched, but subqueries are not: a `(+)` inside a subquery belongs to that
    // subquery's own block, which is rewritten when its level is processed.
    for (const Node &n : nodes) {
        if (isOuterMarker(n)) return true;
        if (n.group && !isSubquery(n) && hasOuterMarker(n.kids)) return true;
    }
    return false;
}

// Unlike hasOuterMarker, this descends into subqueries too. translate uses it on the finished
// statement to find any marker that no rule removed.
bool hasOuterMarkerAnywhere(const Nodes &nodes)
{
    for (const Node &n : nodes)
        if (isOuterMarker(n) || (n.group && hasOuterMarkerAnywhere(n.kids))) return true;
    return false;
}

// Each marker is removed from the tree and the qualifier in front of it is recorded once, in order
// of first appearance. Nested groups are searched, but subqueries are not, matching
// hasOuterMarker.
static void collectMarkedAliases(Nodes &nodes, QStringList &aliases)
{
    for (int k = 0; k < nodes.size(); ++k) {
        if (isOuterMarker(nodes[k])) {
            // The marker must follow the three tokens `alias . column`; for example, `d.deptno
            // (+)` records D. A marker after a bare column or an expression names no table to
            // outer-join and is refused.
            if (k < 3 || !nodes[k - 1].ident() || !nodes[k - 2].is(SqlToken::Dot) || !nodes[k - 3].ident())
                throw Error(QStringLiteral("ORA-00936: the outer join operator (+) must follow a qualified column"));
            const QString alias = nodes[k - 3].tok.text.toUpper();
            if (!aliases.contains(alias)) aliases << alias;
            // After the removal, k steps back so that the token that moved into the marker's place
            // is examined next.
            nodes.remove(k);
            --k;
        } else if (nodes[k].group && !isSubquery(nodes[k])) {
            collectMarkedAliases(nodes[k].kids, aliases);
        }
    }
}

// This gives the name that WHERE conditions use for a FROM item. `emp e` gives E and `emp` gives
// EMP. A subquery without an alias, or anything else not ending in a name, gives an empty string.
static QString fromItemAlias(const Nodes &item)
{
    if (item.isEmpty()) return {};
    const int n = int(item.size());
    // A trailing name that does not follow a dot is an alias, as in `emp e`. `s.emp` falls through
    // to the next line and yields the table name EMP.
    if (n >= 2 && item.back().ident() && !item[n - 2].is(SqlToken::Dot)) return item.back().tok.text.toUpper();
    if (item.back().ident()) return item.back().tok.text.toUpper();
    return {};
}

void rewriteOuterJoins(Nodes &block)
{
    // Nothing changes unless this level has a WHERE whose condition holds a marker outside any
    // subquery.
    const int where = findTopLevel(block, 0, {QStringLiteral("WHERE")});
    if (where < 0) return;
    const int whereEnd = whereClauseEnd(block, where);
    Nodes condition = block.mid(where + 1, whereEnd - where - 1);
    if (!hasOuterMarker(condition)) return;

    const int from = findTopLevel(block, 0, {QStringLiteral("FROM")});
    // The FROM list is taken as the tokens between FROM and WHERE, so FROM must come first.
    if (from < 0 || from > where) throw Error(QStringLiteral("ORA-00923: FROM keyword not found where expected"));
    Nodes fromList = block.mid(from + 1, where - from - 1);
    // An ANSI JOIN already in the FROM list cannot take more joins spliced in by alias, so the mix
    // is refused.
    if (findTopLevel(fromList, 0, {QStringLiteral("JOIN")}) >= 0)
        throw Error(QStringLiteral("ORA-25156: old style outer join (+) cannot be used with ANSI joins"));

    // Each conjunct without a marker stays in the WHERE. Each one with a marker moves into the ON
    // of the table it outer-joins.
    QVector<Nodes> conjuncts = splitConjuncts(condition);
    QStringList order;                       // outer-joined aliases in order of appearance
    QHash<QString, QVector<Nodes>> onConditions;
    QVector<Nodes> remaining;
    for (Nodes &c : conjuncts) {
        if (!hasOuterMarker(c)) {
            remaining << c;
            continue;
        }
        // The test is on words anywhere in the conjunct, so any OR or IN next to a marker is
        // refused.
        if (containsWord(c, "OR") || containsWord(c, "IN"))
            throw Error(QStringLiteral("ORA-01719: outer join operator (+) not allowed in operand of OR or IN"));
        if (containsSubquery(c))
            throw Error(QStringLiteral("ORA-01799: a column may not be outer-joined to a subquery"));
        QStringList aliases;
        collectMarkedAliases(c, aliases);
        if (aliases.size() > 1)
            throw Error(QStringLiteral("ORA-01468: a predicate may reference only one outer-joined table"));
        // The list has at least one alias here, because hasOuterMarker and collectMarkedAliases
        // search the same groups. The order of first appearance fixes the order of the LEFT JOINs.
        if (!order.contains(aliases[0])) order << aliases[0];
        onConditions[aliases[0]] << c;
    }

    // FROM items are matched to outer-joined aliases by fromItemAlias. Every other item stays in
    // the comma-joined inner list.
    QVector<Nodes> items = splitAt(fromList, [](const Node &n) { return n.is(SqlToken::Comma); });
    QVector<Nodes> inner;
    QHash<QString, Nodes> outer;
    for (const Nodes &item : std::as_const(items)) {
        const QString alias = fromItemAlias(item);
        if (order.contains(alias)) outer.insert(alias, item);
        else inner << item;
    }
    // When every FROM item is outer-joined, no table is left to join them to.
    if (inner.isEmpty()) throw Error(QStringLiteral("ORA-01417: a table may be outer joined to at most one other table"));

    // For example, take `FROM emp e, dept d WHERE e.deptno = d.deptno (+) AND e.sal > 0`. This
    // becomes `FROM emp e LEFT JOIN dept d ON (e.deptno = d.deptno) WHERE e.sal > 0`.
    Nodes rebuilt = block.mid(0, from + 1);
    rebuilt += joinWith(inner, {token(SqlToken::Comma, QStringLiteral(","))});
    for (const QString &alias : std::as_const(order)) {
        // A marker named an alias that no FROM item carries.
        if (!outer.contains(alias)) throw Error(QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(alias));
        rebuilt << identNode(QStringLiteral("LEFT")) << identNode(QStringLiteral("JOIN"));
        rebuilt += outer.value(alias);
        rebuilt << identNode(QStringLiteral("ON"));
        QVector<Nodes> wrapped;
        // Each condition is wrapped in parentheses so that its own operators cannot bind across
        // the ANDs that join the conditions.
        for (const Nodes &c : onConditions.value(alias)) wrapped << Nodes{groupNode(c)};
        rebuilt += joinWith(wrapped, {identNode(QStringLiteral("AND"))});
    }
    if (!remaining.isEmpty()) {
        rebuilt << identNode(QStringLiteral("WHERE"));
        rebuilt += joinWith(remaining, {identNode(QStringLiteral("AND"))});
    }
    // Whatever followed the WHERE clause is kept after the rebuilt conditions.
    rebuilt += block.mid(whereEnd);
    block = rebuilt;
}

// ---- correlated EXISTS --------------------------------------------------------------------------

// The qualifier of a qualified column `q.c`, in upper case; empty for anything else.
static QString qualifierOf(const Nodes &nodes)
{
    if (nodes.size() != 3 || !nodes[0].ident() || !nodes[1].is(SqlToken::Dot) || !nodes[2].ident()) return {};
    return nodes[0].tok.text.toUpper();
}

// The IN condition a correlated EXISTS subquery stands for, or nothing when the subquery is not a
// plain one over one aliased table (no calls in its select list, so no aggregate that would make it
// return a row every time; no grouping, ordering, limit or set operator) tied to the outer query by
// an equality of two qualified columns. Whatever else it compares stays in its WHERE, correlated or
// not: for a condition of its own in a WHERE, "some row of t matches" and "o.y is among the values
// of t's matching rows" keep the same rows, nulls included.
static Nodes existsAsIn(const Nodes &sub)
{
    if (sub.isEmpty() || !sub[0].kw("SELECT")) return {};
    const int from = findTopLevel(sub, 1, {QStringLiteral("FROM")});
    const int where = findTopLevel(sub, 1, {QStringLiteral("WHERE")});
    // Requiring `where == from + 3` means FROM holds exactly a table and an alias. The WHERE
    // clause must also run to the end of the subquery, so nothing such as GROUP BY follows it.
    if (from < 0 || where != from + 3 || whereClauseEnd(sub, where) != sub.size()) return {};
    // Any group in the select list, such as a call's parentheses, rules the subquery out.
    for (int i = 1; i < from; ++i)
        if (sub[i].group) return {};
    if (findTopLevel(sub, where, {QStringLiteral("UNION"), QStringLiteral("INTERSECT"), QStringLiteral("MINUS"),
                                  QStringLiteral("EXCEPT"), QStringLiteral("LIMIT")}) >= 0)
        return {};
    const Node &table = sub[from + 1], &alias = sub[from + 2];
    if (!(table.ident() || table.is(SqlToken::QuotedIdent)) || !alias.ident()) return {};
    const QString inner = alias.tok.text.toUpper();
    QVector<Nodes> conditions = splitConjuncts(sub.mid(where + 1));
    for (int k = 0; k < conditions.size(); ++k) {
        const Nodes &c = conditions[k];
        // `a . x = o . y` is seven tokens, with `=` as the fourth. Longer or other comparisons are
        // skipped and stay in the subquery's WHERE.
        if (c.size() != 7 || !c[3].op("=")) continue;
        const Nodes left = c.mid(0, 3), right = c.mid(4, 3);
        const QString l = qualifierOf(left), r = qualifierOf(right);
        // Exactly one side must be qualified by the subquery's alias, so `a.x = a.y` and `o.y =
        // p.z` are skipped.
        if (l.isEmpty() || r.isEmpty() || (l == inner) == (r == inner)) continue;
        Nodes select{identNode(QStringLiteral("SELECT"))};
        // The inner column becomes the select list, followed by FROM, table and alias. Only the
        // first matching equality is used.
        select += l == inner ? left : right;
        select += sub.mid(from, 3);
        conditions.remove(k);
        if (!conditions.isEmpty()) {
            select << identNode(QStringLiteral("WHERE"));
            select += joinWith(conditions, {identNode(QStringLiteral("AND"))});
        }
        // For example, `EXISTS (SELECT 1 FROM t a WHERE a.x = o.y AND a.z > 0)` becomes `o.y IN
        // (SELECT a.x FROM t a WHERE a.z > 0)`.
        Nodes in = l == inner ? right : left;
        in << identNode(QStringLiteral("IN")) << groupNode(select);
        return in;
    }
    return {};
}

void rewriteCorrelatedExists(Nodes &block)
{
    if (block.isEmpty() || !block[0].kw("SELECT")) return;
    const int where = findTopLevel(block, 0, {QStringLiteral("WHERE")});
    if (where < 0) return;
    const int whereEnd = whereClauseEnd(block, where);
    QVector<Nodes> conditions = splitConjuncts(block.mid(where + 1, whereEnd - where - 1));
    bool changed = false;
    for (Nodes &c : conditions) {
        // Only a conjunct that is exactly EXISTS followed by a subquery qualifies. `NOT EXISTS
        // (...)` has three tokens and is left as it is.
        if (c.size() != 2 || !c[0].kw("EXISTS") || !isSubquery(c[1])) continue;
        const Nodes in = existsAsIn(c[1].kids);
        if (in.isEmpty()) continue;
        c = in;
        changed = true;
    }
    // When nothing was converted, the block keeps its original tokens rather than a rejoined copy.
    if (!changed) return;
    Nodes rebuilt = block.mid(0, where + 1);
    rebuilt += joinWith(conditions, {identNode(QStringLiteral("AND"))});
    rebuilt += block.mid(whereEnd);
    block = rebuilt;
}

// ---- ROWNUM -------------------------------------------------------------------------------------

// ROWNUM in a select list numbers the rows as they are fetched, before any ORDER BY.
static void numberRows(Nodes &nodes)
{
    for (int i = 0; i < nodes.size(); ++i) {
        if (nodes[i].group && !isSubquery(nodes[i])) {
            numberRows(nodes[i].kids);
        } else if (nodes[i].kw("ROWNUM") && !(i > 0 && nodes[i - 1].is(SqlToken::Dot))) {
            nodes[i] = identNode(QStringLiteral("ROW_NUMBER"));
            nodes.insert(i + 1, groupNode({}));
            nodes.insert(i + 2, identNode(QStringLiteral("OVER")));
            nodes.insert(i + 3, groupNode({}));
            // This skips past the three inserted nodes, so the scan resumes after `OVER ( )`.
            i += 3;
        }
    }
}

static bool usesAggregates(const Nodes &nodes)
{
    // OVER is included because in `f(...) OVER (...)` the word OVER is itself followed by a group.
    // A window call therefore counts like an aggregate.
    static const QSet<QString> aggregates{QStringLiteral("COUNT"), QStringLiteral("SUM"),     QStringLiteral("AVG"),
                                          QStringLiteral("MIN"),   QStringLiteral("MAX"),     QStringLiteral("LISTAGG"),
                                          QStringLiteral("STDDEV"), QStringLiteral("VARIANCE"), QStringLiteral("MEDIAN"),
                                          QStringLiteral("OVER")};
    for (int i = 0; i < nodes.size(); ++i) {
        if (nodes[i].group && !isSubquery(nodes[i]) && usesAggregates(nodes[i].kids)) return true;
        // A listed name counts only when a group follows it, as in a call. A column named COUNT
        // does not count.
        if (nodes[i].ident() && aggregates.contains(nodes[i].tok.text.toUpper()) && i + 1 < nodes.size() && nodes[i + 1].group)
            return true;
    }
    return false;
}

// How many rows `ROWNUM <op> bound` lets through, as an SQLite LIMIT expression (-1: all). Oracle
// numbers a row only when it passes, so ROWNUM > 1 and ROWNUM = 2 let nothing through.
static Nodes rownumLimit(const Nodes &conjunct)
{
    // ROWNUM must be one whole side of a three-token comparison; the bound is the other side.
    const bool left = conjunct.size() == 3 && conjunct[0].kw("ROWNUM");
    const bool right = conjunct.size() == 3 && conjunct[2].kw("ROWNUM");
    const Node &bound = left ? conjunct[2] : conjunct[0];
    if (!(left || right) || !isComparison(conjunct[1]) || !(bound.is(SqlToken::Number) || bound.is(SqlToken::Param) || bound.kw("NULL")))
        unsupported(QStringLiteral("ROWNUM other than compared with a number in a WHERE condition of its own"));
    QString op = conjunct[1].tok.text;
    if (op == QLatin1String("!=") || op == QLatin1String("^=")) op = QStringLiteral("<>");
    // With ROWNUM on the right the comparison is mirrored: `5 > ROWNUM` is read as `ROWNUM < 5`.
    if (right) {
        static const QHash<QString, QString> mirrored{{"<", ">"}, {"<=", ">="}, {">", "<"}, {">=", "<="}};
        op = mirrored.value(op, op);
    }
    // Worked values: `<= 2.7` gives FLOOR 2, so 2 rows. `< 3` gives 3 − 1 = 2 rows. `= 1` gives 1
    // row and `= 2` gives 0. `> 0` and `>= 1` give −1, which means all rows. `<> 3` gives 2 rows,
    // since the third row fails and the next row is numbered 3 again. `<> 2.5` is never equal, so
    // it gives all rows.
    static const QHash<QString, QString> limits{
        {"<=", "MAX ( 0 , CAST ( FLOOR ( b ) AS INTEGER ) )"},
        {"<", "MAX ( 0 , CAST ( CEIL ( b ) AS INTEGER ) - 1 )"},
        {"=", "CASE WHEN b = 1 THEN 1 ELSE 0 END"},
        {">", "CASE WHEN b < 1 THEN -1 ELSE 0 END"},
        {">=", "CASE WHEN b <= 1 THEN -1 ELSE 0 END"},
        {"<>", "CASE WHEN b >= 1 AND b = CAST ( b AS INTEGER ) THEN b - 1 ELSE -1 END"},
    };
    QString limit = limits.value(op);
    // Every `b` in the templates is set off by spaces, so each one is replaced.
    limit.replace(QLatin1String(" b "), u' ' + bound.tok.text.toUpper() + u' '); // parameter names are upper case
    // A NULL bound makes MAX or the CASE arithmetic yield NULL or 0. COALESCE turns NULL into
    // LIMIT 0, as a comparison with NULL lets no row pass.
    return parseText(QStringLiteral("COALESCE ( %1 , 0 )").arg(limit));
}

void rewriteRownum(Nodes &block, bool compound)
{
    if (block.isEmpty() || !block[0].kw("SELECT")) return;
    const int from = findTopLevel(block, 1, {QStringLiteral("FROM")});
    const int listEnd = from < 0 ? int(block.size()) : from;
    Nodes list = block.mid(0, listEnd);
    // Aggregates are looked for before numberRows runs. The `OVER` it inserts would otherwise
    // count as one and refuse every ROWNUM in a WHERE.
    const bool aggregates = usesAggregates(list);
    numberRows(list);
    // ROWNUM in the select list is numbered even when the WHERE does not mention it.
    block = list + block.mid(listEnd);
    const int where = findTopLevel(block, 0, {QStringLiteral("WHERE")});
    if (where < 0) return;
    const int whereEnd = whereClauseEnd(block, where);
    const Nodes condition = block.mid(where + 1, whereEnd - where - 1);
    if (!containsWord(condition, "ROWNUM")) return;

    QVector<Nodes> remaining;
    Nodes limit;
    for (const Nodes &c : splitConjuncts(condition)) {
        if (!containsWord(c, "ROWNUM")) {
            remaining << c;
            continue;
        }
        if (!limit.isEmpty()) unsupported(QStringLiteral("ROWNUM in more than one condition"));
        limit = rownumLimit(c);
    }
    const Nodes head = block.mid(0, where);
    // A LIMIT applies after sorting, grouping or removing duplicates, while Oracle numbers rows
    // before any of these. A clause after WHERE, DISTINCT, aggregates or set operators is
    // therefore refused.
    if (compound || whereEnd < block.size() || block[1].kw("DISTINCT") || block[1].kw("UNIQUE") || aggregates)
        unsupported(QStringLiteral("ROWNUM in a query with ORDER BY, GROUP BY, DISTINCT, aggregates or set operators "
                                   "(compare ROWNUM in an outer query)"));
    Nodes rebuilt = head;
    if (!remaining.isEmpty()) {
        rebuilt << identNode(QStringLiteral("WHERE"));
        rebuilt += joinWith(remaining, {identNode(QStringLiteral("AND"))});
    }
    // Nothing followed the WHERE clause, so the LIMIT ends the block.
    rebuilt << identNode(QStringLiteral("LIMIT"));
    rebuilt += limit;
    block = rebuilt;
}

// ---- a join on NVL ------------------------------------------------------------------------------

// Whether a condition is `q.c = NVL(x.d, q.c)` (either way round, x not q); gives q.c and x.d.
static bool isNvlJoin(const Nodes &c, Nodes *column, Nodes *other)
{
    // `q . c = NVL (...)` is 3 + 1 + 2 tokens. Both orders are tried: column first, then call
    // first.
    if (c.size() != 6) return false;
    for (const bool columnFirst : {true, false}) {
        const Nodes side = columnFirst ? c.mid(0, 3) : c.mid(3, 3);
        const Nodes call = columnFirst ? c.mid(4, 2) : c.mid(0, 2);
        if (!c[columnFirst ? 3 : 2].op("=") || qualifierOf(side).isEmpty() || !call[0].kw("NVL") || !call[1].group) continue;
        const QVector<Nodes> args = splitAt(call[1].kids, [](const Node &n) { return n.is(SqlToken::Comma); });
        // NVL must take exactly two arguments: a column of another table, and the same text as the
        // compared column (case aside).
        if (args.size() != 2 || qualifierOf(args[0]).isEmpty() || qualifierOf(args[0]) == qualifierOf(side)
            || compactText(args[1]).toUpper() != compactText(side).toUpper())
            continue;
        *column = side;
        *other = args[0];
        return true;
    }
    return false;
}

void expandNvlJoin(Nodes &level)
{
    if (level.isEmpty() || !level[0].kw("SELECT")) return;
    // Any set operator anywhere at this level leaves the whole level alone. The rewrite turns the
    // level into a UNION.
    for (const Node &n : level)
        if (n.kw("UNION") || n.kw("INTERSECT") || n.kw("MINUS") || n.kw("EXCEPT")) return;
    const int from = findTopLevel(level, 1, {QStringLiteral("FROM")});
    const int where = findTopLevel(level, 1, {QStringLiteral("WHERE")});
    if (from < 0 || where < from || whereClauseEnd(level, where) != level.size() || usesAggregates(level.mid(0, from))
        || findTopLevel(level, where, {QStringLiteral("LIMIT"), QStringLiteral("FOR"), QStringLiteral("FETCH"),
                                       QStringLiteral("OFFSET"), QStringLiteral("WINDOW")}) >= 0)
        return;
    QVector<Nodes> conditions = splitConjuncts(level.mid(where + 1));
    Nodes column, other;
    int at = 0;
    while (at < conditions.size() && !isNvlJoin(conditions[at], &column, &other)) ++at;
    if (at == conditions.size()) return;
    const bool distinct = level[1].kw("DISTINCT") || level[1].kw("UNIQUE");
    // With DISTINCT, the keyword is dropped from each arm, because UNION removes duplicates
    // itself. `level.mid(2, where - 1)` takes index 2 through the WHERE keyword.
    const Nodes head = distinct ? Nodes{level[0]} + level.mid(2, where - 1) : level.mid(0, where + 1);
    // The NVL condition is replaced by a test on x.d, and a test on q.c goes right after it. Every
    // other condition is kept in its place in both arms.
    const auto arm = [&](const Nodes &otherTest, const Nodes &columnTest) {
        QVector<Nodes> armConditions = conditions;
        armConditions[at] = other + otherTest;
        armConditions.insert(at + 1, column + columnTest);
        return head + joinWith(armConditions, {identNode(QStringLiteral("AND"))});
    };
    const Nodes isNull = parseText(QStringLiteral("IS NULL")), isNotNull = parseText(QStringLiteral("IS NOT NULL"));
    // For example, `a.c = NVL(b.d, a.c)` becomes `b.d IS NOT NULL AND a.c = b.d` UNION ALL `b.d IS
    // NULL AND a.c IS NOT NULL`. The second arm needs `a.c IS NOT NULL` because `a.c = a.c` is not
    // true for a null a.c.
    level = arm(isNotNull, Nodes{token(SqlToken::Op, QStringLiteral("="))} + other)
        + parseText(distinct ? QStringLiteral("UNION") : QStringLiteral("UNION ALL")) + arm(isNull, isNotNull);
}

// ---- ORDER BY ----------------------------------------------------------------------------------

// Oracle sorts nulls as the highest values: last going up, first going down.
void orderNullsAsOracle(Nodes &nodes)
{
    // Only ORDER BY at this level is changed. Window orders inside OVER groups are reached when
    // processLevel calls this for each group's kids.
    for (int k = 0; k + 1 < nodes.size(); ++k) {
        if (!nodes[k].kw("ORDER") || !nodes[k + 1].kw("BY")) continue;
        const int start = k + 2;
        // The order list ends at a window frame or at a limiting clause, or else at the end of the
        // level.
        int end = findTopLevel(nodes, start, {QStringLiteral("ROWS"), QStringLiteral("RANGE"), QStringLiteral("GROUPS"),
                                              QStringLiteral("LIMIT"), QStringLiteral("FOR"), QStringLiteral("OFFSET"),
                                              QStringLiteral("FETCH")});
        if (end < 0) end = int(nodes.size());
        QVector<Nodes> items = splitAt(nodes.mid(start, end - start), [](const Node &n) { return n.is(SqlToken::Comma); });
        for (Nodes &item : items) {
            // An item that already states NULLS FIRST or LAST is left as written.
            if (item.isEmpty() || findTopLevel(item, 0, {QStringLiteral("NULLS")}) >= 0) continue;
            // DESC puts nulls first, and ASC or no direction puts them last. This matches nulls
            // sorting as the highest value.
            const bool descending = item.back().kw("DESC");
            item << identNode(QStringLiteral("NULLS")) << identNode(descending ? QStringLiteral("FIRST") : QStringLiteral("LAST"));
        }
        const Nodes rebuilt = joinWith(items, {token(SqlToken::Comma, QStringLiteral(","))});
        nodes.remove(start, end - start);
        for (int i = 0; i < rebuilt.size(); ++i) nodes.insert(start + i, rebuilt[i]);
        // k moves to the last rebuilt node, so the scan continues after this list.
        k = start + int(rebuilt.size()) - 1;
    }
}

} // namespace hostdb::sqltree
