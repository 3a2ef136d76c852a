// Expression rules of the rewriter.
#include "ExpressionRules.h"

#include "Rewriter.h"
#include "Schema.h"

#include <algorithm>

namespace hostdb::sqltree {

using db::Error;

// These are the tokens that can begin an operand: a parenthesised group, a name, a literal, a
// parameter or a unary sign.
static bool canStartPrimary(const Node &n)
{
    return n.group || n.ident() || n.is(SqlToken::QuotedIdent) || n.is(SqlToken::String) || n.is(SqlToken::Number)
        || n.is(SqlToken::Param) || n.op("-") || n.op("+");
}

// Returns the index just past the operand that starts at i. It reads leading signs, then a
// CASE…END, a dotted name with an optional call group and OVER (...), or else a single token.
// Trailing * and / factors are then absorbed, so they bind tighter than + and -. Example: for "a .
// b ( x ) * 2 + c" starting at 0, the name gives 3, the group 4, and "* 2" gives 6, stopping at
// "+".
static int primaryEnd(const Nodes &nodes, int i)
{
    const int n = int(nodes.size());
    int j = i;
    while (j < n && (nodes[j].op("-") || nodes[j].op("+"))) ++j;
    if (j >= n) return j;
    if (nodes[j].kw("CASE")) {
        // The depth counter pairs nested CASE with END. An unterminated CASE runs to the end of
        // the tokens.
        int depth = 0;
        for (; j < n; ++j) {
            if (nodes[j].kw("CASE")) ++depth;
            else if (nodes[j].kw("END") && --depth == 0) { ++j; break; }
        }
    } else if (nodes[j].ident() || nodes[j].is(SqlToken::QuotedIdent)) {
        ++j;
        // A trailing ".*" is accepted, so t.* is one operand.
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
static bool isDateExpr(const Nodes &p, const Context &ctx)
{
    // A lone parenthesised group is judged by its contents, so (d) is a date when d is.
    if (p.size() == 1 && p[0].group) return isDateExpr(p[0].kids, ctx);
    if (p.isEmpty() || !p[0].ident()) return false;
    int k = 0;
    while (k + 2 < p.size() && p[k + 1].is(SqlToken::Dot) && p[k + 2].ident()) k += 2;
    if (k == p.size() - 1) return ctx.dateColumns.contains(p[k].tok.text.toUpper());
    // Otherwise only an unqualified name followed by one call group can qualify.
    if (k != 0 || p.size() != 2 || !p[1].group) return false;
    // ORA_SYSDATE, ORA_TO_DATE_NLS and ORA_DATE_ADD are names this file's own rewrites produce, so
    // they are recognised only after those rewrites have run.
    static const QSet<QString> dates{QStringLiteral("ORA_SYSDATE"), QStringLiteral("TO_DATE"), QStringLiteral("ORA_TO_DATE_NLS"),
                                     QStringLiteral("ORA_DATE_ADD"), QStringLiteral("ADD_MONTHS"), QStringLiteral("LAST_DAY"),
                                     QStringLiteral("NEXT_DAY")};
    static const QSet<QString> likeFirst{QStringLiteral("TRUNC"),    QStringLiteral("ROUND"),    QStringLiteral("NVL"),
                                         QStringLiteral("COALESCE"), QStringLiteral("GREATEST"), QStringLiteral("LEAST"),
                                         QStringLiteral("MAX"),      QStringLiteral("MIN")};
    const QString name = p[0].tok.text.toUpper();
    if (dates.contains(name)) return true;
    if (!likeFirst.contains(name)) return false;
    // For TRUNC, NVL and the rest, the result is a date when the first argument is.
    const QVector<Nodes> args = splitAt(p[1].kids, [](const Node &n) { return n.is(SqlToken::Comma); });
    return isDateExpr(args[0], ctx);
}

static Nodes callNode(const char *function, const Nodes &first, const Nodes &second)
{
    // Builds the two nodes FUNCTION(first, second): an identifier followed by a group.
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
        // Collects a chain of + and - operands. The sign before operand k is kept in minus[k-1].
        while (j + 1 < nodes.size() && (nodes[j].op("+") || nodes[j].op("-")) && canStartPrimary(nodes[j + 1])) {
            const int e = primaryEnd(nodes, j + 1);
            minus << nodes[j].op("-");
            operands << nodes.mid(j + 1, e - j - 1);
            j = e;
        }
        const bool anyDate = std::any_of(operands.cbegin(), operands.cend(), [&](const Nodes &o) { return isDateExpr(o, ctx); });
        // A chain with no date operand is left as it is. The scan resumes after the chain, and
        // std::max ensures progress.
        if (!anyDate) { i = std::max(j, i + 1); continue; }
        Nodes acc = operands[0];
        bool accDate = isDateExpr(acc, ctx);
        // Folds left to right. Example with DATE d: "d - 1 + 2" becomes
        // ORA_DATE_ADD(ORA_DATE_ADD(d, -(1)), 2). "d1 - d2 + 3" becomes ORA_DATE_DIFF(d1, d2) + 3,
        // because the difference is a number.
        for (int k = 1; k < operands.size(); ++k) {
            const Nodes &p = operands[k];
            const bool pDate = isDateExpr(p, ctx);
            const bool sub = minus[k - 1];
            if (accDate && pDate) {
                if (!sub) throw Error(QStringLiteral("ORA-00975: date + date not allowed"));
                acc = callNode("ORA_DATE_DIFF", acc, p);
                accDate = false;
            } else if (accDate) {
                // Subtracted days are wrapped in a group behind a minus sign, so a compound
                // operand is negated as a whole.
                acc = callNode("ORA_DATE_ADD", acc, sub ? Nodes{token(SqlToken::Op, QStringLiteral("-")), groupNode(p)} : p);
            } else if (pDate) {
                if (sub) throw Error(QStringLiteral("ORA-00932: inconsistent datatypes: expected DATE got NUMBER"));
                // number + date puts the date first and wraps the accumulated number in a group.
                // number - date has already been refused just above.
                acc = callNode("ORA_DATE_ADD", p, {groupNode(acc)});
                accDate = true;
            } else {
                acc << token(SqlToken::Op, sub ? QStringLiteral("-") : QStringLiteral("+"));
                acc += p;
            }
        }
        // The chain is replaced by the folded result, and the scan continues past it so the new
        // call is not folded again.
        nodes.remove(i, j - i);
        for (int k = 0; k < acc.size(); ++k) nodes.insert(i + k, acc[k]);
        i += int(acc.size());
    }
}

// Turns a whole chain "a || b || c" into the single call ORA_CONCAT(a, b, c), with operands
// delimited as primaryEnd finds them.
void rewriteConcatenation(Nodes &nodes)
{
    int i = 0;
    while (i < nodes.size()) {
        if (!canStartPrimary(nodes[i])) { ++i; continue; }
        const int e = primaryEnd(nodes, i);
        // An operand not followed by || is skipped as a whole.
        if (e >= nodes.size() || !nodes[e].op("||")) { i = std::max(e, i + 1); continue; }
        QVector<Nodes> operands{nodes.mid(i, e - i)};
        int j = e;
        while (j < nodes.size() && nodes[j].op("||")) {
            const int s = j + 1;
            // A || with no operand after it is refused.
            if (s >= nodes.size() || !canStartPrimary(nodes[s]))
                throw Error(QStringLiteral("ORA-00936: missing expression"));
            const int e2 = primaryEnd(nodes, s);
            operands << nodes.mid(s, e2 - s);
            j = e2;
        }
        Nodes call{identNode(QStringLiteral("ORA_CONCAT")),
                   groupNode(joinWith(operands, {token(SqlToken::Comma, QStringLiteral(","))}))};
        nodes.remove(i, j - i);
        // Inserting the group and then the name at the same index leaves the name before the
        // group.
        nodes.insert(i, call[1]);
        nodes.insert(i, call[0]);
        i += 2;
    }
}

static bool isDateColumnAt(const Nodes &nodes, int last, const Context &ctx)
{
    return last >= 0 && last < nodes.size() && nodes[last].ident()
        && ctx.dateColumns.contains(nodes[last].tok.text.toUpper());
}

void rewriteDateLiterals(Nodes &nodes, const Context &ctx)
{
    for (int i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].is(SqlToken::String)) continue;
        // A string compared with a date column is wrapped as ORA_TO_DATE_NLS('...'). A column on
        // the left is checked by the token two places before the string, which is the last part of
        // a qualified name.
        bool date = i >= 2 && isComparison(nodes[i - 1]) && isDateColumnAt(nodes, i - 2, ctx);
        if (!date && i + 2 < nodes.size() && isComparison(nodes[i + 1])) {
            int k = i + 2;
            while (k + 2 < nodes.size() && nodes[k + 1].is(SqlToken::Dot) && nodes[k + 2].ident()) k += 2;
            // On the right the qualifiers are skipped to the last part. A name followed by a group
            // is a call, not a column.
            date = isDateColumnAt(nodes, k, ctx) && !(k + 1 < nodes.size() && nodes[k + 1].group);
        }
        if (!date) continue;
        const Node literal = nodes[i];
        nodes[i] = identNode(QStringLiteral("ORA_TO_DATE_NLS"));
        nodes.insert(i + 1, groupNode({literal}));
        // Skips the inserted group.
        ++i;
    }
}

