// Running the command-line programs (phreport on a fixture's file among them) and reading the PDF
// files they write.
#pragma once

#include "HostFixture.h"

#include <QProcessEnvironment>
#include <QStringList>

// The environment of a phreport process on the fixture: the user's password in REPORT_PASSWORD
// (the fixture's unless one is given), no settings file, the embedded driver, the role password,
// and the diagnostic copies in `folder`.
QProcessEnvironment phreportEnvironment(const HostFixture &host, const QString &folder, const QString &password = {});
// The connection options that go with that environment (company 1).
QStringList phreportConnection(const HostFixture &host);

// How a program ended: its exit code (-1 when it crashed or hung), its output and its errors.
struct Outcome
{
    int exitCode = -1;
    QString out;
    QString err;
};
// Runs a program to its end (two minutes at most) in the environment and folder given.
Outcome runProgram(const QString &program, const QStringList &args, const QProcessEnvironment &env, const QString &folder = {});

// The text of each page of a PDF file as pdftotext reads it, blanks collapsed.
QStringList pdfPages(const QString &file);
