// The search mechanics both lookup dialogs share: the working statement as lines between the two
// marker comments, the condition builder `Predicado` and the search condition line. The search text
// always reaches the database as a bound parameter, never as part of the statement.
#pragma once

#include <QString>
#include <QStringList>

namespace lookup {

extern const char *const kWhereMarker;   // "/* Clausula WHERE */"
extern const char *const kOrderByMarker; // "/* Clausula ORDER BY */"
extern const char *const kSearchParam;   // name of the bound search value

enum class CaseMode { Maiusculas, Minusculas, Identico };

// The operator list, in its order: "Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>".
const QStringList &operatorList();

// The condition that follows the column expression, for an entry of the operator list, and the value
// to bind for it (the text with leading and trailing blanks removed). Wildcards are joined to the
// bound value in SQL, so an empty value matches every non-null row with a pattern and no row with a
// comparison (the database treats an empty text as null).
struct Predicate
{
    QString condition;
    QString value;
};
Predicate Predicado(const QString &operador, const QString &valor);

// The search condition line "WHERE <column expression> <condition>" for a column name (quoted as an
// identifier), a case mode, an operator entry and the typed text; `value` receives the value to bind.
QString searchConditionLine(const QString &column, CaseMode mode, const QString &operador, const QString &text,
                            QString *value);

// A double-quoted identifier, inner double quotes doubled.
QString quotedIdentifier(const QString &name);

// The working statement: base lines, then everything between the markers replaced by a search and
// everything after the ORDER BY marker replaced by an ordering or a status condition.
class WorkingStatement
{
public:
    void reset(const QStringList &lines) { m_lines = lines; }
    const QStringList &lines() const { return m_lines; }
    // Index of the last line that contains the marker; -1 when none.
    int markerLine(const char *marker) const;
    // Replaces what lies between the WHERE marker and the ORDER BY marker by one condition line.
    void setSearchCondition(const QString &line);
    // Replaces every line after the ORDER BY marker.
    void setTail(const QStringList &lines);

private:
    QStringList m_lines;
};

} // namespace lookup
