// The Oracle-to-SQLite rewriter. Statements are parsed into a tree of tokens and parenthesised groups;
// every rule works on that tree, one nesting level at a time.
#include "Rewriter.h"

#include "ExpressionRules.h"
#include "QueryBlockRules.h"

#include <algorithm>

namespace hostdb {

using db::Error;
using namespace sqltree;

namespace {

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
            // The ALL of UNION ALL stays with its operator, so it does not start the next block.
            if (i + 1 < nodes.size() && nodes[i + 1].kw("ALL")) rebuilt << nodes[++i];
            continue;
        }
        block << nodes[i];
    }
    // The last block is flushed after the loop. A level without set operators is a single block.
    flush();
    nodes = rebuilt;
}

void processLevel(Nodes &nodes, bool isQuery, const Context &ctx)
{
    // Columns are named after the text as written, before anything in it is rewritten.
    if (isQuery) forEachBlock(nodes, nameSelectItems);
    // Inner levels are rewritten before this level's block rules run. Each group is treated as a
    // query only when isSubquery says so.
    for (Node &n : nodes)
        if (n.group) processLevel(n.kids, isSubquery(n), ctx);
    if (isQuery) {
        // Whether the level joins several blocks is passed on, so that rewriteRownum can refuse a
        // LIMIT in one arm of a set operation.
        const bool compound = std::any_of(nodes.cbegin(), nodes.cend(), isSetOperator);
        forEachBlock(nodes, [compound](Nodes &block) {
            rewriteOuterJoins(block);
            rewriteCorrelatedExists(block);
            rewriteRownum(block, compound);
        });
        // NVL expansion works on the whole level after the block rules, since it turns one block
        // into two.
        expandNvlJoin(nodes);
    }
    // The expression rules run on every level, query or not.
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
    // For example, `pkg.proc` becomes `PKG__PROC`.
    return dottedName.toUpper().replace(u'.', QLatin1String("__"));
}

RewrittenStatement Rewriter::rewrite(const QString &oracleSql) const
{
    QVector<SqlToken> tokens = significantTokens(oracleSql);
    if (tokens.isEmpty()) throw Error(QStringLiteral("ORA-00900: invalid SQL statement"));
    // SET ROLE takes the original text, because its password is kept as typed rather than as
    // tokens.
    if (tokens[0].isWord("SET") && tokens.size() > 1 && tokens[1].isWord("ROLE")) return setRole(oracleSql, tokens);
    // Text that already holds the marker prefix is translated without caching. Otherwise
    // withNumbers would also replace the statement's own text.
    if (oracleSql.contains(QLatin1String("ORA_NUMBER_"), Qt::CaseInsensitive)) return translate(tokens);

    // Statements that differ only in their numbers (the report's lists of one chamber's openings or
    // another's) share one translation: the numbers go in as markers, which no rule reads, and come
    // back in the statements' text, or in the message of what is refused.
    QStringList numbers;
    QString shape;
    // Numbers become markers numbered in order of appearance. For example, `id = 7 AND n < 3`
    // gives `:ORA_NUMBER_1_` and `:ORA_NUMBER_2_` with numbers ["7", "3"]. Statements differing
    // only in numbers then share one shape.
    for (SqlToken &t : tokens) {
        if (t.kind == SqlToken::Number) {
            numbers << t.text;
            t = {SqlToken::Param, QStringLiteral(":ORA_NUMBER_%1_").arg(numbers.size())};
        }
        shape += t.text;
        shape += u' ';
    }
    const auto withNumbers = [&numbers](const QString &text) {
        static const QLatin1String marker(":ORA_NUMBER_");
        QString out;
        qsizetype from = 0;
        // Each marker's index is read up to the next underscore and used one-based:
        // `:ORA_NUMBER_2_` gives numbers[1], which is "3".
        for (qsizetype at; (at = text.indexOf(marker, from)) >= 0;) {
            const qsizetype end = text.indexOf(u'_', at + marker.size());
            out += QStringView(text).mid(from, at - from);
            out += numbers.value(QStringView(text).mid(at + marker.size(), end - at - marker.size()).toInt() - 1);
            from = end + 1;
        }
        out += QStringView(text).mid(from);
        return out;
    };
    RewrittenStatement out;
    {
        // The mutex guards the shape cache, which this const method reads and fills.
        const QMutexLocker lock(&m_shapesMutex);
        const auto known = m_shapes.constFind(shape);
        if (known != m_shapes.cend()) out = *known;
    }
    if (out.statements.isEmpty()) {
        try {
            out = translate(tokens);
        } catch (const Error &e) {
            // An error raised on the shape gets its numbers back, so the message shows the
            // statement as written.
            throw Error(withNumbers(e.message()));
        }
        const QMutexLocker lock(&m_shapesMutex);
        // At 512 shapes, the whole cache is emptied rather than one shape being evicted.
        if (m_shapes.size() >= 512) m_shapes.clear();
        m_shapes.insert(shape, out);
    }
    // Numbers are put into the returned copy only. The cache keeps the markers so that other
    // numbers can reuse the shape.
    for (QString &statement : out.statements) statement = withNumbers(statement);
    return out;
}

