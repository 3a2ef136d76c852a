// Installation settings from the INI file and the environment.
#include "InstallationSettings.h"

#include "db/Error.h"
#include "db/QtSqlDriver.h"
#include "hostdb/SqliteDriver.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace session {

QString InstallationSettings::settingsFile()
{
    const QString fromEnv = qEnvironmentVariable("PHREGISTER_SETTINGS");
    if (!fromEnv.isEmpty()) return fromEnv;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/phregister/phregister.ini");
}

InstallationSettings InstallationSettings::load()
{
    InstallationSettings s;
#ifdef Q_OS_WIN
    s.diagnosticFolder = QStringLiteral("c:\\temp\\tevrin\\");
#else
    s.diagnosticFolder = QDir::tempPath() + QStringLiteral("/tevrin/");
#endif
    QSettings file(settingsFile(), QSettings::IniFormat);
    s.rolePassword = file.value(QStringLiteral("Database/RolePassword")).toString();
    s.driver = file.value(QStringLiteral("Database/Driver"), s.driver).toString();
    s.diagnosticFolder = file.value(QStringLiteral("Report/DiagnosticFolder"), s.diagnosticFolder).toString();
    auto overrideWith = [](const char *name, QString &field) {
        if (qEnvironmentVariableIsSet(name)) field = qEnvironmentVariable(name);
    };
    overrideWith("PHREGISTER_ROLE_PASSWORD", s.rolePassword);
    overrideWith("PHREGISTER_DRIVER", s.driver);
    overrideWith("PHREGISTER_DIAGNOSTIC_FOLDER", s.diagnosticFolder);
    return s;
}

namespace {
// The driver of settings that name none this library has: every connect reports it.
class UnavailableDriver : public db::Driver
{
public:
    explicit UnavailableDriver(QString name) : m_name(std::move(name)) {}
    QString name() const override { return m_name; }
    std::unique_ptr<db::Session> connect(const db::ConnectParams &) override
    {
        throw db::Error(QStringLiteral("Unknown database driver in the installation settings: %1").arg(m_name));
    }

private:
    QString m_name;
};
} // namespace

std::shared_ptr<db::Driver> InstallationSettings::makeDriver() const
{
    if (driver.compare(QLatin1String("embedded"), Qt::CaseInsensitive) == 0) return std::make_shared<hostdb::SqliteDriver>();
    if (driver == QLatin1String("QOCI") || driver == QLatin1String("QODBC")) return std::make_shared<db::QtSqlDriver>(driver);
    return std::make_shared<UnavailableDriver>(driver);
}

} // namespace session
