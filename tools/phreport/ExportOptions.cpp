// Reading the export's options.
#include "ExportOptions.h"

#include "session/SharedRoutines.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace {

// "today" and "yesterday" are taken from the local current date. Anything else must be DD/MM/YYYY.
QDate day(const QString &option, const QString &text)
{
    // The days a schedule names, on the local calendar.
    if (text == QLatin1String("today")) return QDate::currentDate();
    if (text == QLatin1String("yesterday")) return QDate::currentDate().addDays(-1);
    // Anchored at both ends: nothing, not even a line break, may follow the year.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("(\\d{2})/(\\d{2})/(\\d{4})")));
    const QRegularExpressionMatch m = form.match(text);
    // The captures go into QDate as year, month, day. A text like 31/02 of any year matches the
    // pattern, but the QDate is invalid, so it is refused below like a text that does not match.
    const QDate d = m.hasMatch() ? QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt()) : QDate();
    if (!d.isValid()) throw BadOptions(QStringLiteral("--%1 \"%2\" não é uma data DD/MM/AAAA (nem today ou yesterday).").arg(option, text));
    return d;
}

// The emission moment: a date and time with its offset from UTC (the local one when none is given).
QDateTime moment(const QString &text)
{
    // Milliseconds are refused, so every accepted emission is a whole second, the same precision
    // as the default made in parseExportOptions.
    QDateTime m = QDateTime::fromString(text, Qt::ISODate);
    if (!m.isValid() || m.time().msec() != 0)
        throw BadOptions(QStringLiteral("--emission \"%1\" não é um momento AAAA-MM-DDThh:mm:ss[+hh:mm].").arg(text));
    return m;
}

// The option words map to situacao values 0, 1 and 2. situacaoOf and statusOf both read this one
// table.
const std::pair<const char *, int> kStatus[] = {{"conforming", 0}, {"nonconforming", 1}, {"all", 2}};
// Each signature word pairs with the caption the report prints. signatureOf maps word to caption
// and signatureWordOf maps it back.
const std::pair<const char *, const char *> kSignatures[] = {{"supervisor", "Supervisor de Qualidade"}, {"sector", "Responsável do Setor"}};

// An empty text gives an empty list rather than a list holding one empty string. Items are not
// trimmed.
QStringList list(const QString &text) { return text.isEmpty() ? QStringList() : text.split(u','); }

// Destination codes are staged in NIVRA.CLAUSULA_IN.CARACTER, VARCHAR2(100): a longer code could
// match nothing and the database would refuse it.
QStringList destinationCodes(const QString &text)
{
    // The limit counts UTF-8 bytes, not characters, so a code with accented letters is refused at
    // fewer characters than the limit.
    const QStringList codes = list(text);
    for (const QString &code : codes)
        if (code.toUtf8().size() > session::kStagedTextBytes)
            throw BadOptions(QStringLiteral("--destinations: \"%1\" tem mais de %2 bytes.").arg(code).arg(session::kStagedTextBytes));
    return codes;
}

// A list of whole numbers, each checked.
QStringList numbers(const QString &option, const QString &text)
{
    const QStringList items = list(text);
    for (const QString &item : items) {
        bool ok = false;
        // Each item is checked after trimming, but the list returned keeps the items as given; "
        // 7" passes and stays " 7".
        item.trimmed().toInt(&ok);
        if (!ok) throw BadOptions(QStringLiteral("--%1: \"%2\" não é um número inteiro.").arg(option, item));
    }
    return items;
}

// The formats of --format, each once, in the order they are written.
QStringList formats(const QString &text)
{
    // An empty text is not special-cased: "--format ''" or a trailing comma yields an empty item,
    // which is not a format, so it throws.
    const QStringList asked = text.split(u',');
    for (const QString &format : asked)
        if (!registerFormats().contains(format.trimmed()))
            throw BadOptions(QStringLiteral("--format \"%1\": use pdf, xlsx ou csv, separados por vírgula.").arg(format));
    QStringList out;
    // The output follows registerFormats' order and drops repeats. For example, "csv,pdf,csv"
    // yields pdf, csv.
    for (const QString &format : registerFormats())
        if (std::any_of(asked.begin(), asked.end(), [&](const QString &a) { return a.trimmed() == format; })) out << format;
    return out;
}

} // namespace

// This order decides the order in which formats() lists the formats and in which they are written.
QStringList registerFormats() { return {QStringLiteral("pdf"), QStringLiteral("xlsx"), QStringLiteral("csv")}; }

int situacaoOf(const QString &status)
{
    for (auto [word, value] : kStatus)
        if (status == QLatin1String(word)) return value;
    throw BadOptions(QStringLiteral("--status \"%1\": use all, conforming ou nonconforming.").arg(status));
}