RewrittenStatement Rewriter::setRole(const QString &oracleSql, const QVector<SqlToken> &tokens) const
{
    // The expected shape is `SET ROLE name IDENTIFIED BY password`, with the role at token 2 and
    // at least one token after BY.
    if (tokens.size() < 6 || !tokens[3].isWord("IDENTIFIED") || !tokens[4].isWord("BY"))
        throw Error(QStringLiteral("ORA-01979: missing or invalid password for role"));
    RewrittenStatement out;
    out.kind = RewrittenStatement::SetRole;
    out.role = tokens[2].text.toUpper();
    // The password is the rest of the text after BY, as typed; double quotes delimit it.
    const QVector<SqlToken> all = db::tokenizeSql(oracleSql);
    // The raw token list is walked until the first five significant tokens have been passed.
    // Everything after them is taken as it stands, comments and spacing included.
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

RewrittenStatement Rewriter::translate(QVector<SqlToken> tokens) const
{
    const Context ctx{m_routines, m_dateColumns};
    RewrittenStatement out;

    // An anonymous block becomes one `SELECT routine(args)` per call between BEGIN and END, with
    // the calls split at semicolons.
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
            // Empty calls, such as from `;;`, and `NULL;` do nothing and yield no statement.
            if (callTokens.isEmpty() || (callTokens.size() == 1 && callTokens[0].isWord("NULL"))) continue;
            int pos = 0;
            Nodes call = parseNodes(callTokens, pos, false);
            QStringList parts;
            int k = 0;
            // The dotted routine name is read as names joined by dots. k stops on the token after
            // the last name.
            while (k < call.size() && call[k].ident()) {
                parts << call[k].tok.text.toUpper();
                if (k + 1 < call.size() && call[k + 1].is(SqlToken::Dot)) k += 2;
                else { ++k; break; }
            }
            const QString dotted = parts.join(u'.');
            // The name must be a known routine and may be followed only by a single group holding
            // its arguments.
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
    // Oracle's `DELETE emp` gets the FROM that SQLite requires.
    if (nodes.size() >= 2 && nodes[0].kw("DELETE") && !nodes[1].kw("FROM"))
        nodes.insert(1, identNode(QStringLiteral("FROM")));
    processLevel(nodes, nodes[0].kw("SELECT") || nodes[0].kw("WITH"), ctx);
    // A marker still present after every rule sits outside any WHERE that rewriteOuterJoins
    // handles, so the statement is refused.
    if (hasOuterMarkerAnywhere(nodes))
        throw Error(QStringLiteral("ORA-00936: the outer join operator (+) is allowed only in the WHERE clause of a query"));
    out.statements << serialize(nodes);
    return out;
}

} // namespace hostdb
