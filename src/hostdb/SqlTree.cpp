// The statement tree: parsing tokens into nested groups, writing them back, and reading a level.
#include "SqlTree.h"

#include <QVarLengthArray>

namespace hostdb::sqltree {

using db::Error;

// Recursive descent that shares the index i: a nested call consumes up to and including its
// matching ')' and leaves i just past it. For example, "a ( b c ) d" gives [a, group[b, c], d]. A
// ')' at top level gives ORA-00933; running out of tokens inside a group gives ORA-00907.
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

// Only a group holding exactly one "+" counts, that is "(+)".
bool isOuterMarker(const Node &n) { return n.group && n.kids.size() == 1 && n.kids[0].op("+"); }
bool isSubquery(const Node &n) { return n.group && !n.kids.isEmpty() && (n.kids[0].kw("SELECT") || n.kids[0].kw("WITH")); }
bool isComparison(const Node &n)
{
    return n.op("=") || n.op("<>") || n.op("!=") || n.op("^=") || n.op("<") || n.op("<=") || n.op(">") || n.op(">=");
}

QVector<Nodes> splitAt(const Nodes &nodes, const std::function<bool(const Node &)> &pred)
{
    // Always returns at least one part, and adjacent separators give empty parts. For example,
    // splitting "a , b" at commas gives [[a], [b]]. Groups are passed to pred whole, so separators
    // inside parentheses are never split on.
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
    QVarLengthArray<QByteArray, 8> latin;
    // The words are converted once, because kw() takes a char pointer. The scan stays on this
    // level and returns the first index matching any word, or -1.
    for (const QString &w : words) latin.append(w.toLatin1());
    for (int i = from; i < nodes.size(); ++i)
        for (const QByteArray &w : latin)
            if (nodes[i].kw(w.constData())) return i;
    return -1;
}

bool containsWord(const Nodes &nodes, const char *word)
{
    // Searches nested groups but not subqueries, so a word that appears only inside a nested
    // SELECT is not reported.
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

// The clause runs up to the first top-level GROUP, HAVING, ORDER, CONNECT or START after WHERE, or
// to the end of the block.
int whereClauseEnd(const Nodes &block, int where)
{
    const int end = findTopLevel(block, where + 1, {QStringLiteral("GROUP"), QStringLiteral("HAVING"), QStringLiteral("ORDER"),
                                                    QStringLiteral("CONNECT"), QStringLiteral("START")});
    return end < 0 ? int(block.size()) : end;
}

QVector<Nodes> splitConjuncts(const Nodes &condition)
{
    QVector<Nodes> conjuncts(1);
    // The flag keeps the first AND after BETWEEN inside the current conjunct. For example, "a
    // BETWEEN 1 AND 2 AND b = 3" gives ["a BETWEEN 1 AND 2", "b = 3"]. An empty condition gives
    // one empty conjunct.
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

} // namespace hostdb::sqltree
