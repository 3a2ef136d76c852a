// Value shapes and typing: how a column's database shape maps onto a field type (the connection's
// format map rules), typed parameter values, and the comparisons and texts every module shares.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db {

// The shape of a result column as the database describes it.
struct ColumnShape
{
    enum Kind { Number, Text, Date, Blob, Other };
    Kind kind = Other;
    int precision = 0; // 0: not declared
    int scale = -1;    // -1: not declared
    int size = 0;      // characters of a text column, 0 when unknown
};

enum class FieldType { Unknown, Int8, Int16, Int32, Int64, Double, String, DateTime, Blob };

// The format map rules: numbers with decimals as double; integral numbers of up to 2, 4, 8 digits
// as 8-, 16-, 32-bit integers; wider integral numbers as 64-bit; a number of undeclared precision
// and scale as double; dates as date-times.
FieldType fieldTypeFor(const ColumnShape &shape);

// Converts a raw driver value to the field type (null stays null).
QVariant typedValue(FieldType type, const QVariant &raw);

// A parameter value with the type it is bound as.
struct BoundValue
{
    enum Type { Unbound, Null, Integer, Float, DateTime, Text };
    Type type = Unbound;
    QVariant value;

    static BoundValue integer(qint64 v) { return {Integer, QVariant(v)}; }
    static BoundValue floating(double v) { return {Float, QVariant(v)}; }
    static BoundValue dateTime(const QDateTime &v) { return {DateTime, QVariant(v)}; }
    static BoundValue text(const QString &v) { return {Text, QVariant(v)}; }
    static BoundValue null() { return {Null, QVariant()}; }
    // Picks the binding type from a QVariant's own type (integers, floating point, date-time, text).
    static BoundValue fromVariant(const QVariant &v);
};

// Orders two field values: null first, numbers by value whatever their width, then dates and texts.
int compareValues(const QVariant &a, const QVariant &b);

// The library's short date format, "dd/mm/yyyy" unless set otherwise (Qt's spelling: dd/MM/yyyy).
// Every date the library writes as text with the short date format follows it.
QString shortDateFormat();
void setShortDateFormat(const QString &format);

// A value as plain text: numbers in their plain decimal form with the locale's decimal separator,
// dates in the short date format (with the time when they have one), null as the empty text.
QString displayText(const QVariant &v);

} // namespace db
