// Value formatting for data texts.
#include "DisplayFormat.h"

#include "text/NumberText.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace report {

namespace {

// The '§' placeholder keeps the minutes apart while the months are renamed, so "dd/mm/yyyy hh:nn"
// becomes "dd/MM/yyyy hh:mm" in Qt's spelling.
QString dateFormat(QString format)
{
    // The report's date masks use "nn" for minutes and "mm" for months.
    format.replace(QLatin1String("nn"), QLatin1String("§"));
    format.replace(QLatin1String("mm"), QLatin1String("MM"));
    format.replace(QLatin1String("§"), QLatin1String("mm"));
    return format;
}

QString numberFormat(double value, const QString &format)
{
    // An optional negative section follows ';' and is used for negative values; when it is
    // missing, the first section serves. The decimals are the characters after the mask's '.', so
    // "#,0.00" gives 2.
    QString mask = format.section(u';', value < 0 ? 1 : 0, value < 0 ? 1 : 0);
    if (mask.isEmpty()) mask = format.section(u';', 0, 0);
    const bool grouped = mask.contains(u',');
    const int dot = int(mask.indexOf(u'.'));
    const int decimals = dot < 0 ? 0 : int(mask.size() - dot - 1);
    QString digits = QString::number(std::fabs(value), 'f', decimals);
    QString integer = digits.section(u'.', 0, 0);
    const QString fraction = decimals > 0 ? digits.section(u'.', 1, 1) : QString();
    if (grouped)
        for (int i = int(integer.size()) - 3; i > 0; i -= 3) integer.insert(i, u'.');
    QString out = integer + (decimals > 0 ? u',' + fraction : QString());
    // The digits are always unsigned, so a negative value shows a minus only when its chosen mask
    // starts with '-'.
    if (value < 0) out.prepend(mask.startsWith(u'-') ? QStringLiteral("-") : QString());
    return out;
}

} // namespace

QString formatValue(const QVariant &value, const QString &format, bool blankWhenZero)
{
    // Invalid and null values print nothing. Zero prints nothing only for numbers with
    // blankWhenZero. A date at midnight with no format prints without its time.
    if (!value.isValid() || value.isNull()) return {};
    if (text::isNumber(value)) {
        const double d = value.toDouble();
        if (blankWhenZero && d == 0) return {};
        return format.isEmpty() ? text::plainNumber(value, QStringLiteral(",")) : numberFormat(d, format);
    }
    if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate) {
        const QDateTime dt = value.toDateTime();
        if (!format.isEmpty()) return dt.toString(dateFormat(format));
        return dt.toString(dt.time() == QTime(0, 0) ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    return value.toString();
}

} // namespace report
