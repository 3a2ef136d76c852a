// Parsing and storing the connection settings text.
#include "ConnectionSettingsText.h"

#include "SessionConnection.h"

#include <QRegularExpression>

namespace library {

// Each line is split at its first "=", so "PASSWORD=a=b" gives the value "a=b". Lines without "=",
// blank ones included, are dropped, and the file order is kept for value().
ConnectionSettingsText::ConnectionSettingsText(const QString &text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    for (const QString &line : text.split(lineEnd)) {
        const int eq = int(line.indexOf(u'='));
        if (eq >= 0) m_lines.append({line.left(eq), line.mid(eq + 1)});
    }
}

QString ConnectionSettingsText::value(const QString &name) const
{
    // The search runs in file order, so for a name that appears twice the first line wins.
    for (const auto &line : m_lines)
        if (line.first.compare(name, Qt::CaseInsensitive) == 0) return line.second;
    return {};
}

void ConnectionSettingsText::applyTo(db::Connection &connection) const
{
    // The empty fifth field is the role, which is not part of this text.
    applyCredentials(connection, {value(QStringLiteral("SERVER NAME")), value(QStringLiteral("USER NAME")),
                                  value(QStringLiteral("PASSWORD")), value(QStringLiteral("DEFAULT COMPANY")), {}});
}

} // namespace library
