// Choosing the driver from its name.
#include "DriverChoice.h"

#include "db/Error.h"
#include "db/QtSqlDriver.h"
#include "hostdb/SqliteDriver.h"

namespace library {

namespace {
// The driver for an unrecognised name: it can be made and asked for its name, but every connect
// throws a db::Error quoting the name exactly as the settings gave it.
class UnavailableDriver : public db::Driver
{
public:
    explicit UnavailableDriver(QString name) : m_name(std::move(name)) {}
    QString name() const override { return m_name; }
    std::unique_ptr<db::Session> connect(const db::ConnectParams &) override
    {
        throw db::Error(QStringLiteral("O driver de banco de dados \"%1\" das configurações da instalação não existe "
                                       "(use embedded, QOCI ou QODBC).")
                            .arg(m_name));
    }

private:
    QString m_name;
};
} // namespace

std::shared_ptr<db::Driver> makeDriver(const QString &name)
{
    // Surrounding blanks and letter case are ignored for the match, so " qoci " picks the Oracle
    // driver. The Qt SQL drivers receive the normalised key ("QOCI" or "QODBC"), while an unknown
    // name is passed on untrimmed for the message.
    const QString key = name.trimmed().toUpper();
    if (key == QLatin1String("EMBEDDED")) return std::make_shared<hostdb::SqliteDriver>();
    if (key == QLatin1String("QOCI")) return std::make_shared<db::QtSqlDriver>(key, db::QtSqlDriver::TypeCodes::Oracle);
    if (key == QLatin1String("QODBC")) return std::make_shared<db::QtSqlDriver>(key, db::QtSqlDriver::TypeCodes::Odbc);
    return std::make_shared<UnavailableDriver>(name);
}

} // namespace library
