// Oracle-semantics SQL functions registered on every host session.
#include "OracleFunctions.h"

#include "HostSession.h"
#include "SqliteValues.h"

#include <cmath>
#include <stdexcept>

namespace hostdb {

namespace {

HostSession *sessionOf(sqlite3_context *ctx) { return static_cast<HostSession *>(sqlite3_user_data(ctx)); }

// Texts and whole numbers join as they are stored (UTF-8, decimal digits); only a number with a
// fraction takes the session's number text.
void oraConcat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    QByteArray out;
    for (int i = 0; i < argc; ++i) {
        switch (sqlite3_value_type(argv[i])) {
        case SQLITE_NULL: break;
        // Whole numbers join as plain decimal digits. Fractions go through the session's number
        // text, so 0.5 joins as ".5" and takes the session's decimal character.
        case SQLITE_INTEGER: out += QByteArray::number(sqlite3_value_int64(argv[i])); break;
        case SQLITE_FLOAT: out += oracleNumberText(sqlite3_value_double(argv[i]), sessionOf(ctx)->nls()).toUtf8(); break;
        default: {
            const char *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[i]));
            out.append(text, sqlite3_value_bytes(argv[i]));
        }
        }
    }
    // Oracle has no empty text: an empty result is null.
    if (out.isEmpty()) sqlite3_result_null(ctx);
    else sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// DECODE compares like Oracle: null matches null; the search values take the type of the expression.
void decode(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc < 3) {
        resultError(ctx, QStringLiteral("ORA-00938: not enough arguments for function"));
        return;
    }
    sqlite3_value *expr = argv[0];
    const NlsSettings &nls = sessionOf(ctx)->nls();
    // Arguments after the expression come in (search, result) pairs. An even argument count leaves
    // a trailing default: DECODE(x, 1, 'a', 'b') has four arguments and returns 'b' when nothing
    // matches.
    for (int i = 1; i + 1 < argc; i += 2) {
        sqlite3_value *search = argv[i];
        bool match = false;
        if (isNullValue(expr) || isNullValue(search)) {
            match = isNullValue(expr) && isNullValue(search);
        } else if (isNumberValue(expr)) {
            bool ok = true;
            // For a numeric expression, a text search value is converted to a number; if it does
            // not convert, the whole call fails with ORA-01722 instead of just failing to match.
            const double s = isNumberValue(search) ? sqlite3_value_double(search) : rawText(search).trimmed().toDouble(&ok);
            if (!ok) {
                resultError(ctx, QStringLiteral("ORA-01722: invalid number"));
                return;
            }
            match = sqlite3_value_double(expr) == s;
        } else {
            // Otherwise both sides are compared as the session would print them as text.
            match = textOf(expr, nls) == textOf(search, nls);
        }
        if (match) {
            sqlite3_result_value(ctx, argv[i + 1]);
            return;
        }
    }
    if (argc % 2 == 0) sqlite3_result_value(ctx, argv[argc - 1]);
    else sqlite3_result_null(ctx);
}

void nvl(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Registered with exactly two arguments (three for NVL2), so these indexes are always present.
    // The chosen value passes through with its type.
    sqlite3_result_value(ctx, isNullValue(argv[0]) ? argv[1] : argv[0]);
}

void nvl2(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_result_value(ctx, isNullValue(argv[0]) ? argv[2] : argv[1]);
}

void substr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (isNullValue(argv[i])) { sqlite3_result_null(ctx); return; }
    const QString s = textOf(argv[0], sessionOf(ctx)->nls());
    // Position and length are truncated toward zero. A negative position counts from the end: for
    // "ABCDE", -2 gives position 4 and the result "DE". Positions count UTF-16 units of the
    // QString.
    qint64 pos = static_cast<qint64>(sqlite3_value_double(argv[1]));
    if (pos == 0) pos = 1;
    if (pos < 0) pos = s.size() + pos + 1;
    // A position outside the text, or a length under 1, returns null, because Oracle's empty text
    // is null.
    if (pos < 1 || pos > s.size()) { sqlite3_result_null(ctx); return; }
    qint64 len = s.size() - pos + 1;
    if (argc == 3) {
        const qint64 wanted = static_cast<qint64>(sqlite3_value_double(argv[2]));
        if (wanted < 1) { sqlite3_result_null(ctx); return; }
        len = std::min(len, wanted);
    }
    resultText(ctx, s.mid(pos - 1, len));
}

// A number in a model: a function of the value, the model and the session's decimal and group
// characters alone, kept for the thread's next calls (a report formats the same few lot numbers and
// pH limits thousands of times).
QString numberInModel(double value, const QString &model, const NlsSettings &nls)
{
    thread_local QHash<QString, QString> known;
    QString key = model;
    // The key appends the double's 8 raw bytes as four QChars, so only a bit-identical value hits
    // the cache.
    key.append(nls.decimal).append(nls.group).append(QStringView(reinterpret_cast<const QChar *>(&value), sizeof value / sizeof(QChar)));
    if (const auto it = known.constFind(key); it != known.cend()) return *it;
    // If oracleNumberFormat throws for a bad model, the insert below never runs, so failures are
    // not cached.
    const QString text = model.isEmpty() ? oracleNumberText(value, nls) : oracleNumberFormat(value, model, nls);
    // Clearing the whole table at 10000 entries bounds each thread's memory without tracking use.
    if (known.size() >= 10000) known.clear();
    known.insert(key, text);
    return text;
}

