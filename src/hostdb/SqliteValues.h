// Conversions between SQLite values and Qt types for the SQL functions of the stand-in.
#pragma once

#include "OracleFormat.h"

#include <QString>
#include <optional>
#include <sqlite3.h>

namespace hostdb {

inline bool isNullValue(sqlite3_value *v) { return sqlite3_value_type(v) == SQLITE_NULL; }
inline bool isNumberValue(sqlite3_value *v)
{
    const int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

inline QString rawText(sqlite3_value *v)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

// Oracle's implicit conversion of a value to text: numbers in the session's number text.
inline QString textOf(sqlite3_value *v, const NlsSettings &nls)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return QString();
    case SQLITE_INTEGER: return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return oracleNumberText(sqlite3_value_double(v), nls);
    default: return rawText(v);
    }
}

inline std::optional<QDateTime> dateOf(sqlite3_value *v)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT) return std::nullopt;
    return fromStorageDate(rawText(v));
}

// A stored date as wall-clock seconds (see storageSeconds); nullopt for anything else.
inline std::optional<qint64> secondsOf(sqlite3_value *v)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT) return std::nullopt;
    return storageSeconds(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

// Oracle has no empty text: an empty result is null.
inline void resultText(sqlite3_context *ctx, const QString &text)
{
    if (text.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

inline void resultError(sqlite3_context *ctx, const QString &message)
{
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), int(utf8.size()));
}

} // namespace hostdb
