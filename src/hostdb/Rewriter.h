// Turns the library's Oracle statements into SQLite statements, token by token (strings, quoted
// identifiers and comments are never looked into):
//  - schema-qualified tables become their stored names; dotted routine names become functions;
//  - `(+)` outer joins become LEFT JOINs, per query block;
//  - `DELETE t WHERE`, anonymous `BEGIN ...; END;` blocks, `SET ROLE ... IDENTIFIED BY`;
//  - SYSDATE, USER, `||` with null operands, '' as NULL, '/' as exact division, MINUS;
//  - date + days, date - days and date - date; nulls sorted last going up and first going down;
//  - ROWNUM in a select list, and compared with a number in a WHERE condition of its own;
//  - a correlated EXISTS on one table as IN, and a join on `q.c = NVL(x.d, q.c)` as two blocks, so
//    that SQLite reads an index where it would otherwise read every stored day;
//  - Oracle constructs SQLite would take with another meaning (CURRENT_DATE, LEVEL, other uses of
//    ROWNUM...) and several statements in one text are refused with an error that names them;
//  - 'dd/mm/yyyy' literals compared with DATE columns are read with the session's date format;
//  - select-list names come back in upper case unless quoted, as Oracle names them;
//  - parameter names are canonicalised to upper case.
#pragma once

#include "db/SqlLexer.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

namespace hostdb {

struct RewrittenStatement
{
    enum Kind { Sql, SetRole };
    Kind kind = Sql;
    QStringList statements; // SQLite statements, run in order (a block gives one per call)
    bool block = false;     // an anonymous block: its calls yield no rows
    QString role;           // SetRole
    QString rolePassword;   // SetRole: never logged or shown
};

class Rewriter
{
public:
    // routines: upper-case dotted names of the host's routines (e.g. "NIVRA.PKG_NIVRA.GET_EMPRESA").
    Rewriter(QSet<QString> routines, QSet<QString> dateColumns);

    // Throws db::Error with an Oracle-style message for what it refuses.
    RewrittenStatement rewrite(const QString &oracleSql) const;

    // The SQLite function name a dotted routine name is registered under.
    static QString functionName(const QString &dottedName);

private:
    RewrittenStatement setRole(const QString &oracleSql, const QVector<db::SqlToken> &tokens) const;
    RewrittenStatement translate(QVector<db::SqlToken> tokens) const;

    QSet<QString> m_routines;
    QSet<QString> m_dateColumns;
    // Translations by the statement's shape (its tokens, numbers as markers).
    mutable QMutex m_shapesMutex;
    mutable QHash<QString, RewrittenStatement> m_shapes;
};

} // namespace hostdb
