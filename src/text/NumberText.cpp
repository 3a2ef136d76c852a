// Number tests and plain number texts.
#include "NumberText.h"

namespace text {

// Only Double and Float count; a numeric string is not floating.
bool isFloating(const QVariant &v) { return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float; }

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::SChar:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double: return true;
    default: return false;
    }
}

QString plainNumber(const QVariant &v, const QString &decimalPoint)
{
    // Every other type goes through toLongLong: a text "12" gives "12", a text that is not a
    // number gives "0".
    if (!isFloating(v)) return QString::number(v.toLongLong());
    // Fifteen significant digits in 'g' form: 0.1 with "," gives "0,1", while 1e20 gives "1e+20",
    // with an exponent.
    return QString::number(v.toDouble(), 'g', 15).replace(u'.', decimalPoint);
}

} // namespace text
