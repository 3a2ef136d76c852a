// Running the phreport command on a fixture's file and reading the PDF files it writes.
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

// The text of each page of a PDF file as pdftotext reads it, blanks collapsed.
QStringList pdfPages(const QString &file);
