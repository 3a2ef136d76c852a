// The session data module: the main connection through which every statement of the library goes,
// the session set-up after every connect (role, NLS parameters, company) and the company switch.
#pragma once

#include "SessionSetUp.h"
#include "db/Connection.h"

namespace session {

class TGlobal_Library
{
public:
    // diagnosticFolder: where runs write the diagnostic copy of the item query (an installation setting).
    TGlobal_Library(std::shared_ptr<db::Driver> driver, RoleSetting role, QString diagnosticFolder);

    db::Connection DBXConnection;
    const QString &diagnosticFolder() const { return m_diagnosticFolder; }

    // Makes codigo_empresa the session's company; "DEFAULT COMPANY" is left as it was.
    void SetEmpresa(double codigo_empresa);

    // After every connect: the role, then the NLS parameters, then the company of "DEFAULT COMPANY"
    // (a text that is not a number gives 0), each statement on its own; nothing is caught.
    void DBXConnectionAfterConnect(db::Connection &connection);

private:
    RoleSetting m_role;
    QString m_diagnosticFolder;
};

// The one instance, created at load and destroyed by LibExit.
extern TGlobal_Library *Global_Library;

// Global_Library; throws when the library has been released (a window that outlived LibExit) or
// was never loaded.
TGlobal_Library &globalLibrary();
// Global_Library's main connection, on the same terms.
db::Connection &mainConnection();

} // namespace session
