// Oracle-semantics SQL functions registered on every host session.
#include "OracleFunctions.h"

#include "HostSession.h"
#include "SqliteValues.h"

#include <stdexcept>

namespace hostdb {

namespace {

HostSession *sessionOf(sqlite3_context *ctx) { return static_cast<HostSession *>(sqlite3_user_data(ctx)); }

void oraConcat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    QString out;
    for (int i = 0; i < argc; ++i) out += textOf(argv[i], sessionOf(ctx)->nls());
    resultText(ctx, out);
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
    for (int i = 1; i + 1 < argc; i += 2) {
        sqlite3_value *search = argv[i];
        bool match = false;
        if (isNullValue(expr) || isNullValue(search)) {
            match = isNullValue(expr) && isNullValue(search);
        } else if (isNumberValue(expr)) {
            bool ok = true;
            const double s = isNumberValue(search) ? sqlite3_value_double(search) : rawText(search).trimmed().toDouble(&ok);
            if (!ok) {
                resultError(ctx, QStringLiteral("ORA-01722: invalid number"));
                return;
            }
            match = sqlite3_value_double(expr) == s;
        } else {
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
    qint64 pos = static_cast<qint64>(sqlite3_value_double(argv[1]));
    if (pos == 0) pos = 1;
    if (pos < 0) pos = s.size() + pos + 1;
    if (pos < 1 || pos > s.size()) { sqlite3_result_null(ctx); return; }
    qint64 len = s.size() - pos + 1;
    if (argc == 3) {
        const qint64 wanted = static_cast<qint64>(sqlite3_value_double(argv[2]));
        if (wanted < 1) { sqlite3_result_null(ctx); return; }
        len = std::min(len, wanted);
    }
    resultText(ctx, s.mid(pos - 1, len));
}

void toChar(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    if (isNullValue(v)) { sqlite3_result_null(ctx); return; }
    const NlsSettings &nls = sessionOf(ctx)->nls();
    const QString model = argc > 1 && !isNullValue(argv[1]) ? rawText(argv[1]) : QString();
    try {
        if (isNumberValue(v)) {
            const double d = sqlite3_value_double(v);
            resultText(ctx, model.isEmpty() ? oracleNumberText(d, nls) : oracleNumberFormat(d, model, nls));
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
    static const Def defs[] = {
        {"ORA_CONCAT", -1, oraConcat, true}, {"DECODE", -1, decode, true},   {"NVL", 2, nvl, true},
        {"NVL2", 3, nvl2, true},             {"SUBSTR", 2, substr, true},    {"SUBSTR", 3, substr, true},
        {"TO_CHAR", 1, toChar, true},        {"TO_CHAR", 2, toChar, true},   {"TO_DATE", 1, toDate, true},
        {"TO_DATE", 2, toDate, true},        {"ORA_TO_DATE_NLS", 1, toDateNls, true},
        {"UPPER", 1, upper, true},           {"LOWER", 1, lower, true},      {"ORA_SYSDATE", 0, sysdate, false},
        {"ORA_USER", 0, user, true},
    };
    for (const Def &d : defs) {
        const int flags = SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(db, d.name, d.args, flags, session, d.fn, nullptr, nullptr, nullptr);
    }
}

} // namespace hostdb
