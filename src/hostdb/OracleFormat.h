// Oracle's conversions between numbers, dates and text under a session's NLS settings:
// TO_CHAR number models (FM, 9, 0, D, G, '.', ','), the default number text, and date formats
// (DD, MM, MON, YYYY, RR, YY, HH24, MI, SS).
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace hostdb {

struct NlsSettings
{
    QString dateFormat = QStringLiteral("DD-MON-RR"); // Oracle's default until the session sets its own
    QChar decimal = u'.';
    QChar group = u',';
};

// TO_CHAR(number) without a model: the shortest text, no leading zero before the decimal character.
QString oracleNumberText(double value, const NlsSettings &nls);
// TO_CHAR(number, model). Throws std::invalid_argument for a model it does not know.
QString oracleNumberFormat(double value, const QString &model, const NlsSettings &nls);

QString oracleDateFormat(const QDateTime &value, const QString &model);
// Parses text by a date model; nullopt when the text does not match it.
std::optional<QDateTime> oracleDateParse(const QString &text, const QString &model);

// How dates are stored in the host file.
extern const char *const kStorageDateFormat;
QString storageDate(const QDateTime &value);
std::optional<QDateTime> fromStorageDate(const QString &text);
// A stored date as seconds on a wall clock without time zones (Oracle's DATE arithmetic), read
// straight from its UTF-8 text; nullopt for a text that is not a stored date.
std::optional<qint64> storageSeconds(const char *text, int length);
// The stored text of a count of such seconds.
QString storageDateOfSeconds(qint64 seconds);

} // namespace hostdb
