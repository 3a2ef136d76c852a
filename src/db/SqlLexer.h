// Splits Oracle SQL text into tokens: strings, quoted identifiers and comments are single tokens,
// so code that looks for parameters or keywords never matches inside them.
#pragma once

#include <QString>
#include <QVector>

namespace db {

struct SqlToken
{
    enum Kind { Space, Comment, String, QuotedIdent, Ident, Number, Param, Op, LParen, RParen, Comma, Dot, Semicolon };
    Kind kind;
    QString text;

    bool is(Kind k) const { return kind == k; }
    // Case-insensitive comparison with a keyword or an operator.
    bool isWord(const char *word) const;
    bool isOp(const char *op) const { return kind == Op && text == QLatin1String(op); }
    bool significant() const { return kind != Space && kind != Comment; }
    // For Param tokens: the name without the colon.
    QString paramName() const { return text.mid(1); }
};

QVector<SqlToken> tokenizeSql(const QString &sql);

// Distinct parameter names of a statement in order of first occurrence, compared without letter case;
// each is returned as first spelled.
QStringList sqlParameterNames(const QString &sql);

} // namespace db
