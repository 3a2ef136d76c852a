// The connection settings text the host hands to DBSyncXE: lines of name=value separated by CR LF,
// LF or CR. The name is everything before the first "=" (nothing trimmed, so "SERVER NAME =" names
// another key), compared without letter case; the first occurrence wins; a missing name is empty.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace db {
class Connection;
}

namespace library {

class ConnectionSettingsText
{
public:
    explicit ConnectionSettingsText(const QString &text);

    QString value(const QString &name) const;

    // Stores the settings in the main connection, in order: database, user name, password (the
    // connection trims them), then "DEFAULT COMPANY" unchanged, or no such parameter when it is empty.
    void applyTo(db::Connection &connection) const;

private:
    QList<QPair<QString, QString>> m_lines;
};

} // namespace library
