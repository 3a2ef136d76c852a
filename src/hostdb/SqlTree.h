// The rewriter's view of a statement: a tree of tokens and parenthesised groups, and the helpers
// every rule uses to read and rebuild one nesting level of it.
#pragma once

#include "db/Error.h"
#include "db/SqlLexer.h"

#include <QStringList>
#include <QVector>
#include <functional>

namespace hostdb::sqltree {

using db::SqlToken;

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

inline Node token(SqlToken::Kind kind, const QString &text) { return Node{SqlToken{kind, text}, {}, false}; }
inline Node identNode(const QString &text) { return token(SqlToken::Ident, text); }
inline Node groupNode(Nodes kids) { return Node{SqlToken{SqlToken::LParen, QStringLiteral("(")}, std::move(kids), true}; }

Nodes parseNodes(const QVector<SqlToken> &tokens, int &i, bool nested);
// Nodes of a piece of SQL the rewriter writes itself.
Nodes parseText(const QString &sql);
QString serialize(const Nodes &nodes);
QString compactText(const Nodes &nodes);

bool isOuterMarker(const Node &n);
bool isSubquery(const Node &n);
bool isComparison(const Node &n);
// Splits at top-level nodes matching pred (the separators are dropped).
QVector<Nodes> splitAt(const Nodes &nodes, const std::function<bool(const Node &)> &pred);
Nodes joinWith(const QVector<Nodes> &parts, const Nodes &separator);
int findTopLevel(const Nodes &nodes, int from, const QStringList &words);
bool containsWord(const Nodes &nodes, const char *word);
bool containsSubquery(const Nodes &nodes);

// Refuses what the embedded database would answer otherwise than Oracle, naming it.
[[noreturn]] void unsupported(const QString &construct);
// Where the WHERE clause that starts at `where` ends.
int whereClauseEnd(const Nodes &block, int where);
// Top-level AND conjuncts of a condition (the AND of a BETWEEN belongs to it).
QVector<Nodes> splitConjuncts(const Nodes &condition);

} // namespace hostdb::sqltree
