// Reading the export's options.
#include "ExportOptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace {

QDate day(const QString &option, const QString &text)
{
    // Anchored at both ends: nothing, not even a line break, may follow the year.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("(\\d{2})/(\\d{2})/(\\d{4})")));
    const QRegularExpressionMatch m = form.match(text);
    const QDate d = m.hasMatch() ? QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt()) : QDate();
    if (!d.isValid()) throw BadOptions(QStringLiteral("--%1 \"%2\" não é uma data DD/MM/AAAA.").arg(option, text));
    return d;
}

QStringList list(const QString &text) { return text.isEmpty() ? QStringList() : text.split(u','); }

// Destination codes are staged in NIVRA.CLAUSULA_IN.CARACTER, VARCHAR2(100): a longer code could
// match nothing and the database would refuse it.
QStringList destinationCodes(const QString &text)
{
    const QStringList codes = list(text);
    for (const QString &code : codes)
        if (code.toUtf8().size() > kLongestDestinationCode)
            throw BadOptions(QStringLiteral("--destinations: \"%1\" tem mais de %2 bytes.").arg(code).arg(kLongestDestinationCode));
    return codes;
}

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
    if (r.date.daysTo(o.to) >= kLongestRangeDays)
        throw BadOptions(QStringLiteral("--date %1 a --to %2: o intervalo passa de %3 dias.").arg(p.value("date"), p.value("to")).arg(kLongestRangeDays));
    const QString status = p.value("status").isEmpty() ? QStringLiteral("all") : p.value("status");
    if (status == QLatin1String("conforming")) r.situacao = 0;
    else if (status == QLatin1String("nonconforming")) r.situacao = 1;
    else if (status == QLatin1String("all")) r.situacao = 2;
    else throw BadOptions(QStringLiteral("--status \"%1\": use all, conforming ou nonconforming.").arg(status));
    r.destinations = destinationCodes(p.value("destinations"));
    r.lots = numbers(QStringLiteral("lots"), p.value("lots"));
    r.chambers = numbers(QStringLiteral("chambers"), p.value("chambers"));
    const QString signature = p.value("signature").isEmpty() ? QStringLiteral("supervisor") : p.value("signature");
    if (signature == QLatin1String("supervisor")) r.signature = QStringLiteral("Supervisor de Qualidade");
    else if (signature == QLatin1String("sector")) r.signature = QStringLiteral("Responsável do Setor");
    else throw BadOptions(QStringLiteral("--signature \"%1\": use supervisor ou sector.").arg(signature));
    r.signaturesLastPageOnly = p.isSet("signatures-last-page");
    r.collectionDates = !p.isSet("no-collection-dates");
    o.out = p.value("out");
    if (o.out.isEmpty()) throw BadOptions(QStringLiteral("--out: falta o nome da pasta."));
    return o;
}
