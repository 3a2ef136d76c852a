// Search statement, Predicado and the search condition line.
#include "SearchStatement.h"

namespace lookup {

const char *const kWhereMarker = "/* Clausula WHERE */";
const char *const kOrderByMarker = "/* Clausula ORDER BY */";
const char *const kSearchParam = "VALOR_PESQUISA";

const QStringList &operatorList()
{
    static const QStringList list{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"};
    return list;
}

Predicate Predicado(const QString &operador, const QString &valor)
{
    const QString param = u':' + QLatin1String(kSearchParam);
    const QString value = valor.trimmed();
    // Example: "Contendo" with "  abc " gives condition "LIKE '%' || :VALOR_PESQUISA || '%'" and
    // value "abc"; the typed text never enters the condition.
    if (operador == QLatin1String("Contendo")) return {QStringLiteral("LIKE '%' || %1 || '%'").arg(param), value};
    if (operador == QLatin1String("Iniciado")) return {QStringLiteral("LIKE %1 || '%'").arg(param), value};
    if (operador == QLatin1String("Finalizado")) return {QStringLiteral("LIKE '%' || %1").arg(param), value};
    // Any operator not in the list, an empty one included, falls back to "=".
    const QString op = operatorList().contains(operador) ? operador : QStringLiteral("=");
    return {QStringLiteral("%1 %2").arg(op, param), value};
}

QString quotedIdentifier(const QString &name)
{
    QString inner = name;
    inner.replace(u'"', QLatin1String("\"\""));
    return u'"' + inner + u'"';
}

QString searchConditionLine(const QString &column, CaseMode mode, const QString &operador, const QString &text,
                            QString *value)
{
    QString typed = text;
    QString expression = quotedIdentifier(column);
    for (QChar &c : typed) {
        // Only ASCII letters change case, by the fixed offset of 32 between the two ranges;
        // accented letters stay as typed while the column still goes through Upper or Lower in
        // SQL.
        if (mode == CaseMode::Maiusculas && c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
        if (mode == CaseMode::Minusculas && c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    }
    if (mode == CaseMode::Maiusculas) expression = QStringLiteral("Upper(%1)").arg(expression);
    if (mode == CaseMode::Minusculas) expression = QStringLiteral("Lower(%1)").arg(expression);
    const Predicate p = Predicado(operador, typed);
    *value = p.value;
    return QStringLiteral("WHERE %1 %2").arg(expression, p.condition);
}

int WorkingStatement::markerLine(const char *marker) const
{
    // Searching from the end finds the markers appended after the caller's select even if that
    // select holds the same text.
    for (int i = int(m_lines.size()) - 1; i >= 0; --i)
        if (m_lines[i].contains(QLatin1String(marker))) return i;
    return -1;
}

void WorkingStatement::setSearchCondition(const QString &line)
{
    const int where = markerLine(kWhereMarker);
    const int order = markerLine(kOrderByMarker);
    // Nothing changes when the WHERE marker is missing or no ORDER BY marker follows it.
    if (where < 0 || order < where) return;
    // Example: with the markers at indexes 3 and 4, one line is removed, the marker and condition
    // go in at 3 and 4, and ORDER BY moves to 5; a later search replaces this condition the same
    // way.
    m_lines.remove(where, order - where);
    m_lines.insert(where, QLatin1String(kWhereMarker));
    m_lines.insert(where + 1, line);
}

void WorkingStatement::setTail(const QStringList &lines)
{
    const int order = markerLine(kOrderByMarker);
    if (order < 0) return;
    // The ORDER BY marker itself is kept, so the search condition before it survives.
    m_lines = m_lines.mid(0, order + 1) + lines;
}

} // namespace lookup
