// Value typing, comparison and plain-text conversion for the data layer.
#include "Value.h"

#include "text/NumberText.h"

#include <QLocale>
#include <cmath>

namespace db {

FieldType fieldTypeFor(const ColumnShape &shape)
{
    switch (shape.kind) {
    case ColumnShape::Number:
        // Any positive scale means decimals, so NUMBER(10,2) gives Double. With scale 0, the
        // precision picks the width: NUMBER(10,0) gives Int64 and NUMBER(19,0) gives Double. An
        // undeclared scale (-1) also gives Double.
        if (shape.scale >= 1) return FieldType::Double;
        if (shape.scale == 0) {
            if (shape.precision >= 1 && shape.precision <= 2) return FieldType::Int8;
            if (shape.precision >= 3 && shape.precision <= 4) return FieldType::Int16;
            if (shape.precision >= 5 && shape.precision <= 8) return FieldType::Int32;
            if (shape.precision >= 9 && shape.precision <= 18) return FieldType::Int64;
            return FieldType::Double;
        }
        return FieldType::Double;
    case ColumnShape::Text: return FieldType::String;
    case ColumnShape::Date: return FieldType::DateTime;
    case ColumnShape::Blob: return FieldType::Blob;
    case ColumnShape::Other: break;
    }
    // Other, and any kind the switch does not name, gives Unknown.
    return FieldType::Unknown;
}

QVariant typedValue(FieldType type, const QVariant &raw)
{
    // Invalid and null raw values both become the same null QVariant, whatever the field type.
    if (!raw.isValid() || raw.isNull()) return QVariant();
    switch (type) {
    // Integers are read through a 64-bit value and then cast to the field's width.
    case FieldType::Int8: return QVariant::fromValue<qint8>(static_cast<qint8>(raw.toLongLong()));
    case FieldType::Int16: return QVariant::fromValue<qint16>(static_cast<qint16>(raw.toLongLong()));
    case FieldType::Int32: return QVariant::fromValue<qint32>(static_cast<qint32>(raw.toLongLong()));
    case FieldType::Int64: return QVariant::fromValue<qint64>(raw.toLongLong());
    case FieldType::Double: return QVariant(raw.toDouble());
    case FieldType::String:
        // Bytes are decoded as UTF-8; anything else goes through QVariant's own text conversion.
        return raw.typeId() == QMetaType::QByteArray ? QVariant(QString::fromUtf8(raw.toByteArray()))
                                                     : QVariant(raw.toString());
    case FieldType::DateTime: {
        if (raw.typeId() == QMetaType::QDateTime) return raw;
        if (raw.typeId() == QMetaType::QDate) return QVariant(raw.toDate().startOfDay());
        // Text is read as "yyyy-MM-dd HH:mm:ss" first, then as ISO 8601; text that fits neither
        // becomes null.
        QDateTime dt = QDateTime::fromString(raw.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid()) dt = QDateTime::fromString(raw.toString(), Qt::ISODate);
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case FieldType::Blob: return QVariant(raw.toByteArray());
    case FieldType::Unknown: break;
    }
    // Unknown fields keep the raw value exactly as the driver gave it.
    return raw;
}

namespace {
// Integral means numeric but not floating point, as the text helpers judge it.
bool isIntegral(const QVariant &v) { return text::isNumber(v) && !text::isFloating(v); }
} // namespace

BoundValue BoundValue::fromVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return null();
    // Booleans are bound as integers (true gives 1), and a QDate becomes the start of that day.
    if (isIntegral(v) || v.typeId() == QMetaType::Bool) return integer(v.toLongLong());
    if (text::isNumber(v)) return floating(v.toDouble());
    if (v.typeId() == QMetaType::QDate) return dateTime(v.toDate().startOfDay());
    if (v.typeId() == QMetaType::QDateTime) return dateTime(v.toDateTime());
    return text(v.toString());
}

int compareValues(const QVariant &a, const QVariant &b)
{
    const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
    // A null sorts before any value, and two nulls are equal: compareValues(null, 5) is -1.
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    if (text::isNumber(a) && text::isNumber(b)) {
        // When both values are integral, they are compared as qint64, so two large values that
        // differ beyond double precision still compare unequal.
        if (isIntegral(a) && isIntegral(b)) {
            const qint64 x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // When one side is a number and the other is text that parses as a number, they are compared
    // numerically: "10" against 9 gives 1. If the text does not parse, they fall through to text
    // comparison.
    if (text::isNumber(a) != text::isNumber(b)) {
        bool ok = false;
        const QVariant &other = text::isNumber(a) ? b : a;
        const double t = other.toString().toDouble(&ok);
        if (ok) {
            const double x = text::isNumber(a) ? a.toDouble() : t, y = text::isNumber(a) ? t : b.toDouble();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
    }
    // The last resort is a case-sensitive comparison of the two texts, so "a" sorts after "B".
    return QString::compare(a.toString(), b.toString(), Qt::CaseSensitive) < 0 ? -1
         : (a.toString() == b.toString() ? 0 : 1);
}

namespace {
// A single function-local static holds the format, so setShortDateFormat changes it for every
// later caller of shortDateFormat and displayText.
QString &shortDate()
{
    static QString format = QStringLiteral("dd/MM/yyyy");
    return format;
}
} // namespace

QString shortDateFormat() { return shortDate(); }

void setShortDateFormat(const QString &format) { shortDate() = format; }

QString displayText(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return QString();
    // Numbers are written in plain decimal form with the current locale's decimal separator.
    if (text::isNumber(v)) return text::plainNumber(v, QLocale().decimalPoint());
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        // A time of exactly 00:00:00 shows only the date; any other time adds " hh:mm:ss" after
        // the short date.
        return dt.time() == QTime(0, 0) ? dt.toString(shortDate()) : dt.toString(shortDate() + QStringLiteral(" hh:mm:ss"));
    }
    return v.toString();
}

} // namespace db
