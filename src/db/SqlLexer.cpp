// Oracle SQL tokenizer shared by the data layer (parameter discovery) and the embedded driver (rewriting).
#include "SqlLexer.h"

#include <QSet>

namespace db {

bool SqlToken::isWord(const char *word) const
{
    return kind == Ident && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

static bool isIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
static bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }

QVector<SqlToken> tokenizeSql(const QString &sql)
{
    QVector<SqlToken> out;
    const int n = sql.size();
    int i = 0;
    // A token's text is the slice [from, to) of the input, so joining every token's text gives the
    // input back.
    auto push = [&](SqlToken::Kind k, int from, int to) { out.push_back({k, sql.mid(from, to - from)}); };
    while (i < n) {
        const QChar c = sql[i];
        const int start = i;
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace()) ++i;
            push(SqlToken::Space, start, i);
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n') ++i;
            push(SqlToken::Comment, start, i);
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            // An unclosed block comment takes in the rest of the text.
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            push(SqlToken::Comment, start, i);
        } else if (c == u'\'') {
            // A doubled quote stays inside the literal, so 'it''s' is one String token; an
            // unclosed literal runs to the end of the text.
            ++i;
            while (i < n) {
                if (sql[i] == u'\'') {
                    if (i + 1 < n && sql[i + 1] == u'\'') { i += 2; continue; }
                    ++i;
                    break;
                }
                ++i;
            }
            push(SqlToken::String, start, i);
        } else if (c == u'"') {
            // A doubled quote inside stands for one quote.
            ++i;
            while (i < n) {
                if (sql[i] == u'"') {
                    if (i + 1 < n && sql[i + 1] == u'"') { i += 2; continue; }
                    ++i;
                    break;
                }
                ++i;
            }
            push(SqlToken::QuotedIdent, start, i);
        } else if (isIdentStart(c)) {
            while (i < n && isIdentChar(sql[i])) ++i;
            push(SqlToken::Ident, start, i);
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit())) {
            while (i < n && (sql[i].isDigit() || sql[i] == u'.')) ++i;
            if (i < n && (sql[i] == u'e' || sql[i] == u'E')
                && i + 1 < n && (sql[i + 1].isDigit() || ((sql[i + 1] == u'+' || sql[i + 1] == u'-') && i + 2 < n && sql[i + 2].isDigit()))) {
                i += 2;
                while (i < n && sql[i].isDigit()) ++i;
            }
            push(SqlToken::Number, start, i);
        } else if (c == u':' && i + 1 < n && (isIdentStart(sql[i + 1]) || sql[i + 1].isDigit())) {
            ++i;
            while (i < n && isIdentChar(sql[i])) ++i;
            push(SqlToken::Param, start, i);
        } else if (c == u'(') { ++i; push(SqlToken::LParen, start, i); }
        else if (c == u')') { ++i; push(SqlToken::RParen, start, i); }
        else if (c == u',') { ++i; push(SqlToken::Comma, start, i); }
        else if (c == u'.') { ++i; push(SqlToken::Dot, start, i); }
        else if (c == u';') { ++i; push(SqlToken::Semicolon, start, i); }
        else {
            // Two-character operators are tried first, so "<=" is one Op token; any other
            // character becomes an Op of its own.
            static const char *twoChar[] = {"||", "<=", ">=", "<>", "!=", "^=", ":=", "=>"};
            const QString two = sql.mid(i, 2);
            bool matched = false;
            for (const char *op : twoChar) {
                if (two == QLatin1String(op)) { i += 2; matched = true; break; }
            }
            if (!matched) ++i;
            push(SqlToken::Op, start, i);
        }
    }
    return out;
}

QStringList sqlParameterNames(const QString &sql)
{
    // seen holds the upper-cased names; for ":Id = :ID or :x" the result is ["Id", "x"].
    QStringList names;
    QSet<QString> seen;
    for (const SqlToken &t : tokenizeSql(sql)) {
        if (t.kind != SqlToken::Param) continue;
        const QString key = t.paramName().toUpper();
        if (seen.contains(key)) continue;
        seen.insert(key);
        names << t.paramName();
    }
    return names;
}

} // namespace db
