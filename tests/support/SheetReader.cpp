// Running the independent spreadsheet reader.
#include "SheetReader.h"

#include <QJsonDocument>
#include <QProcess>
#include <QtDebug>

namespace {

QJsonObject read(const char *kind, const QString &file)
{
    QProcess p;
    p.start(QStringLiteral(PHREG_PYTHON), {QStringLiteral(READ_SHEETS), QLatin1String(kind), file});
    // A run that takes over two minutes, crashes or exits nonzero yields an empty object, after
    // logging the reader's error output.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning().noquote() << "read_sheets.py" << kind << file << "failed:" << QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    // Output that is not a JSON object also yields an empty object, so callers see one empty
    // answer for every failure.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

} // namespace

QJsonObject readXlsx(const QString &file) { return read("xlsx", file); }

QJsonObject readCsv(const QString &file) { return read("csv", file); }

QJsonObject sheetNamed(const QJsonObject &workbook, const QString &name)
{
    // The first sheet with that name wins; no match, or a failed read, gives an empty object.
    for (const QJsonValue &sheet : workbook.value(QStringLiteral("sheets")).toArray())
        if (sheet.toObject().value(QStringLiteral("name")).toString() == name) return sheet.toObject();
    return {};
}
