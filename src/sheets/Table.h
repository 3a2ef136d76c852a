// Typed tables for spreadsheets: cells that are texts, numbers shown with a number of decimals,
// dates or dates with their time, each of which may be marked red; a table is a named sheet with
// caption lines above it, a header row and rows. The writers (Xlsx.h, Csv.h) keep every cell's type.
#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QStringList>

namespace sheets {

class Cell
{
public:
    enum class Kind { Empty, Text, Number, Date, DateTime };

    Cell() = default;
    static Cell text(const QString &text);
    static Cell number(double value, int decimals = 0);
    // A null value gives an empty cell.
    static Cell number(const QVariant &value, int decimals = 0);
    static Cell date(const QDate &date);
    static Cell dateTime(const QDateTime &moment);
    // The same cell filled red, with white text.
    Cell red(bool red = true) const;

    Kind kind() const { return m_kind; }
    const QString &text() const { return m_text; }
    double number() const { return m_number; }
    int decimals() const { return m_decimals; }
    const QDateTime &moment() const { return m_moment; }
    bool isRed() const { return m_red; }

private:
    Kind m_kind = Kind::Empty;
    QString m_text;
    double m_number = 0;
    int m_decimals = 0;
    QDateTime m_moment;
    bool m_red = false;
};

struct Table
{
    QString name;                       // the sheet's name
    QList<QPair<QString, Cell>> heading; // caption lines above the table: a caption and its value
    QStringList columns;                // the header row
    QList<QList<Cell>> rows;
};

} // namespace sheets
