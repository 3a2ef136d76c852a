// Settings of an installation: the role password, the database driver and the diagnostic folder.
// They come from an INI file (PHREGISTER_SETTINGS names it; by default phregister/phregister.ini in
// the user's configuration folder), and each can be overridden by an environment variable:
// PHREGISTER_ROLE_PASSWORD, PHREGISTER_DRIVER, PHREGISTER_DIAGNOSTIC_FOLDER.
#pragma once

#include "db/Driver.h"

#include <QString>
#include <memory>

namespace session {

struct InstallationSettings
{
    QString rolePassword;
    QString driver = QStringLiteral("embedded"); // "embedded", "QOCI" or "QODBC"
    QString diagnosticFolder;                    // the folder of the item query's diagnostic copy

    static QString settingsFile();
    static InstallationSettings load();

    // The driver the settings name; with an unknown name every connect fails with a clear message.
    std::shared_ptr<db::Driver> makeDriver() const;
};

} // namespace session
