// A Qt SQL driver for tests that stands where Qt's Oracle driver (QOCI) stands in a plant: Qt's own
// SQLite plugin (QSQLITE) opens a host database file, the embedded database's rewriter turns each
// Oracle statement into SQLite, and the host's routines are installed on the plugin's sqlite3 handle.
// Columns are described as QOCI describes them (Oracle's type codes, precision as length, scale as
// precision) and numbers are handed over in the form chosen. db::QtSqlDriver then runs the library's
// statements through QSqlQuery exactly as it does against the plant's server.
#pragma once

#include "db/QtSqlDriver.h"

#include <memory>

// How the driver hands over the values of number columns.
enum class NumberForm
{
    Double,      // as doubles, as under a low-precision policy
    SessionText, // as Oracle's text under the session's NLS settings (a decimal comma after the set-up)
    PointText,   // as text with a decimal point
};

// The Qt SQL driver's name for a form (registered with Qt SQL on first use).
QString hostQtSqlDriverName(NumberForm form);
// The library's driver over it, as the installation's QOCI driver is made.
std::shared_ptr<db::Driver> hostQtSqlDriver(NumberForm form = NumberForm::SessionText);
