// Running the command-line programs (phreport on a fixture's file among them) and reading the PDF
// files they write.
#pragma once

#include "HostFixture.h"

#include <QProcessEnvironment>
#include <QStringList>
#include <functional>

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
// Runs a program to its end (two minutes at most) in the environment and folder given; `inChild`
// runs in the child before the program starts (to set a limit on it).
Outcome runProgram(const QString &program, const QStringList &args, const QProcessEnvironment &env, const QString &folder = {},
                   const std::function<void()> &inChild = {});

// Copies a file in another process: closing any descriptor of a file drops every lock this process
// holds on it, those of its open database connections among them.
bool copyInAnotherProcess(const QString &from, const QString &to);

// Whether this process may run programs as another OS user (root may).
bool mayRunAsAnotherUser();
// Runs a program as the OS user nobody (group nogroup, no other group), as runProgram does.
Outcome runAsNobody(const QString &program, const QStringList &args, const QProcessEnvironment &env, const QString &folder = {});
// Limits the size of the files the calling process writes (RLIMIT_FSIZE), so that a write fails
// half-way with "file too large" (-1: no limit again); `killed` keeps the signal that kills a
// process at the limit.
void limitFileSize(qint64 bytes, bool killed = false);

// A folder of its own under the system's temporary folder that other OS users may enter and read
// (and write, when `writableByAll`), removed with what it holds at the end.
class SharedFolder
{
public:
    explicit SharedFolder(const QString &name, bool writableByAll = false);
    ~SharedFolder();
    QString path() const { return m_path; }
    QString filePath(const QString &name) const;

private:
    QString m_path;
};

// The bytes of a file (none when it cannot be read).
QByteArray fileBytes(const QString &file);
// The text of each page of a PDF file as pdftotext reads it, blanks collapsed.
QStringList pdfPages(const QString &file);
