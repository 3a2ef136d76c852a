// Stored forms of bound values and the shapes of result columns.
#include "StoredValues.h"

#include "OracleFormat.h"

#include <QRegularExpression>

namespace hostdb {

namespace {

// Declared types are uppercased and stripped of every space first, so "number ( 10 , 2 )" matches
// as NUMBER(10,2): precision 10, scale 2. "NUMBER(5)" gives precision 5 and scale 0, while a bare
// "NUMBER" leaves precision and scale at ColumnShape's defaults. VARCHAR2(n) gives Text of size n,
// DATE and BLOB give their own kinds, and any other declaration falls back to Text.
db::ColumnShape shapeFromDecl(const char *decl)
{
    static const QRegularExpression number(QStringLiteral("^NUMBER(?:\\((\\d+)(?:,(\\d+))?\\))?$"));
    static const QRegularExpression varchar(QStringLiteral("^VARCHAR2\\((\\d+)\\)$"));
    db::ColumnShape s;
    const QString d = QString::fromLatin1(decl).toUpper().remove(u' ');
    if (auto m = number.match(d); m.hasMatch()) {
        s.kind = db::ColumnShape::Number;
        if (!m.captured(1).isEmpty()) {
            s.precision = m.captured(1).toInt();
            s.scale = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
        }
    } else if (auto v = varchar.match(d); v.hasMatch()) {
        s.kind = db::ColumnShape::Text;
        s.size = v.captured(1).toInt();
    } else if (d == QLatin1String("DATE")) {
        s.kind = db::ColumnShape::Date;
    } else if (d == QLatin1String("BLOB")) {
        s.kind = db::ColumnShape::Blob;
    } else {
        s.kind = db::ColumnShape::Text;
    }
    return s;
}

// The first non-null value in the column decides its shape; a column with no rows, or with only
// nulls, stays Text. Integers and doubles make it Number and byte arrays make it Blob. Any other
// value makes it Date when its text has the stored date form (four-digit year, two-digit month and
// day, a space, then hh:mm:ss); otherwise it is Text.
db::ColumnShape shapeFromValues(const QVector<QVector<QVariant>> &rows, int col)
{
    static const QRegularExpression stored(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    db::ColumnShape s;
    s.kind = db::ColumnShape::Text;
    for (const auto &row : rows) {
        const QVariant &v = row[col];
        if (v.isNull()) continue;
        switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Double: s.kind = db::ColumnShape::Number; return s;
        case QMetaType::QByteArray: s.kind = db::ColumnShape::Blob; return s;
        default: s.kind = stored.match(v.toString()).hasMatch() ? db::ColumnShape::Date : db::ColumnShape::Text; return s;
        }
    }
    return s;
}

} // namespace

// A date-time that is not valid is stored as null, and any type not listed here is stored as null
// too.
QVariant storedValue(const db::BoundValue &v)
{
    switch (v.type) {
    case db::BoundValue::Integer: return QVariant(v.value.toLongLong());
    case db::BoundValue::Float: return QVariant(v.value.toDouble());
    case db::BoundValue::DateTime:
        return v.value.toDateTime().isValid() ? QVariant(storageDate(v.value.toDateTime())) : QVariant();
    case db::BoundValue::Text: {
        const QString text = v.value.toString();
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    default: return QVariant();
    }
}

db::ColumnShape columnShape(const char *decl, const QVector<QVector<QVariant>> &rows, int column)
{
    // A non-null decl always wins, even when the rows would suggest another kind.
    return decl ? shapeFromDecl(decl) : shapeFromValues(rows, column);
}

} // namespace hostdb
