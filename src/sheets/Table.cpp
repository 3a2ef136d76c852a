// Typed cells.
#include "Table.h"

#include <cmath>

namespace sheets {

Cell Cell::text(const QString &text)
{
    Cell c;
    c.m_kind = Kind::Text;
    c.m_text = text;
    return c;
}

Cell Cell::number(double value, int decimals)
{
    Cell c;
    // NaN or an infinity gives an empty cell rather than a number.
    if (!std::isfinite(value)) return c;
    c.m_kind = Kind::Number;
    c.m_number = value;
    c.m_decimals = decimals;
    return c;
}

Cell Cell::number(const QVariant &value, int decimals)
{
    // A non-null value that is not numeric converts to 0 and gives the number 0, not an empty
    // cell.
    return value.isNull() ? Cell() : number(value.toDouble(), decimals);
}

Cell Cell::date(const QDate &date)
{
    Cell c;
    if (!date.isValid()) return c;
    c.m_kind = Kind::Date;
    // A date is kept as its midnight, which the XLSX writer writes with a zero time.
    c.m_moment = QDateTime(date, QTime(0, 0));
    return c;
}

Cell Cell::dateTime(const QDateTime &moment)
{
    Cell c;
    if (!moment.isValid()) return c;
    c.m_kind = Kind::DateTime;
    c.m_moment = moment;
    return c;
}

Cell Cell::red(bool red) const
{
    // Works on a copy, so the cell it is called on is unchanged; red(false) clears the mark.
    Cell c = *this;
    c.m_red = red;
    return c;
}

} // namespace sheets
