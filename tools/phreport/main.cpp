// phreport: the pH register as PDF files and spreadsheets, without a window or a display, for audit archives and
// unattended use. The same report as the window's: the same parameters, data gathering, layout and
// print-time logic, written through the report engine's PDF device.
//   phreport export --server FILE|NAME --user NAME [--password-env VAR] [--company N]
//                   --line ID --date DD/MM/YYYY [--to DD/MM/YYYY]
//                   [--status all|conforming|nonconforming] [--destinations A,B] [--lots 1,2] [--chambers 101,102]
//                   [--signature supervisor|sector] [--signatures-last-page] [--no-collection-dates]
//                   [--format pdf,xlsx,csv] --out DIR
// The password comes from the environment variable --password-env names (HOSTDB_PASSWORD by
// default); the role password and the driver from the installation settings. For each day that has
// chamber openings, the files --format names (pdf by default): DIR/R10-<line>-<yyyy-mm-dd>.pdf,
// .xlsx and .csv, each written whole or not at all.
// Exit codes: 0 done, 2 bad options, 1 the database or the disk refused.
#include "common/Console.h"
#include "DayExport.h"
#include "db/Value.h"
#include "db/UserMessage.h"
#include "library/DriverChoice.h"
#include "session/InstallationSettings.h"

#include <QGuiApplication>
#include <cstdio>
#include <unistd.h>

namespace {

using tools::err;
using tools::out;

const char *const kUsage =
    "usage: phreport export --server FILE|NAME --user NAME [--password-env VAR] [--company N]\n"
    "                       --line ID --date DD/MM/YYYY [--to DD/MM/YYYY]\n"
    "                       [--status all|conforming|nonconforming] [--destinations A,B] [--lots 1,2] [--chambers 101,102]\n"
    "                       [--signature supervisor|sector] [--signatures-last-page] [--no-collection-dates]\n"
    "                       [--format pdf,xlsx,csv] --out DIR\n";

} // namespace

int main(int argc, char **argv)
{
    // A command without windows: Qt draws offscreen unless told otherwise.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("phreport"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2 || args[1] != QLatin1String("export")) {
        err() << kUsage;
        return 2;
    }
    ExportOptions options;
    try {
        options = parseExportOptions(args.mid(2));
    } catch (const BadOptions &e) {
        err() << "phreport: " << e.what() << "\n" << kUsage;
        return 2;
    }
    if (!qEnvironmentVariableIsSet(options.passwordVariable.toLocal8Bit().constData())) {
        err() << "phreport: a variável de ambiente " << options.passwordVariable << " (a senha do usuário) não está definida.\n";
        return 2;
    }
    db::setShortDateFormat(QStringLiteral("dd/MM/yyyy"));
    try {
        const session::InstallationSettings settings = session::InstallationSettings::load();
        return exportDays(options, {library::makeDriver(settings.driver), settings.role(), settings.diagnosticFolder, isatty(fileno(stdout)) != 0},
                          out(), err());
    } catch (const db::UserMessage &e) {
        err() << "phreport: " << e.what() << "\n";
        return 2;
    } catch (const std::exception &e) {
        out().flush();
        err() << "phreport: " << e.what() << "\n";
        return 1;
    }
}
