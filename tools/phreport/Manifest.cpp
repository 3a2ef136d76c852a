// The manifest as JSON.
#include "Manifest.h"

#include "ExportOptions.h"
#include "files/WholeFile.h"
#include "report/PdfMetadata.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <stdexcept>

namespace {

// The company goes inside "parameters" with the report's choices. Status and signature are written
// as option words, so fromJson reads them back with the same readers that check the command line.
QJsonObject toJson(const ManifestEntry &e)
{
    const ph_register::ReportParameters &p = e.parameters;
    const QJsonObject parameters{{"line", qint64(p.line)},
                                 {"date", p.date.toString(Qt::ISODate)},
                                 {"company", e.company},
                                 {"status", statusOf(p.situacao)},
                                 {"destinations", QJsonArray::fromStringList(p.destinations)},
                                 {"lots", QJsonArray::fromStringList(p.lots)},
                                 {"chambers", QJsonArray::fromStringList(p.chambers)},
                                 {"signature", signatureWordOf(p.signature)},
                                 {"signaturesLastPage", p.signaturesLastPageOnly},
                                 {"collectionDates", p.collectionDates}};
    // The hash is stored as the hex text held in the entry. The emission is written through
    // report::pdf::xmpDate.
    return {{"file", e.file},
            {"sha256", QString::fromLatin1(e.sha256)},
            {"parameters", parameters},
            {"emission", QString::fromLatin1(report::pdf::xmpDate(p.emission))},
            {"pages", e.pages},
            {"halfCarcasses", e.halfCarcasses},
            {"grandTotal", e.grandTotal},
            {"database", QJsonObject{{"server", e.server}, {"user", e.user}}},
            {"program", QJsonObject{{"name", e.program}, {"version", e.version}}}};
}

QStringList strings(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &item : v.toArray()) out << item.toString();
    return out;
}

ManifestEntry fromJson(const QJsonObject &o)
{
    ManifestEntry e;
    const QJsonObject parameters = o["parameters"].toObject();
    ph_register::ReportParameters &p = e.parameters;
    e.file = o["file"].toString();
    e.sha256 = o["sha256"].toString().toLatin1();
    // JSON numbers come back as doubles, which is the type of the line field.
    p.line = parameters["line"].toDouble();
    p.date = QDate::fromString(parameters["date"].toString(), Qt::ISODate);
    e.company = parameters["company"].toString();
    // An unknown status or signature word throws BadOptions here, and load turns that into a
    // runtime_error naming the manifest.
    p.situacao = situacaoOf(parameters["status"].toString());
    p.destinations = strings(parameters["destinations"]);
    p.lots = strings(parameters["lots"]);
    p.chambers = strings(parameters["chambers"]);
    p.signature = signatureOf(parameters["signature"].toString());
    p.signaturesLastPageOnly = parameters["signaturesLastPage"].toBool();
    p.collectionDates = parameters["collectionDates"].toBool();
    p.emission = QDateTime::fromString(o["emission"].toString(), Qt::ISODate);
    e.pages = o["pages"].toInt();
    // Missing or non-numeric counts read as zero and are not refused.
    e.halfCarcasses = o["halfCarcasses"].toInteger();
    e.grandTotal = o["grandTotal"].toInteger();
    e.server = o["database"].toObject()["server"].toString();
    e.user = o["database"].toObject()["user"].toString();
    e.program = o["program"].toObject()["name"].toString();
    e.version = o["program"].toObject()["version"].toString();
    // The file must be a bare name with no folder part, so an entry like "sub/x.pdf" is refused.
    // The hash must have exactly 64 hex characters.
    if (e.file.isEmpty() || QFileInfo(e.file).fileName() != e.file || !p.date.isValid() || !p.emission.isValid() || e.sha256.size() != 64)
        throw BadOptions(QStringLiteral("entrada incompleta"));
    return e;
}

} // namespace

QByteArray sha256(const QByteArray &bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(); }

QString Manifest::fileName(const QString &folder) { return QDir(folder).filePath(QStringLiteral("manifest.json")); }

Manifest Manifest::load(const QString &folder)
{
    Manifest m;
    QFile f(fileName(folder));
    // A folder with no manifest gives an empty manifest, not an error.
    if (!f.exists()) return m;
    auto unreadable = [&](const QString &why) {
        return std::runtime_error(QStringLiteral("O manifesto %1 não pôde ser lido: %2").arg(f.fileName(), why).toStdString());
    };
    if (!f.open(QIODevice::ReadOnly)) throw unreadable(f.errorString());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    // Text that does not parse as a JSON object is refused with the parser's message.
    if (!doc.isObject()) throw unreadable(error.errorString());
    // A missing "files" array gives an empty manifest. Entries with the same file name replace one
    // another through set, so the last one read wins.
    for (const QJsonValue &v : doc.object()["files"].toArray()) {
        try {
            m.set(fromJson(v.toObject()));
        } catch (const BadOptions &e) {
            throw unreadable(QString::fromUtf8(e.what()));
        }
    }
    return m;
}

void Manifest::save(const QString &folder) const
{
    QJsonArray files;
    // m_entries is a std::map, so the files are written sorted by name.
    for (const auto &[name, entry] : m_entries) files.append(toJson(entry));
    files::writeWholeFile(fileName(folder), QJsonDocument(QJsonObject{{"files", files}}).toJson());
}

void Manifest::record(const QString &folder, const ManifestEntry &entry)
{
    // The lock file sits beside manifest.json. lock() waits until the lock is free and returns
    // false only when it cannot be taken at all.
    QLockFile lock(fileName(folder) + QStringLiteral(".lock"));
    if (!lock.lock())
        throw std::runtime_error(QStringLiteral("O manifesto %1 não pôde ser reservado para gravação.").arg(fileName(folder)).toStdString());
    // The manifest is loaded only after the lock is held, so entries written by other runs since
    // this run started are kept.
    Manifest m = load(folder);
    m.set(entry);
    m.save(folder);
}