void toChar(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    if (isNullValue(v)) { sqlite3_result_null(ctx); return; }
    const NlsSettings &nls = sessionOf(ctx)->nls();
    const QString model = argc > 1 && !isNullValue(argv[1]) ? rawText(argv[1]) : QString();
    try {
        // The value is tried as a number, then as a date (using the session's date format when no
        // model is given), then as text with a model, which must parse as a number. Text without a
        // model comes back unchanged.
        if (isNumberValue(v)) {
            resultText(ctx, numberInModel(sqlite3_value_double(v), model, nls));
            return;
        }
        if (const auto date = dateOf(v)) {
            resultText(ctx, oracleDateFormat(*date, model.isEmpty() ? nls.dateFormat : model));
            return;
        }
        if (!model.isEmpty()) {
            bool ok = false;
            const double d = rawText(v).trimmed().toDouble(&ok);
            if (!ok) { resultError(ctx, QStringLiteral("ORA-01722: invalid number")); return; }
            resultText(ctx, oracleNumberFormat(d, model, nls));
            return;
        }
        sqlite3_result_value(ctx, v);
    } catch (const std::invalid_argument &e) {
        // Bad number models reach SQL as an error carrying the ORA-01481 text.
        resultError(ctx, QString::fromUtf8(e.what()));
    }
}

void toDateWith(sqlite3_context *ctx, sqlite3_value *text, const QString &model)
{
    if (isNullValue(text)) { sqlite3_result_null(ctx); return; }
    const auto parsed = oracleDateParse(rawText(text), model);
    if (!parsed) {
        resultError(ctx, QStringLiteral("ORA-01861: literal does not match format string"));
        return;
    }
    // Results are stored-date text, so the other date functions can read them back.
    resultText(ctx, storageDate(*parsed));
}

void toDate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    toDateWith(ctx, argv[0], argc > 1 ? rawText(argv[1]) : sessionOf(ctx)->nls().dateFormat);
}

void toDateNls(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    toDateWith(ctx, argv[0], sessionOf(ctx)->nls().dateFormat);
}

void upper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNullValue(argv[0])) { sqlite3_result_null(ctx); return; }
    resultText(ctx, textOf(argv[0], sessionOf(ctx)->nls()).toUpper());
}

void lower(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNullValue(argv[0])) { sqlite3_result_null(ctx); return; }
    resultText(ctx, textOf(argv[0], sessionOf(ctx)->nls()).toLower());
}

// TRUNC of a date cuts it to the start of the unit its format names ('DD' when none); TRUNC of a
// number cuts it toward zero to the given decimal places (none by default).
std::optional<QDateTime> truncatedDate(const QDateTime &d, const QString &format)
{
    const QString f = format.trimmed().toUpper();
    const QDate day = d.date();
    if (f == u"DD" || f == u"DDD" || f == u"J") return QDateTime(day, QTime(0, 0));
    if (f == u"MM" || f == u"MON" || f == u"MONTH" || f == u"RM") return QDateTime(QDate(day.year(), day.month(), 1), QTime(0, 0));
    // Quarter start: month 5 gives (4)/3*3+1 = 4, so 1 April.
    if (f == u"Q") return QDateTime(QDate(day.year(), (day.month() - 1) / 3 * 3 + 1, 1), QTime(0, 0));
    if (f == u"Y" || f == u"YY" || f == u"YYY" || f == u"YYYY" || f == u"SYYYY" || f == u"YEAR" || f == u"SYEAR")
        return QDateTime(QDate(day.year(), 1, 1), QTime(0, 0));
    // Qt numbers Monday 1 to Sunday 7, so 1 - dayOfWeek moves back to Monday.
    if (f == u"IW") return QDateTime(day.addDays(1 - day.dayOfWeek()), QTime(0, 0));
    // Sunday gives 7 % 7 = 0 and stays put; Monday gives 1 and moves back one day.
    if (f == u"D" || f == u"DY" || f == u"DAY") return QDateTime(day.addDays(-(day.dayOfWeek() % 7)), QTime(0, 0)); // weeks start on Sunday in Brazil
    if (f == u"HH" || f == u"HH12" || f == u"HH24") return QDateTime(day, QTime(d.time().hour(), 0));
    if (f == u"MI") return QDateTime(day, QTime(d.time().hour(), d.time().minute()));
    return std::nullopt;
}

