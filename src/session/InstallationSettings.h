// Settings of an installation: the role password, the database driver and the diagnostic folder.
// They come from an INI file (PHREGISTER_SETTINGS names it; by default phregister/phregister.ini in
// the user's configuration folder), and each can be overridden by an environment variable that is
// set and not empty: PHREGISTER_ROLE_PASSWORD, PHREGISTER_DRIVER, PHREGISTER_DIAGNOSTIC_FOLDER.
//
// The file is read as written, so that any password can be put in it: UTF-8 (or the system's code
// page when it is not valid UTF-8); lines "[Section]", "Name=value", blank lines, and comment lines
// that begin with ';' or '#'. Section and names are compared without letter case. A value is
// everything after the first '=' of its line with the blanks around it removed: no quotes, escapes
// or comments are taken out of it. Other lines are reported when the role is refused for want of a
// password, and otherwise ignored.
#pragma once

#include "SessionSetUp.h"

#include <QString>
#include <QStringList>

namespace session {

struct InstallationSettings
{
    QString rolePassword;
    QString driver = QStringLiteral("embedded"); // "embedded", "QOCI" or "QODBC", any letter case
    QString diagnosticFolder;                    // the folder of the item query's diagnostic copy

    QString file;            // the settings file looked for
    QString fileProblem;     // why it gave nothing: missing, unreadable; empty when it was read
    QList<int> ignoredLines; // lines of the file that are none of the forms above

    // The largest settings file read; anything but a regular file of at most this size gives nothing.
    static constexpr qint64 kLargestFile = 64 * 1024;

    static QString settingsFile();
    static InstallationSettings load();
    // Reads settings text as the file holds it (the environment is not consulted).
    static InstallationSettings parse(const QByteArray &text);

    // The role password, and where it was looked for when it is missing.
    RoleSetting role() const;
};

} // namespace session
