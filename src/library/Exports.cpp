// The exports and the library's load and unload.
#include "Exports.h"

#include "ConnectionSettingsText.h"
#include "Library.h"
#include "session/TGlobal_Library.h"

namespace {

// Runs once when the host loads the library and once when it unloads it.
struct LoadAndUnload
{
    LoadAndUnload() { library::atBoundary(library::load); }
    ~LoadAndUnload() { library::unload(); }
} loadAndUnload;

} // namespace

void PH_CALL DBSyncXE(std::intptr_t, std::intptr_t, const char *settingsText)
{
    library::atBoundary([settingsText] {
        db::Connection &connection = session::globalLibrary().DBXConnection;
        library::ensureApplication();
        library::ConnectionSettingsText(QString::fromLocal8Bit(settingsText ? settingsText : "")).applyTo(connection);
        connection.open();
    });
}

void PH_CALL SetEmpresa(double company)
{
    library::atBoundary([company] { session::globalLibrary().SetEmpresa(company); });
}

void PH_CALL Ex_F_RMapaRegistroPHV6(std::int32_t, std::int32_t modal)
{
    library::atBoundary([modal] {
        session::globalLibrary();
        library::ensureApplication();
        library::openReportWindow((modal & 0xff) != 0);
    });
}

void PH_CALL LibExit()
{
    library::atBoundary(library::release);
}
