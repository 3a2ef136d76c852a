// Reading the export's options.
#include "ExportOptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace {

QDate day(const QString &option, const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})$"));
    const QRegularExpressionMatch m = form.match(text);
    const QDate d = m.hasMatch() ? QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt()) : QDate();
    if (!d.isValid()) throw BadOptions(QStringLiteral("--%1 \"%2\" não é uma data DD/MM/AAAA.").arg(option, text));
    return d;
}

QStringList list(const QString &text) { return text.isEmpty() ? QStringList() : text.split(u','); }

// A list of whole numbers, each checked.
QStringList numbers(const QString &option, const QString &text)
{
    const QStringList items = list(text);
    for (const QString &item : items) {
        bool ok = false;
        item.trimmed().toInt(&ok);
        if (!ok) throw BadOptions(QStringLiteral("--%1: \"%2\" não é um número inteiro.").arg(option, item));
    }
    return items;
}

// The formats of --format, each once, in the order of the known ones.
QStringList formats(const QString &text)
{
    const QStringList known{QStringLiteral("pdf"), QStringLiteral("xlsx"), QStringLiteral("csv")};
    const QStringList asked = text.split(u',');
    for (const QString &format : asked)
        if (!known.contains(format.trimmed()))
            throw BadOptions(QStringLiteral("--format \"%1\": use pdf, xlsx ou csv, separados por vírgula.").arg(format));
    QStringList out;
    for (const QString &format : known)
        if (std::any_of(asked.begin(), asked.end(), [&](const QString &a) { return a.trimmed() == format; })) out << format;
    return out;
}

} // namespace

ExportOptions parseExportOptions(const QStringList &arguments)
{
    QCommandLineParser p;
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    p.addOptions({{"server", "", "server"},
                  {"user", "", "name"},
                  {"password-env", "", "variable"},
                  {"company", "", "number"},
                  {"line", "", "id"},
                  {"date", "", "day"},
                  {"to", "", "day"},
                  {"status", "", "status"},
                  {"destinations", "", "codes"},
                  {"lots", "", "numbers"},
                  {"chambers", "", "numbers"},
                  {"signature", "", "who"},
                  {"signatures-last-page", ""},
                  {"no-collection-dates", ""},
                  {"format", "", "formats"},
                  {"out", "", "folder"}});
    if (!p.parse(QStringList{QStringLiteral("phreport")} + arguments)) throw BadOptions(p.errorText());
    if (!p.positionalArguments().isEmpty())
        throw BadOptions(QStringLiteral("Argumento desconhecido: %1").arg(p.positionalArguments().first()));
    for (const char *required : {"server", "user", "line", "date", "out"})
        if (!p.isSet(QLatin1String(required))) throw BadOptions(QStringLiteral("Falta a opção --%1.").arg(QLatin1String(required)));

    ExportOptions o;
    o.server = p.value("server");
    o.user = p.value("user");
    if (p.isSet("password-env")) o.passwordVariable = p.value("password-env");
    o.company = p.value("company");
    if (!o.company.isEmpty()) {
        bool ok = false;
        o.company.toInt(&ok);
        if (!ok) throw BadOptions(QStringLiteral("--company \"%1\" não é um número.").arg(o.company));
    }
    ph_register::ReportParameters &r = o.parameters;
    bool ok = false;
    r.line = p.value("line").toInt(&ok);
    if (!ok) throw BadOptions(QStringLiteral("--line \"%1\" não é um número.").arg(p.value("line")));
    r.date = day(QStringLiteral("date"), p.value("date"));
    o.to = p.isSet("to") ? day(QStringLiteral("to"), p.value("to")) : r.date;
    if (o.to < r.date) throw BadOptions(QStringLiteral("--to %1 vem antes de --date %2.").arg(p.value("to"), p.value("date")));
    const QString status = p.value("status").isEmpty() ? QStringLiteral("all") : p.value("status");
    if (status == QLatin1String("conforming")) r.situacao = 0;
    else if (status == QLatin1String("nonconforming")) r.situacao = 1;
    else if (status == QLatin1String("all")) r.situacao = 2;
    else throw BadOptions(QStringLiteral("--status \"%1\": use all, conforming ou nonconforming.").arg(status));
    r.destinations = list(p.value("destinations"));
    r.lots = numbers(QStringLiteral("lots"), p.value("lots"));
    r.chambers = numbers(QStringLiteral("chambers"), p.value("chambers"));
    const QString signature = p.value("signature").isEmpty() ? QStringLiteral("supervisor") : p.value("signature");
    if (signature == QLatin1String("supervisor")) r.signature = QStringLiteral("Supervisor de Qualidade");
    else if (signature == QLatin1String("sector")) r.signature = QStringLiteral("Responsável do Setor");
    else throw BadOptions(QStringLiteral("--signature \"%1\": use supervisor ou sector.").arg(signature));
    r.signaturesLastPageOnly = p.isSet("signatures-last-page");
    r.collectionDates = !p.isSet("no-collection-dates");
    if (p.isSet("format")) o.formats = formats(p.value("format"));
    o.out = p.value("out");
    return o;
}