void trunc(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (isNullValue(argv[i])) { sqlite3_result_null(ctx); return; }
    // A value that reads as a date is truncated as a date; anything else must be a number.
    if (const auto date = dateOf(argv[0])) {
        const QString format = argc > 1 ? textOf(argv[1], sessionOf(ctx)->nls()) : QStringLiteral("DD");
        const auto cut = truncatedDate(*date, format);
        if (!cut) {
            resultError(ctx, QStringLiteral("ORA-01899: bad precision specifier \"%1\"").arg(format));
            return;
        }
        resultText(ctx, storageDate(*cut));
        return;
    }
    bool ok = true;
    const double value = isNumberValue(argv[0]) ? sqlite3_value_double(argv[0]) : rawText(argv[0]).trimmed().toDouble(&ok);
    if (!ok) {
        resultError(ctx, QStringLiteral("ORA-01722: invalid number"));
        return;
    }
    const int places = argc > 1 ? int(sqlite3_value_double(argv[1])) : 0;
    // The usual TRUNC(x) becomes an integer by a cast that cuts toward zero (-2.7 gives -2). The
    // 9e15 bound keeps the cast inside qint64 and within the doubles that hold exact integers.
    if (places == 0 && std::abs(value) < 9.0e15) {
        sqlite3_result_int64(ctx, static_cast<qint64>(value));
        return;
    }
    const double scale = std::pow(10.0, std::abs(places));
    // Places 2 on 123.456 gives 123.45. Places -2 on 1234.5 gives trunc(12.345)*100 = 1200.
    sqlite3_result_double(ctx, places > 0 ? std::trunc(value * scale) / scale : std::trunc(value / scale) * scale);
}

// Oracle's date arithmetic on the wall clock (DATE has no time zone): a date plus a number of days
// (fractions are hours, minutes and seconds), and the days between two dates.

void dateAdd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNullValue(argv[0]) || isNullValue(argv[1])) { sqlite3_result_null(ctx); return; }
    const auto date = secondsOf(argv[0]);
    bool ok = true;
    const double days = isNumberValue(argv[1]) ? sqlite3_value_double(argv[1]) : rawText(argv[1]).trimmed().toDouble(&ok);
    if (!date || !ok) {
        resultError(ctx, QStringLiteral("ORA-00932: inconsistent datatypes: expected DATE and NUMBER"));
        return;
    }
    // Days become rounded seconds: 1.5 days adds 129600 seconds, one day and twelve hours.
    resultText(ctx, storageDateOfSeconds(*date + std::llround(days * 86400.0)));
}

void dateDiff(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNullValue(argv[0]) || isNullValue(argv[1])) { sqlite3_result_null(ctx); return; }
    const auto a = secondsOf(argv[0]), b = secondsOf(argv[1]);
    if (!a || !b) {
        resultError(ctx, QStringLiteral("ORA-00932: inconsistent datatypes: expected DATE"));
        return;
    }
    const qint64 seconds = *a - *b;
    // Whole days come back as an integer; otherwise a fraction is returned, so 36 hours gives 1.5.
    if (seconds % 86400 == 0) sqlite3_result_int64(ctx, seconds / 86400);
    else sqlite3_result_double(ctx, double(seconds) / 86400.0);
}

void sysdate(sqlite3_context *ctx, int, sqlite3_value **) { resultText(ctx, storageDate(sessionOf(ctx)->now())); }

void user(sqlite3_context *ctx, int, sqlite3_value **) { resultText(ctx, sessionOf(ctx)->user()); }

} // namespace

void registerOracleFunctions(sqlite3 *db, HostSession *session)
{
    struct Def
    {
        const char *name;
        int args;
        void (*fn)(sqlite3_context *, int, sqlite3_value **);
        bool deterministic;
    };
    // A name listed with two arities, such as SUBSTR, is registered once per arity, and -1 accepts
    // any argument count.
    static const Def defs[] = {
        {"ORA_CONCAT", -1, oraConcat, true}, {"DECODE", -1, decode, true},   {"NVL", 2, nvl, true},
        {"NVL2", 3, nvl2, true},             {"SUBSTR", 2, substr, true},    {"SUBSTR", 3, substr, true},
        {"TO_CHAR", 1, toChar, true},        {"TO_CHAR", 2, toChar, true},   {"TO_DATE", 1, toDate, true},
        {"TO_DATE", 2, toDate, true},        {"ORA_TO_DATE_NLS", 1, toDateNls, true},
        {"UPPER", 1, upper, true},           {"LOWER", 1, lower, true},      {"ORA_SYSDATE", 0, sysdate, false},
        {"ORA_USER", 0, user, true},        {"TRUNC", 1, trunc, true},      {"TRUNC", 2, trunc, true},
        {"ORA_DATE_ADD", 2, dateAdd, true},  {"ORA_DATE_DIFF", 2, dateDiff, true},
    };
    for (const Def &d : defs) {
        // ORA_SYSDATE alone is not deterministic, since its result changes between calls; the
        // deterministic flag lets SQLite reuse a result for identical arguments.
        const int flags = SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(db, d.name, d.args, flags, session, d.fn, nullptr, nullptr, nullptr);
    }
}

} // namespace hostdb