void rewriteNames(Nodes &nodes, const Context &ctx)
{
    for (int i = 0; i < nodes.size(); ++i) {
        Node &n = nodes[i];
        if (n.group) continue;
        if (n.is(SqlToken::Param)) { n.tok.text = n.tok.text.toUpper(); continue; }
        // The empty string literal becomes NULL.
        if (n.is(SqlToken::String) && n.tok.text == QLatin1String("''")) { n = identNode(QStringLiteral("NULL")); continue; }
        // "a / b" becomes "a * 1.0 / b", which evaluates as (a * 1.0) / b, so integer operands
        // give a real quotient. The index skips the inserted tokens so the new "/" is not expanded
        // again.
        if (n.op("/")) {
            nodes[i] = token(SqlToken::Op, QStringLiteral("*"));
            nodes.insert(i + 1, token(SqlToken::Number, QStringLiteral("1.0")));
            nodes.insert(i + 2, token(SqlToken::Op, QStringLiteral("/")));
            i += 2;
            continue;
        }
        if (n.kw("MINUS")) { n.tok.text = QStringLiteral("EXCEPT"); continue; }
        // A name after a dot belongs to a dotted name already handled from its first part.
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
        // Every part is checked, so a listed word anywhere in the dotted name is passed to
        // unsupported.
        for (const QString &part : std::as_const(parts))
            if (unknown.contains(part)) unsupported(part);
        const bool call = end < nodes.size() && nodes[end].group;
        const bool afterInto = i > 0 && nodes[i - 1].kw("INTO");
        // A known routine is collapsed into one function name. Empty parentheses are added when it
        // is used without arguments.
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
            // SYSDATE and USER become the calls ORA_SYSDATE() and ORA_USER(). The inserted group
            // is passed over on the next iteration because groups are skipped.
            nodes[i] = identNode(QStringLiteral("ORA_") + dotted);
            nodes.insert(i + 1, groupNode({}));
        }
    }
}

} // namespace hostdb::sqltree
