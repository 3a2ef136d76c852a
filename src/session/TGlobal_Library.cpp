// Session data module.
#include "TGlobal_Library.h"

#include "db/Error.h"

namespace session {

// Null until the library creates the instance; globalLibrary checks it on each use.
TGlobal_Library *Global_Library = nullptr;

TGlobal_Library &globalLibrary()
{
    if (!Global_Library) throw db::Error(QStringLiteral("A biblioteca de relatórios não foi inicializada."));
    return *Global_Library;
}

db::Connection &mainConnection() { return globalLibrary().DBXConnection; }

TGlobal_Library::TGlobal_Library(std::shared_ptr<db::Driver> driver, RoleSetting role, QString diagnosticFolder)
    : DBXConnection(std::move(driver)), m_role(std::move(role)), m_diagnosticFolder(std::move(diagnosticFolder))
{
    // The after-connect step goes through this instance, so each connect uses its m_role; the
    // lambda keeps this, and DBXConnection, being a member, never outlives it.
    DBXConnection.setAfterConnect([this](db::Connection &c) { DBXConnectionAfterConnect(c); });
}

void TGlobal_Library::DBXConnectionAfterConnect(db::Connection &connection) { setUpSession(connection, m_role); }

// Changes the company on the main connection only; a reconnect sets the "DEFAULT COMPANY" one
// again.
void TGlobal_Library::SetEmpresa(double codigo_empresa) { setCompany(DBXConnection, codigo_empresa); }

} // namespace session
