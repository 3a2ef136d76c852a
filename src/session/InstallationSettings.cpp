// Installation settings from the INI file and the environment.
#include "InstallationSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace session {

namespace {

// Each user's own: a folder that one user made is not another's to write in, so a folder shared by
// every user of the machine would fail every user but the first.
QString defaultDiagnosticFolder()
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(QDir::tempPath() + QStringLiteral("/tevrin/"));
#else
    return QDir::tempPath() + QStringLiteral("/tevrin-%1/").arg(getuid());
#endif
}

QString decoded(const QByteArray &bytes)
{
    // Stateless: a sequence cut short at the very end is an error too, not something kept for later.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLocal8Bit(bytes) : text;
}

// Blanks around a name or a value: spaces and tabs.
QString trimmedBlanks(const QString &s)
{
    int from = 0, to = int(s.size());
    while (from < to && (s[from] == u' ' || s[from] == u'\t')) ++from;
    while (to > from && (s[to - 1] == u' ' || s[to - 1] == u'\t')) --to;
    return s.mid(from, to - from);
}

void overriddenBy(const char *variable, QString &field)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty()) field = value;
}

} // namespace

QString InstallationSettings::settingsFile()
{
    const QString fromEnv = qEnvironmentVariable("PHREGISTER_SETTINGS");
    if (!fromEnv.isEmpty()) return fromEnv;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/phregister/phregister.ini");
}

InstallationSettings InstallationSettings::parse(const QByteArray &bytes)
{
    InstallationSettings s;
    s.diagnosticFolder = defaultDiagnosticFolder();
    QString text = decoded(bytes);
    if (text.startsWith(QChar(0xfeff))) text.remove(0, 1);
    QString section;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r')) line.chop(1);
        const QString bare = trimmedBlanks(line);
        if (bare.isEmpty() || bare.startsWith(u';') || bare.startsWith(u'#')) continue;
        if (bare.startsWith(u'[') && bare.endsWith(u']')) {
            section = trimmedBlanks(bare.mid(1, bare.size() - 2));
            continue;
        }
        const int eq = int(line.indexOf(u'='));
        if (eq < 0) {
            s.ignoredLines << i + 1;
            continue;
        }
        const QString name = section + u'/' + trimmedBlanks(line.left(eq));
        const QString value = trimmedBlanks(line.mid(eq + 1));
        auto is = [&](const char *key) { return name.compare(QLatin1String(key), Qt::CaseInsensitive) == 0; };
        if (is("Database/RolePassword")) s.rolePassword = value;
        else if (is("Database/Driver")) s.driver = value;
        else if (is("Report/DiagnosticFolder")) s.diagnosticFolder = value;
    }
    return s;
}

InstallationSettings InstallationSettings::load()
{
    const QString file = settingsFile();
    const QFileInfo info(file);
    QFile f(file);
    InstallationSettings s;
    // Only a regular file of a settings file's size is read: a FIFO would hold the load forever, a
    // device or a huge file would be read until memory runs out.
    if (!info.exists()) {
        s = parse({});
        s.fileProblem = QStringLiteral("não existe");
    } else if (!info.isFile() && !info.isDir()) {
        s = parse({});
        s.fileProblem = QStringLiteral("não é um arquivo comum");
    } else if (info.size() > kLargestFile) {
        s = parse({});
        s.fileProblem = QStringLiteral("passa de %1 KiB").arg(kLargestFile / 1024);
    } else if (!f.open(QIODevice::ReadOnly)) {
        s = parse({});
        s.fileProblem = QStringLiteral("não pôde ser lido (%1)").arg(f.errorString());
    } else {
        s = parse(f.read(kLargestFile));
    }
    s.file = file;
    overriddenBy("PHREGISTER_ROLE_PASSWORD", s.rolePassword);
    overriddenBy("PHREGISTER_DRIVER", s.driver);
    overriddenBy("PHREGISTER_DIAGNOSTIC_FOLDER", s.diagnosticFolder);
    return s;
}

RoleSetting InstallationSettings::role() const
{
    RoleSetting role{rolePassword, {}};
    if (!rolePassword.isEmpty()) return role;
    QString fileState;
    if (!fileProblem.isEmpty()) fileState = QStringLiteral("o arquivo de configuração %1 %2").arg(QDir::toNativeSeparators(file), fileProblem);
    else fileState = QStringLiteral("o arquivo de configuração %1 não tem RolePassword preenchido na seção [Database]")
                         .arg(QDir::toNativeSeparators(file));
    if (!ignoredLines.isEmpty()) {
        // A short message however many lines the file has: the first few, then how many more.
        constexpr int kListed = 10;
        QStringList numbers;
        for (int n : ignoredLines.first(std::min(kListed, int(ignoredLines.size())))) numbers << QString::number(n);
        if (ignoredLines.size() > kListed) numbers << QStringLiteral("e mais %1").arg(ignoredLines.size() - kListed);
        fileState += QStringLiteral(" (linhas não reconhecidas: %1)").arg(numbers.join(QStringLiteral(", ")));
    }
    role.absence = QStringLiteral("A senha do papel NIVRA_USER não está configurada: %1, e a variável "
                                  "PHREGISTER_ROLE_PASSWORD não está definida ou está vazia.")
                       .arg(fileState);
    return role;
}

} // namespace session
