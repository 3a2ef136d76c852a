// Session data module.
#include "TGlobal_Library.h"

#include "db/Query.h"

#include <QLocale>

namespace session {

TGlobal_Library *Global_Library = nullptr;

TGlobal_Library::TGlobal_Library(const InstallationSettings &settings)
    : TGlobal_Library(settings.makeDriver(), settings.rolePassword)
{
}

TGlobal_Library::TGlobal_Library(std::shared_ptr<db::Driver> driver, QString rolePassword)
    : DBXConnection(std::move(driver)), m_rolePassword(std::move(rolePassword))
{
    DBXConnection.setAfterConnect([this](db::Connection &c) { DBXConnectionAfterConnect(c); });
}

void TGlobal_Library::DBXConnectionAfterConnect(db::Connection &connection)
{
    db::Query q(connection);
    // A double quote cannot be part of an Oracle password, so quoting cannot be escaped from.
    QString password = m_rolePassword;
    password.remove(u'"');
    q.setSql(QStringLiteral("SET ROLE NIVRA_USER IDENTIFIED BY \"%1\"").arg(password));
    q.execute();
    q.setSql(QStringLiteral("BEGIN NIVRA.SET_NLS_PARAMETERS; END;"));
    q.execute();
    bool ok = false;
    double company = QLocale().toDouble(connection.param(QStringLiteral("DEFAULT COMPANY")), &ok);
    if (!ok) company = 0;
    q.setSql(QStringLiteral("BEGIN NIVRA.PKG_NIVRA.SET_EMPRESA(:empresa); END;"));
    q.bindFloat(QStringLiteral("empresa"), company);
    q.execute();
}

void TGlobal_Library::SetEmpresa(double codigo_empresa)
{
    db::Query q(DBXConnection);
    q.setSql(QStringLiteral("BEGIN NIVRA.PKG_NIVRA.SET_EMPRESA(:empresa); END;"));
    q.bindFloat(QStringLiteral("empresa"), codigo_empresa);
    q.execute();
}

} // namespace session
