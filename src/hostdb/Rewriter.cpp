// The Oracle-to-SQLite rewriter. Statements are parsed into a tree of tokens and parenthesised groups;
// every rule works on that tree, one nesting level at a time.
#include "Rewriter.h"

#include "Schema.h"
#include "db/Error.h"
#include "db/SqlLexer.h"

#include <algorithm>
#include <functional>

namespace hostdb {

using db::Error;
using db::SqlToken;

namespace {

struct Node
{
    SqlToken tok;
    QVector<Node> kids; // contents of a parenthesised group
    bool group = false;

    bool kw(const char *word) const { return !group && tok.isWord(word); }
    bool op(const char *o) const { return !group && tok.isOp(o); }
    bool is(SqlToken::Kind k) const { return !group && tok.kind == k; }
    bool ident() const { return is(SqlToken::Ident); }
};
using Nodes = QVector<Node>;

Node token(SqlToken::Kind kind, const QString &text) { return Node{SqlToken{kind, text}, {}, false}; }
Node identNode(const QString &text) { return token(SqlToken::Ident, text); }
Node groupNode(Nodes kids) { return Node{SqlToken{SqlToken::LParen, QStringLiteral("(")}, std::move(kids), true}; }

Nodes parseNodes(const QVector<SqlToken> &tokens, int &i, bool nested)
{
    Nodes out;
    while (i < tokens.size()) {
        const SqlToken &t = tokens[i];
        if (t.kind == SqlToken::LParen) {
            ++i;
            out.push_back(groupNode(parseNodes(tokens, i, true)));
            continue;
        }
        if (t.kind == SqlToken::RParen) {
            if (!nested) throw Error(QStringLiteral("ORA-00933: SQL command not properly ended"));
            ++i;
            return out;
        }
        out.push_back(Node{t, {}, false});
        ++i;
    }
    if (nested) throw Error(QStringLiteral("ORA-00907: missing right parenthesis"));
    return out;
}

// Nodes of a piece of SQL the rewriter writes itself.
Nodes parseText(const QString &sql)
{
    QVector<SqlToken> tokens;
    for (const SqlToken &t : db::tokenizeSql(sql))
        if (t.significant()) tokens.push_back(t);
    int i = 0;
    return parseNodes(tokens, i, false);
}

QString serialize(const Nodes &nodes)
{
    QStringList parts;
    for (const Node &n : nodes) parts << (n.group ? QStringLiteral("( %1 )").arg(serialize(n.kids)) : n.tok.text);
    return parts.join(u' ');
}

QString compactText(const Nodes &nodes)
{
    QString out;
    for (const Node &n : nodes) out += n.group ? QStringLiteral("(%1)").arg(compactText(n.kids)) : n.tok.text;
    return out;
}

bool isOuterMarker(const Node &n) { return n.group && n.kids.size() == 1 && n.kids[0].op("+"); }
bool isSubquery(const Node &n) { return n.group && !n.kids.isEmpty() && (n.kids[0].kw("SELECT") || n.kids[0].kw("WITH")); }
bool isComparison(const Node &n)
{
    return n.op("=") || n.op("<>") || n.op("!=") || n.op("^=") || n.op("<") || n.op("<=") || n.op(">") || n.op(">=");
}

// Splits at top-level nodes matching pred (the separators are dropped).
QVector<Nodes> splitAt(const Nodes &nodes, const std::function<bool(const Node &)> &pred)
{
    QVector<Nodes> out(1);
    for (const Node &n : nodes) {
        if (pred(n)) out.push_back({});
        else out.back().push_back(n);
    }
    return out;
}

Nodes joinWith(const QVector<Nodes> &parts, const Nodes &separator)
{
    Nodes out;
    for (int i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

int findTopLevel(const Nodes &nodes, int from, const QStringList &words)
{
    for (int i = from; i < nodes.size(); ++i)
        for (const QString &w : words)
            if (nodes[i].kw(w.toLatin1().constData())) return i;
    return -1;
}

bool containsWord(const Nodes &nodes, const char *word)
{
    for (const Node &n : nodes) {
        if (n.kw(word)) return true;
        if (n.group && !isSubquery(n) && containsWord(n.kids, word)) return true;
    }
    return false;
}

bool containsSubquery(const Nodes &nodes)
{
    for (const Node &n : nodes) {
        if (isSubquery(n)) return true;
        if (n.group && containsSubquery(n.kids)) return true;
    }
    return false;
}

[[noreturn]] void unsupported(const QString &construct)
{
    throw Error(QStringLiteral("ORA-03001: unimplemented feature: %1 is not supported by the embedded database").arg(construct));
}

// Where the WHERE clause that starts at `where` ends.
int whereClauseEnd(const Nodes &block, int where)
{
    const int end = findTopLevel(block, where + 1, {QStringLiteral("GROUP"), QStringLiteral("HAVING"), QStringLiteral("ORDER"),
                                                    QStringLiteral("CONNECT"), QStringLiteral("START")});
    return end < 0 ? int(block.size()) : end;
}

// Top-level AND conjuncts of a condition (the AND of a BETWEEN belongs to it).
QVector<Nodes> splitConjuncts(const Nodes &condition)
{
    QVector<Nodes> conjuncts(1);
    bool between = false;
    for (const Node &n : condition) {
        if (n.kw("BETWEEN")) between = true;
        if (n.kw("AND")) {
            if (between) between = false;
            else { conjuncts.push_back({}); continue; }
        }
        conjuncts.back().push_back(n);
    }
    return conjuncts;
}

// ---- select-list names -------------------------------------------------------------------------

void nameSelectItems(Nodes &block)
{
    if (block.isEmpty() || !block[0].kw("SELECT")) return;
    int start = 1;
    while (start < block.size() && (block[start].kw("DISTINCT") || block[start].kw("ALL") || block[start].kw("UNIQUE"))) ++start;
    const int from = findTopLevel(block, start, {QStringLiteral("FROM")});
    const int end = from < 0 ? int(block.size()) : from;
    QVector<Nodes> items = splitAt(block.mid(start, end - start), [](const Node &n) { return n.is(SqlToken::Comma); });
    for (Nodes &item : items) {
        const int n = int(item.size());
        if (n == 0 || item.back().op("*")) continue;
        const Node &last = item.back();
        const bool lastIsName = last.ident() || last.is(SqlToken::QuotedIdent);
        bool hasAlias = false;
        if (n >= 2 && lastIsName && !last.kw("END")) {
            const Node &prev = item[n - 2];
            hasAlias = !prev.is(SqlToken::Dot) && !prev.is(SqlToken::Op) && !prev.is(SqlToken::Comma);
        }
        if (hasAlias) {
            if (last.ident()) item.back().tok.text = last.tok.text.toUpper();
            continue;
        }
        bool colRef = item[0].ident();
        for (int k = 1; k < n && colRef; ++k) colRef = (k % 2 == 1) ? item[k].is(SqlToken::Dot) : item[k].ident();
        colRef = colRef && n % 2 == 1;
        if (colRef) {
            item.push_back(token(SqlToken::QuotedIdent, u'"' + last.tok.text.toUpper() + u'"'));
        } else {
            QString name = compactText(item).toUpper();
            name.replace(u'"', QLatin1String("\"\""));
            item.push_back(token(SqlToken::QuotedIdent, u'"' + name + u'"'));
        }
    }
    Nodes rebuilt = block.mid(0, start);
    rebuilt += joinWith(items, {token(SqlToken::Comma, QStringLiteral(","))});
    rebuilt += block.mid(end);
    block = rebuilt;
}

// ---- (+) outer joins ---------------------------------------------------------------------------

bool hasOuterMarker(const Nodes &nodes)
{
    for (const Node &n : nodes) {
        if (isOuterMarker(n)) return true;
        if (n.group && !isSubquery(n) && hasOuterMarker(n.kids)) return true;
    }
    return false;
}

bool hasOuterMarkerAnywhere(const Nodes &nodes)
{
    for (const Node &n : nodes)
        if (isOuterMarker(n) || (n.group && hasOuterMarkerAnywhere(n.kids))) return true;
    return false;
}

void collectMarkedAliases(Nodes &nodes, QStringList &aliases)
{
    for (int k = 0; k < nodes.size(); ++k) {
        if (isOuterMarker(nodes[k])) {
            if (k < 3 || !nodes[k - 1].ident() || !nodes[k - 2].is(SqlToken::Dot) || !nodes[k - 3].ident())
                throw Error(QStringLiteral("ORA-00936: the outer join operator (+) must follow a qualified column"));
            const QString alias = nodes[k - 3].tok.text.toUpper();
            if (!aliases.contains(alias)) aliases << alias;
            nodes.remove(k);
            --k;
        } else if (nodes[k].group && !isSubquery(nodes[k])) {
            collectMarkedAliases(nodes[k].kids, aliases);
        }
    }
}

QString fromItemAlias(const Nodes &item)
{
    if (item.isEmpty()) return {};
    const int n = int(item.size());
    if (n >= 2 && item.back().ident() && !item[n - 2].is(SqlToken::Dot)) return item.back().tok.text.toUpper();
    if (item.back().ident()) return item.back().tok.text.toUpper();
    return {};
}

void rewriteOuterJoins(Nodes &block)
{
    const int where = findTopLevel(block, 0, {QStringLiteral("WHERE")});
    if (where < 0) return;
    const int whereEnd = whereClauseEnd(block, where);
    Nodes condition = block.mid(where + 1, whereEnd - where - 1);
    if (!hasOuterMarker(condition)) return;

    const int from = findTopLevel(block, 0, {QStringLiteral("FROM")});
    if (from < 0 || from > where) throw Error(QStringLiteral("ORA-00923: FROM keyword not found where expected"));
    Nodes fromList = block.mid(from + 1, where - from - 1);
    if (findTopLevel(fromList, 0, {QStringLiteral("JOIN")}) >= 0)
        throw Error(QStringLiteral("ORA-25156: old style outer join (+) cannot be used with ANSI joins"));

    QVector<Nodes> conjuncts = splitConjuncts(condition);
    QStringList order;                       // outer-joined aliases in order of appearance
    QHash<QString, QVector<Nodes>> onConditions;
    QVector<Nodes> remaining;
    for (Nodes &c : conjuncts) {
        if (!hasOuterMarker(c)) {
            remaining << c;
            continue;
        }
        if (containsWord(c, "OR") || containsWord(c, "IN"))
            throw Error(QStringLiteral("ORA-01719: outer join operator (+) not allowed in operand of OR or IN"));
        if (containsSubquery(c))
            throw Error(QStringLiteral("ORA-01799: a column may not be outer-joined to a subquery"));
        QStringList aliases;
        collectMarkedAliases(c, aliases);
        if (aliases.size() > 1)
            throw Error(QStringLiteral("ORA-01468: a predicate may reference only one outer-joined table"));
        if (!order.contains(aliases[0])) order << aliases[0];
        onConditions[aliases[0]] << c;
    }

    QVector<Nodes> items = splitAt(fromList, [](const Node &n) { return n.is(SqlToken::Comma); });
    QVector<Nodes> inner;
    QHash<QString, Nodes> outer;
    for (const Nodes &item : std::as_const(items)) {
        const QString alias = fromItemAlias(item);
        if (order.contains(alias)) outer.insert(alias, item);
        else inner << item;
    }
    if (inner.isEmpty()) throw Error(QStringLiteral("ORA-01417: a table may be outer joined to at most one other table"));

    Nodes rebuilt = block.mid(0, from + 1);
    rebuilt += joinWith(inner, {token(SqlToken::Comma, QStringLiteral(","))});
    for (const QString &alias : std::as_const(order)) {
        if (!outer.contains(alias)) throw Error(QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(alias));
        rebuilt << identNode(QStringLiteral("LEFT")) << identNode(QStringLiteral("JOIN"));
        rebuilt += outer.value(alias);
        rebuilt << identNode(QStringLiteral("ON"));
        QVector<Nodes> wrapped;
        for (const Nodes &c : onConditions.value(alias)) wrapped << Nodes{groupNode(c)};
        rebuilt += joinWith(wrapped, {identNode(QStringLiteral("AND"))});
    }
    if (!remaining.isEmpty()) {
        rebuilt << identNode(QStringLiteral("WHERE"));
        rebuilt += joinWith(remaining, {identNode(QStringLiteral("AND"))});
    }
    rebuilt += block.mid(whereEnd);
    block = rebuilt;
}

// ---- ROWNUM -------------------------------------------------------------------------------------

// ROWNUM in a select list numbers the rows as they are fetched, before any ORDER BY.
void numberRows(Nodes &nodes)
{
    for (int i = 0; i < nodes.size(); ++i) {
        if (nodes[i].group && !isSubquery(nodes[i])) {
            numberRows(nodes[i].kids);
        } else if (nodes[i].kw("ROWNUM") && !(i > 0 && nodes[i - 1].is(SqlToken::Dot))) {
            nodes[i] = identNode(QStringLiteral("ROW_NUMBER"));
            nodes.insert(i + 1, groupNode({}));
            nodes.insert(i + 2, identNode(QStringLiteral("OVER")));
            nodes.insert(i + 3, groupNode({}));
            i += 3;
        }
    }
}

bool usesAggregates(const Nodes &nodes)
{
    static const QSet<QString> aggregates{QStringLiteral("COUNT"), QStringLiteral("SUM"),     QStringLiteral("AVG"),
                                          QStringLiteral("MIN"),   QStringLiteral("MAX"),     QStringLiteral("LISTAGG"),
                                          QStringLiteral("STDDEV"), QStringLiteral("VARIANCE"), QStringLiteral("MEDIAN"),
                                          QStringLiteral("OVER")};
    for (int i = 0; i < nodes.size(); ++i) {
        if (nodes[i].group && !isSubquery(nodes[i]) && usesAggregates(nodes[i].kids)) return true;
        if (nodes[i].ident() && aggregates.contains(nodes[i].tok.text.toUpper()) && i + 1 < nodes.size() && nodes[i + 1].group)
            return true;
    }
    return false;
}

// How many rows `ROWNUM <op> bound` lets through, as an SQLite LIMIT expression (-1: all). Oracle
// numbers a row only when it passes, so ROWNUM > 1 and ROWNUM = 2 let nothing through.
Nodes rownumLimit(const Nodes &conjunct)
{
    const bool left = conjunct.size() == 3 && conjunct[0].kw("ROWNUM");
    const bool right = conjunct.size() == 3 && conjunct[2].kw("ROWNUM");
    const Node &bound = left ? conjunct[2] : conjunct[0];
    if (!(left || right) || !isComparison(conjunct[1]) || !(bound.is(SqlToken::Number) || bound.is(SqlToken::Param) || bound.kw("NULL")))
        unsupported(QStringLiteral("ROWNUM other than compared with a number in a WHERE condition of its own"));
    QString op = conjunct[1].tok.text;
    if (op == QLatin1String("!=") || op == QLatin1String("^=")) op = QStringLiteral("<>");
    if (right) {
        static const QHash<QString, QString> mirrored{{"<", ">"}, {"<=", ">="}, {">", "<"}, {">=", "<="}};
        op = mirrored.value(op, op);
    }
    static const QHash<QString, QString> limits{
        {"<=", "MAX ( 0 , CAST ( FLOOR ( b ) AS INTEGER ) )"},
        {"<", "MAX ( 0 , CAST ( CEIL ( b ) AS INTEGER ) - 1 )"},
        {"=", "CASE WHEN b = 1 THEN 1 ELSE 0 END"},
        {">", "CASE WHEN b < 1 THEN -1 ELSE 0 END"},
        {">=", "CASE WHEN b <= 1 THEN -1 ELSE 0 END"},
        {"<>", "CASE WHEN b >= 1 AND b = CAST ( b AS INTEGER ) THEN b - 1 ELSE -1 END"},
    };
    QString limit = limits.value(op);
    limit.replace(QLatin1String(" b "), u' ' + bound.tok.text.toUpper() + u' '); // parameter names are upper case
    return parseText(QStringLiteral("COALESCE ( %1 , 0 )").arg(limit));
}

void rewriteRownum(Nodes &block, bool compound)
{
    if (block.isEmpty() || !block[0].kw("SELECT")) return;
    const int from = findTopLevel(block, 1, {QStringLiteral("FROM")});
    const int listEnd = from < 0 ? int(block.size()) : from;
    Nodes list = block.mid(0, listEnd);
    const bool aggregates = usesAggregates(list);
    numberRows(list);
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
    if (compound || whereEnd < block.size() || block[1].kw("DISTINCT") || block[1].kw("UNIQUE") || aggregates)
        unsupported(QStringLiteral("ROWNUM in a query with ORDER BY, GROUP BY, DISTINCT, aggregates or set operators "
                                   "(compare ROWNUM in an outer query)"));
    Nodes rebuilt = head;
    if (!remaining.isEmpty()) {
        rebuilt << identNode(QStringLiteral("WHERE"));
        rebuilt += joinWith(remaining, {identNode(QStringLiteral("AND"))});
    }
    rebuilt << identNode(QStringLiteral("LIMIT"));
    rebuilt += limit;
    block = rebuilt;
}

// ---- ORDER BY ----------------------------------------------------------------------------------

// Oracle sorts nulls as the highest values: last going up, first going down.
void orderNullsAsOracle(Nodes &nodes)
{
    for (int k = 0; k + 1 < nodes.size(); ++k) {
        if (!nodes[k].kw("ORDER") || !nodes[k + 1].kw("BY")) continue;
        const int start = k + 2;
        int end = findTopLevel(nodes, start, {QStringLiteral("ROWS"), QStringLiteral("RANGE"), QStringLiteral("GROUPS"),
                                              QStringLiteral("LIMIT"), QStringLiteral("FOR"), QStringLiteral("OFFSET"),
                                              QStringLiteral("FETCH")});
        if (end < 0) end = int(nodes.size());
        QVector<Nodes> items = splitAt(nodes.mid(start, end - start), [](const Node &n) { return n.is(SqlToken::Comma); });
        for (Nodes &item : items) {
            if (item.isEmpty() || findTopLevel(item, 0, {QStringLiteral("NULLS")}) >= 0) continue;
            const bool descending = item.back().kw("DESC");
            item << identNode(QStringLiteral("NULLS")) << identNode(descending ? QStringLiteral("FIRST") : QStringLiteral("LAST"));
        }
        const Nodes rebuilt = joinWith(items, {token(SqlToken::Comma, QStringLiteral(","))});
        nodes.remove(start, end - start);
        for (int i = 0; i < rebuilt.size(); ++i) nodes.insert(start + i, rebuilt[i]);
        k = start + int(rebuilt.size()) - 1;
    }
}

} // namespace

// ---- the rewriter ------------------------------------------------------------------------------

namespace {

struct Context
{
    const QSet<QString> &routines;
    const QSet<QString> &dateColumns;
};

bool canStartPrimary(const Node &n)
{
    return n.group || n.ident() || n.is(SqlToken::QuotedIdent) || n.is(SqlToken::String) || n.is(SqlToken::Number)
        || n.is(SqlToken::Param) || n.op("-") || n.op("+");
}

int primaryEnd(const Nodes &nodes, int i)
{
    const int n = int(nodes.size());
    int j = i;
    while (j < n && (nodes[j].op("-") || nodes[j].op("+"))) ++j;
    if (j >= n) return j;
    if (nodes[j].kw("CASE")) {
        int depth = 0;
        for (; j < n; ++j) {
            if (nodes[j].kw("CASE")) ++depth;
            else if (nodes[j].kw("END") && --depth == 0) { ++j; break; }
        }
    } else if (nodes[j].ident() || nodes[j].is(SqlToken::QuotedIdent)) {
        ++j;
        while (j + 1 < n && nodes[j].is(SqlToken::Dot)
               && (nodes[j + 1].ident() || nodes[j + 1].is(SqlToken::QuotedIdent) || nodes[j + 1].op("*")))
            j += 2;
        if (j < n && nodes[j].group) ++j;
        if (j + 1 < n && nodes[j].kw("OVER") && nodes[j + 1].group) j += 2;
    } else {
        ++j;
    }
    while (j < n && (nodes[j].op("*") || nodes[j].op("/")) && j + 1 < n && canStartPrimary(nodes[j + 1]))
        j = primaryEnd(nodes, j + 1);
    return j;
}

// A date expression: a DATE column, SYSDATE, a date conversion, date arithmetic already rewritten,
// or TRUNC, NVL and the like of one.
bool isDateExpr(const Nodes &p, const Context &ctx)
{
    if (p.size() == 1 && p[0].group) return isDateExpr(p[0].kids, ctx);
    if (p.isEmpty() || !p[0].ident()) return false;
    int k = 0;
    while (k + 2 < p.size() && p[k + 1].is(SqlToken::Dot) && p[k + 2].ident()) k += 2;
    if (k == p.size() - 1) return ctx.dateColumns.contains(p[k].tok.text.toUpper());
    if (k != 0 || p.size() != 2 || !p[1].group) return false;
    static const QSet<QString> dates{QStringLiteral("ORA_SYSDATE"), QStringLiteral("TO_DATE"), QStringLiteral("ORA_TO_DATE_NLS"),
                                     QStringLiteral("ORA_DATE_ADD"), QStringLiteral("ADD_MONTHS"), QStringLiteral("LAST_DAY"),
                                     QStringLiteral("NEXT_DAY")};
    static const QSet<QString> likeFirst{QStringLiteral("TRUNC"),    QStringLiteral("ROUND"),    QStringLiteral("NVL"),
                                         QStringLiteral("COALESCE"), QStringLiteral("GREATEST"), QStringLiteral("LEAST"),
                                         QStringLiteral("MAX"),      QStringLiteral("MIN")};
    const QString name = p[0].tok.text.toUpper();
    if (dates.contains(name)) return true;
    if (!likeFirst.contains(name)) return false;
    const QVector<Nodes> args = splitAt(p[1].kids, [](const Node &n) { return n.is(SqlToken::Comma); });
    return isDateExpr(args[0], ctx);
}

Nodes callNode(const char *function, const Nodes &first, const Nodes &second)
{
    return {identNode(QLatin1String(function)), groupNode(first + Nodes{token(SqlToken::Comma, QStringLiteral(","))} + second)};
}

// Oracle's date arithmetic: date ± days and date - date, folded left to right along a chain of + and -.
void rewriteDateArithmetic(Nodes &nodes, const Context &ctx)
{
    int i = 0;
    while (i < nodes.size()) {
        if (!canStartPrimary(nodes[i])) { ++i; continue; }
        QVector<Nodes> operands;
        QVector<bool> minus;
        int j = primaryEnd(nodes, i);
        operands << nodes.mid(i, j - i);
        while (j + 1 < nodes.size() && (nodes[j].op("+") || nodes[j].op("-")) && canStartPrimary(nodes[j + 1])) {
            const int e = primaryEnd(nodes, j + 1);
            minus << nodes[j].op("-");
            operands << nodes.mid(j + 1, e - j - 1);
            j = e;
        }
        const bool anyDate = std::any_of(operands.cbegin(), operands.cend(), [&](const Nodes &o) { return isDateExpr(o, ctx); });
        if (!anyDate) { i = std::max(j, i + 1); continue; }
        Nodes acc = operands[0];
        bool accDate = isDateExpr(acc, ctx);
        for (int k = 1; k < operands.size(); ++k) {
            const Nodes &p = operands[k];
            const bool pDate = isDateExpr(p, ctx);
            const bool sub = minus[k - 1];
            if (accDate && pDate) {
                if (!sub) throw Error(QStringLiteral("ORA-00975: date + date not allowed"));
                acc = callNode("ORA_DATE_DIFF", acc, p);
                accDate = false;
            } else if (accDate) {
                acc = callNode("ORA_DATE_ADD", acc, sub ? Nodes{token(SqlToken::Op, QStringLiteral("-")), groupNode(p)} : p);
            } else if (pDate) {
                if (sub) throw Error(QStringLiteral("ORA-00932: inconsistent datatypes: expected DATE got NUMBER"));
                acc = callNode("ORA_DATE_ADD", p, {groupNode(acc)});
                accDate = true;
            } else {
                acc << token(SqlToken::Op, sub ? QStringLiteral("-") : QStringLiteral("+"));
                acc += p;
            }
        }
        nodes.remove(i, j - i);
        for (int k = 0; k < acc.size(); ++k) nodes.insert(i + k, acc[k]);
        i += int(acc.size());
    }
}

void rewriteConcatenation(Nodes &nodes)
{
    int i = 0;
    while (i < nodes.size()) {
        if (!canStartPrimary(nodes[i])) { ++i; continue; }
        const int e = primaryEnd(nodes, i);
        if (e >= nodes.size() || !nodes[e].op("||")) { i = std::max(e, i + 1); continue; }
        QVector<Nodes> operands{nodes.mid(i, e - i)};
        int j = e;
        while (j < nodes.size() && nodes[j].op("||")) {
            const int s = j + 1;
            if (s >= nodes.size() || !canStartPrimary(nodes[s]))
                throw Error(QStringLiteral("ORA-00936: missing expression"));
            const int e2 = primaryEnd(nodes, s);
            operands << nodes.mid(s, e2 - s);
            j = e2;
        }
        Nodes call{identNode(QStringLiteral("ORA_CONCAT")),
                   groupNode(joinWith(operands, {token(SqlToken::Comma, QStringLiteral(","))}))};
        nodes.remove(i, j - i);
        nodes.insert(i, call[1]);
        nodes.insert(i, call[0]);
        i += 2;
    }
}

bool isDateColumnAt(const Nodes &nodes, int last, const Context &ctx)
{
    return last >= 0 && last < nodes.size() && nodes[last].ident()
        && ctx.dateColumns.contains(nodes[last].tok.text.toUpper());
}

void rewriteDateLiterals(Nodes &nodes, const Context &ctx)
{
    for (int i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].is(SqlToken::String)) continue;
        bool date = i >= 2 && isComparison(nodes[i - 1]) && isDateColumnAt(nodes, i - 2, ctx);
        if (!date && i + 2 < nodes.size() && isComparison(nodes[i + 1])) {
            int k = i + 2;
            while (k + 2 < nodes.size() && nodes[k + 1].is(SqlToken::Dot) && nodes[k + 2].ident()) k += 2;
            date = isDateColumnAt(nodes, k, ctx) && !(k + 1 < nodes.size() && nodes[k + 1].group);
        }
        if (!date) continue;
        const Node literal = nodes[i];
        nodes[i] = identNode(QStringLiteral("ORA_TO_DATE_NLS"));
        nodes.insert(i + 1, groupNode({literal}));
        ++i;
    }
}

void rewriteNames(Nodes &nodes, const Context &ctx)
{
    for (int i = 0; i < nodes.size(); ++i) {
        Node &n = nodes[i];
        if (n.group) continue;
        if (n.is(SqlToken::Param)) { n.tok.text = n.tok.text.toUpper(); continue; }
        if (n.is(SqlToken::String) && n.tok.text == QLatin1String("''")) { n = identNode(QStringLiteral("NULL")); continue; }
        if (n.op("/")) {
            nodes[i] = token(SqlToken::Op, QStringLiteral("*"));
            nodes.insert(i + 1, token(SqlToken::Number, QStringLiteral("1.0")));
            nodes.insert(i + 2, token(SqlToken::Op, QStringLiteral("/")));
            i += 2;
            continue;
        }
        if (n.kw("MINUS")) { n.tok.text = QStringLiteral("EXCEPT"); continue; }
        if (!n.ident() || (i > 0 && nodes[i - 1].is(SqlToken::Dot))) continue;

        QStringList parts{n.tok.text.toUpper()};
        int end = i + 1;
        while (end + 1 < nodes.size() && nodes[end].is(SqlToken::Dot) && nodes[end + 1].ident()) {
            parts << nodes[end + 1].tok.text.toUpper();
            end += 2;
        }
        const QString dotted = parts.join(u'.');
        static const QSet<QString> unknown{
            QStringLiteral("ROWNUM"),        QStringLiteral("CURRENT_DATE"), QStringLiteral("CURRENT_TIME"),
            QStringLiteral("CURRENT_TIMESTAMP"), QStringLiteral("SYSTIMESTAMP"), QStringLiteral("LOCALTIMESTAMP"),
            QStringLiteral("LEVEL"),         QStringLiteral("PRIOR"),        QStringLiteral("CONNECT"),
            QStringLiteral("MERGE"),         QStringLiteral("EXTRACT"),      QStringLiteral("INTERVAL"),
            QStringLiteral("NEXTVAL"),       QStringLiteral("CURRVAL")};
        for (const QString &part : std::as_const(parts))
            if (unknown.contains(part)) unsupported(part);
        const bool call = end < nodes.size() && nodes[end].group;
        const bool afterInto = i > 0 && nodes[i - 1].kw("INTO");
        if (ctx.routines.contains(dotted)) {
            nodes.remove(i + 1, end - i - 1);
            nodes[i] = identNode(Rewriter::functionName(dotted));
            if (!call) nodes.insert(i + 1, groupNode({}));
        } else if (parts.size() >= 2 && isHostSchema(parts[0])) {
            if (parts.size() > 2 || (call && !afterInto))
                throw Error(QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(dotted));
            nodes.remove(i + 1, end - i - 1);
            nodes[i] = token(SqlToken::QuotedIdent, u'"' + dotted + u'"');
        } else if (parts.size() == 1 && (dotted == QLatin1String("SYSDATE") || dotted == QLatin1String("USER"))) {
            nodes[i] = identNode(QStringLiteral("ORA_") + dotted);
            nodes.insert(i + 1, groupNode({}));
        }
    }
}

bool isSetOperator(const Node &n) { return n.kw("UNION") || n.kw("INTERSECT") || n.kw("MINUS") || n.kw("EXCEPT"); }

// Applies a rule to each query block of a level (the parts between set operators).
void forEachBlock(Nodes &nodes, const std::function<void(Nodes &)> &rule)
{
    Nodes rebuilt;
    Nodes block;
    auto flush = [&] {
        rule(block);
        rebuilt += block;
        block.clear();
    };
    for (int i = 0; i < nodes.size(); ++i) {
        if (isSetOperator(nodes[i])) {
            flush();
            rebuilt << nodes[i];
            if (i + 1 < nodes.size() && nodes[i + 1].kw("ALL")) rebuilt << nodes[++i];
            continue;
        }
        block << nodes[i];
    }
    flush();
    nodes = rebuilt;
}

void processLevel(Nodes &nodes, bool isQuery, const Context &ctx)
{
    // Columns are named after the text as written, before anything in it is rewritten.
    if (isQuery) forEachBlock(nodes, nameSelectItems);
    for (Node &n : nodes)
        if (n.group) processLevel(n.kids, isSubquery(n), ctx);
    if (isQuery) {
        const bool compound = std::any_of(nodes.cbegin(), nodes.cend(), isSetOperator);
        forEachBlock(nodes, [compound](Nodes &block) {
            rewriteOuterJoins(block);
            rewriteRownum(block, compound);
        });
    }
    orderNullsAsOracle(nodes);
    rewriteNames(nodes, ctx);
    rewriteDateArithmetic(nodes, ctx);
    rewriteDateLiterals(nodes, ctx);
    rewriteConcatenation(nodes);
}

QVector<SqlToken> significantTokens(const QString &sql)
{
    QVector<SqlToken> out;
    for (const SqlToken &t : db::tokenizeSql(sql))
        if (t.significant()) out.push_back(t);
    return out;
}

} // namespace

Rewriter::Rewriter(QSet<QString> routines, QSet<QString> dateColumns)
    : m_routines(std::move(routines)), m_dateColumns(std::move(dateColumns))
{
}

QString Rewriter::functionName(const QString &dottedName)
{
    return dottedName.toUpper().replace(u'.', QLatin1String("__"));
}

RewrittenStatement Rewriter::rewrite(const QString &oracleSql) const
{
    const Context ctx{m_routines, m_dateColumns};
    QVector<SqlToken> tokens = significantTokens(oracleSql);
    RewrittenStatement out;
    if (tokens.isEmpty()) throw Error(QStringLiteral("ORA-00900: invalid SQL statement"));

    if (tokens[0].isWord("SET") && tokens.size() > 1 && tokens[1].isWord("ROLE")) {
        if (tokens.size() < 6 || !tokens[3].isWord("IDENTIFIED") || !tokens[4].isWord("BY"))
            throw Error(QStringLiteral("ORA-01979: missing or invalid password for role"));
        out.kind = RewrittenStatement::SetRole;
        out.role = tokens[2].text.toUpper();
        // The password is the rest of the text after BY, as typed; double quotes delimit it.
        const QVector<SqlToken> all = db::tokenizeSql(oracleSql);
        int seen = 0;
        QString rest;
        for (const SqlToken &t : all) {
            if (seen >= 5) rest += t.text;
            else if (t.significant()) ++seen;
        }
        rest = rest.trimmed();
        if (rest.endsWith(u';')) rest.chop(1);
        if (rest.size() >= 2 && rest.startsWith(u'"') && rest.endsWith(u'"'))
            rest = rest.mid(1, rest.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
        out.rolePassword = rest;
        return out;
    }

    if (tokens[0].isWord("BEGIN")) {
        int end = int(tokens.size()) - 1;
        while (end > 0 && tokens[end].kind == SqlToken::Semicolon) --end;
        if (!tokens[end].isWord("END"))
            throw Error(QStringLiteral("ORA-06550: PLS-00103: Encountered the end of input; END expected"));
        out.block = true;
        QVector<QVector<SqlToken>> calls(1);
        for (int i = 1; i < end; ++i) {
            if (tokens[i].kind == SqlToken::Semicolon) calls.push_back({});
            else calls.back().push_back(tokens[i]);
        }
        for (const auto &callTokens : std::as_const(calls)) {
            if (callTokens.isEmpty() || (callTokens.size() == 1 && callTokens[0].isWord("NULL"))) continue;
            int pos = 0;
            Nodes call = parseNodes(callTokens, pos, false);
            QStringList parts;
            int k = 0;
            while (k < call.size() && call[k].ident()) {
                parts << call[k].tok.text.toUpper();
                if (k + 1 < call.size() && call[k + 1].is(SqlToken::Dot)) k += 2;
                else { ++k; break; }
            }
            const QString dotted = parts.join(u'.');
            if (!m_routines.contains(dotted) || k < call.size() - 1 || (k < call.size() && !call[k].group))
                throw Error(QStringLiteral("ORA-06550: PLS-00201: identifier '%1' must be declared").arg(dotted));
            Nodes args = k < call.size() ? call[k].kids : Nodes{};
            processLevel(args, false, ctx);
            out.statements << QStringLiteral("SELECT %1 ( %2 )").arg(functionName(dotted), serialize(args));
        }
        return out;
    }

    while (!tokens.isEmpty() && tokens.back().kind == SqlToken::Semicolon) tokens.removeLast();
    if (std::any_of(tokens.cbegin(), tokens.cend(), [](const SqlToken &t) { return t.kind == SqlToken::Semicolon; }))
        throw Error(QStringLiteral("ORA-00933: SQL command not properly ended (one statement at a time)"));
    int pos = 0;
    Nodes nodes = parseNodes(tokens, pos, false);
    if (nodes.size() >= 2 && nodes[0].kw("DELETE") && !nodes[1].kw("FROM"))
        nodes.insert(1, identNode(QStringLiteral("FROM")));
    processLevel(nodes, nodes[0].kw("SELECT") || nodes[0].kw("WITH"), ctx);
    if (hasOuterMarkerAnywhere(nodes))
        throw Error(QStringLiteral("ORA-00936: the outer join operator (+) is allowed only in the WHERE clause of a query"));
    out.statements << serialize(nodes);
    return out;
}

} // namespace hostdb
