// Parsing and storing the connection settings text.
#include "ConnectionSettingsText.h"

#include "db/Connection.h"

#include <QRegularExpression>

namespace library {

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
    for (const auto &line : m_lines)
        if (line.first.compare(name, Qt::CaseInsensitive) == 0) return line.second;
    return {};
}

void ConnectionSettingsText::applyTo(db::Connection &connection) const
{
    connection.setDatabase(value(QStringLiteral("SERVER NAME")));
    connection.setUserName(value(QStringLiteral("USER NAME")));
    connection.setPassword(value(QStringLiteral("PASSWORD")));
    const QString company = value(QStringLiteral("DEFAULT COMPANY"));
    if (company.isEmpty()) connection.removeParam(QStringLiteral("DEFAULT COMPANY"));
    else connection.setParam(QStringLiteral("DEFAULT COMPANY"), company);
}

} // namespace library
