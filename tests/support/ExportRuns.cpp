// Programs run to their end, phreport's environment on a fixture, and the pages of what they wrote.
#include "ExportRuns.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// A null `password` takes the fixture's, while an empty one given on purpose is passed on empty,
// because only isNull is tested.
QProcessEnvironment phreportEnvironment(const HostFixture &host, const QString &folder, const QString &password)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("REPORT_PASSWORD", password.isNull() ? host.credentials().password : password);
    env.insert("PHREGISTER_SETTINGS", QDir(folder).filePath("no-settings.ini"));
    env.insert("PHREGISTER_DRIVER", "embedded");
    env.insert("PHREGISTER_ROLE_PASSWORD", host.credentials().rolePassword);
    env.insert("PHREGISTER_DIAGNOSTIC_FOLDER", QDir(folder).filePath("tevrin"));
    return env;
}

QStringList phreportConnection(const HostFixture &host)
{
    // The password travels in the REPORT_PASSWORD variable that phreportEnvironment sets, so it is
    // never among the arguments; the two functions are meant to be used together.
    return {"--server", host.file(), "--user", host.credentials().user, "--password-env", "REPORT_PASSWORD", "--company", "1"};
}

Outcome runProgram(const QString &program, const QStringList &args, const QProcessEnvironment &env, const QString &folder,
                   const std::function<void()> &inChild)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    // The modifier runs in the forked child before the program starts, so a limit it sets applies
    // to that program and not to the test process.
    if (inChild) p.setChildProcessModifier(inChild);
    p.start(program, args);
    // Waits at most 120000 ms; a run that has not finished by then, or that ended by a signal,
    // reports -1 whatever its exit code, with whatever output had been read.
    const bool finished = p.waitForFinished(120000);
    return {finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

bool copyInAnotherProcess(const QString &from, const QString &to)
{
    // QProcess::execute gives cp's exit code, or a negative value when cp cannot start or crashes;
    // only 0 counts as copied.
    return QProcess::execute("cp", {from, to}) == 0;
}

bool mayRunAsAnotherUser() { return geteuid() == 0; }

Outcome runAsNobody(const QString &program, const QStringList &args, const QProcessEnvironment &env, const QString &folder)
{
    // setpriv sets the real and effective user and group, drops the supplementary groups and then
    // starts `program` with `args`; it needs root, which mayRunAsAnotherUser checks.
    return runProgram("setpriv", QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups", program} + args, env, folder);
}

void limitFileSize(qint64 bytes, bool killed)
{
    // Unless `killed`, SIGXFSZ is ignored, so a write past the limit fails with EFBIG and the
    // process goes on; only the soft limit changes, and -1 becomes the largest rlim_t, which Linux
    // treats as no limit.
    if (!killed) signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

// The pid in the name keeps test processes that run at once apart; a leftover folder with the same
// name is removed first. 01777 adds the sticky bit to a mode everyone may write, so each user can
// remove only their own files.
SharedFolder::SharedFolder(const QString &name, bool writableByAll)
    : m_path(QDir::temp().filePath(QString("phreg-%1-%2").arg(name).arg(QCoreApplication::applicationPid())))
{
    QDir(m_path).removeRecursively();
    QDir().mkpath(m_path);
    ::chmod(QFile::encodeName(m_path).constData(), writableByAll ? 01777 : 0755);
}

SharedFolder::~SharedFolder()
{
    ::chmod(QFile::encodeName(m_path).constData(), 0755);
    QDir(m_path).removeRecursively();
}

QString SharedFolder::filePath(const QString &name) const { return QDir(m_path).filePath(name); }

QByteArray fileBytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList pdfPages(const QString &file)
{
    QProcess p;
    p.start("pdftotext", {"-layout", file, "-"});
    p.waitForFinished(30000);
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    // pdftotext ends each page with a form feed, so the split leaves an empty piece after the last
    // page, and that piece is dropped here.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    for (QString &page : pages) page = page.simplified();
    return pages;
}