QString statusOf(int situacao)
{
    for (auto [word, value] : kStatus)
        if (situacao == value) return QLatin1String(word);
    // A situacao outside the table gives an empty word.
    return {};
}

QString signatureOf(const QString &word)
{
    for (auto [name, caption] : kSignatures)
        if (word == QLatin1String(name)) return QString::fromUtf8(caption);
    throw BadOptions(QStringLiteral("--signature \"%1\": use supervisor ou sector.").arg(word));
}

QString signatureWordOf(const QString &signature)
{
    for (auto [name, caption] : kSignatures)
        if (signature == QString::fromUtf8(caption)) return QLatin1String(name);
    // A caption that is not one of the two gives an empty word.
    return {};
}

ExportOptions parseExportOptions(const QStringList &arguments)
{
    QCommandLineParser p;
    // A single dash before a word reads as a long option, so -server means the same as --server.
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
                  {"emission", "", "moment"},
                  {"format", "", "formats"},
                  {"out", "", "folder"}});
    // A program name is prepended because QCommandLineParser takes the first argument as the
    // program and parses only what follows it.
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
    // The company is optional. When given, it must parse as an integer, but it is kept as text.
    if (!o.company.isEmpty()) {
        bool ok = false;
        o.company.toInt(&ok);
        if (!ok) throw BadOptions(QStringLiteral("--company \"%1\" não é um número.").arg(o.company));
    }
    ph_register::ReportParameters &r = o.parameters;
    o.allLines = p.value("line") == QLatin1String("all");
    // ok starts true for "all", so the check below passes without parsing a number.
    bool ok = o.allLines;
    if (!o.allLines) r.line = p.value("line").toInt(&ok);
    if (!ok) throw BadOptions(QStringLiteral("--line \"%1\" não é um número nem all.").arg(p.value("line")));
    r.date = day(QStringLiteral("date"), p.value("date"));
    // Without --to, the export covers the one day of --date.
    o.to = p.isSet("to") ? day(QStringLiteral("to"), p.value("to")) : r.date;
    if (o.to < r.date) throw BadOptions(QStringLiteral("--to %1 vem antes de --date %2.").arg(p.value("to"), p.value("date")));
    // Ranges with daysTo of 366 or more are refused. For example, --to 365 days after --date gives
    // daysTo 365 and passes, which is 366 days counted inclusively.
    if (r.date.daysTo(o.to) >= kLongestRangeDays)
        throw BadOptions(QStringLiteral("--date %1 a --to %2: o intervalo passa de %3 dias.").arg(p.value("date"), p.value("to")).arg(kLongestRangeDays));
    // Without --status, every situacao is taken. Without --signature, the quality supervisor
    // signs.
    r.situacao = situacaoOf(p.value("status").isEmpty() ? QStringLiteral("all") : p.value("status"));
    r.destinations = destinationCodes(p.value("destinations"));
    r.lots = numbers(QStringLiteral("lots"), p.value("lots"));
    r.chambers = numbers(QStringLiteral("chambers"), p.value("chambers"));
    r.signature = signatureOf(p.value("signature").isEmpty() ? QStringLiteral("supervisor") : p.value("signature"));
    r.signaturesLastPageOnly = p.isSet("signatures-last-page");
    r.collectionDates = !p.isSet("no-collection-dates");
    if (p.isSet("emission")) {
        r.emission = moment(p.value("emission"));
    } else {
        const QDateTime now = QDateTime::currentDateTime();
        // The milliseconds are dropped so the default has the same whole-second precision moment()
        // demands of a given emission.
        r.emission = now.addMSecs(-now.time().msec());
    }
    // Without --format, the struct's default of pdf alone stays.
    if (p.isSet("format")) o.formats = formats(p.value("format"));
    o.out = p.value("out");
    // The option can be set with an empty value, which isSet does not catch.
    if (o.out.isEmpty()) throw BadOptions(QStringLiteral("--out: falta o nome da pasta."));
    return o;
}

VerifyOptions parseVerifyOptions(const QStringList &arguments)
{
    QCommandLineParser p;
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    p.addOptions({{"server", "", "server"}, {"user", "", "name"}, {"password-env", "", "variable"}});
    if (!p.parse(QStringList{QStringLiteral("phreport")} + arguments)) throw BadOptions(p.errorText());
    for (const char *required : {"server", "user"})
        if (!p.isSet(QLatin1String(required))) throw BadOptions(QStringLiteral("Falta a opção --%1.").arg(QLatin1String(required)));
    // Exactly one positional argument, the folder, is accepted.
    if (p.positionalArguments().size() != 1) throw BadOptions(QStringLiteral("Informe uma pasta, a do arquivo manifest.json."));
    VerifyOptions o;
    o.server = p.value("server");
    o.user = p.value("user");
    if (p.isSet("password-env")) o.passwordVariable = p.value("password-env");
    o.folder = p.positionalArguments().constFirst();
    return o;
}
