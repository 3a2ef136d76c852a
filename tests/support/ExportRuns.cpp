// Programs run to their end, phreport's environment on a fixture, and the pages of what they wrote.
#include "ExportRuns.h"

#include <QDir>
#include <QProcess>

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
    return {"--server", host.file(), "--user", host.credentials().user, "--password-env", "REPORT_PASSWORD", "--company", "1"};
}

Outcome runProgram(const QString &program, const QStringList &args, const QProcessEnvironment &env, const QString &folder)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(program, args);
    const bool finished = p.waitForFinished(120000);
    return {finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

QStringList pdfPages(const QString &file)
{
    QProcess p;
    p.start("pdftotext", {"-layout", file, "-"});
    p.waitForFinished(30000);
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    for (QString &page : pages) page = page.simplified();
    return pages;
}
