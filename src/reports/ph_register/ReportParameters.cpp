// List box lines as filters.
#include "ReportParameters.h"

#include "db/UserMessage.h"

namespace ph_register {

// Keeps the order and the original spacing, dropping only lines that are empty after trimming;
// {"12", " ", "7 "} gives {"12", "7 "}.
QStringList filledLines(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines)
        if (!line.trimmed().isEmpty()) out << line;
    return out;
}

QVariantList wholeNumbers(const QStringList &lines, const QString &box)
{
    QVariantList out;
    // The index counts blank lines too, so the 1-based number in the warning matches the line as
    // shown in the box.
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty()) continue;
        bool ok = false;
        // toInt fails on anything outside the 32-bit range as well as on non-digits, and both
        // cases raise the warning.
        const qint32 n = lines[i].trimmed().toInt(&ok);
        if (!ok)
            throw db::UserMessage(db::MessageKind::Warning,
                                     QStringLiteral("A linha %1 da caixa %2, \"%3\", não é um número inteiro.").arg(i + 1).arg(box, lines[i]));
        out << n;
    }
    return out;
}

QString registerFileName(const ReportParameters &parameters, const QString &suffix)
{
    return QStringLiteral("R10-%1-%2.%3").arg(qint64(parameters.line)).arg(parameters.date.toString(Qt::ISODate), suffix);
}

} // namespace ph_register
