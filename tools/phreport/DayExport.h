// The days of `phreport export`: for each day that has chamber openings for the line, its PDF file
// and its spreadsheets (XLSX, CSV) as the options ask, each written whole or not at all, and a line
// on `out` for each file.
#pragma once

#include "ExportOptions.h"
#include "db/Driver.h"
#include "session/SessionSetUp.h"

#include <QTextStream>
#include <memory>

struct ExportSession
{
    std::shared_ptr<db::Driver> driver;
    session::RoleSetting role;
    QString diagnosticFolder;
    bool progress = false; // a progress line while a day is made (on a terminal)
};

// Returns the exit code: 0 when every day was written or had nothing to write, 2 for a line the
// user may not report on. Throws what the database or the disk refuses.
int exportDays(const ExportOptions &options, const ExportSession &session, QTextStream &out, QTextStream &err);
