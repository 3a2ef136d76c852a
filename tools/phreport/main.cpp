// phreport: the pH register as PDF files and spreadsheets, without a window or a display, for audit archives and
// unattended use. The same report as the window's: the same parameters, data gathering, layout and
// print-time logic, written through the report engine's PDF device.
//   phreport export --server FILE|NAME --user NAME [--password-env VAR] [--company N]
//                   --line ID|all --date DD/MM/YYYY|today|yesterday [--to DD/MM/YYYY|today|yesterday]
//                   [--status all|conforming|nonconforming] [--destinations A,B] [--lots 1,2] [--chambers 101,102]
//                   [--signature supervisor|sector] [--signatures-last-page] [--no-collection-dates]
//                   [--emission YYYY-MM-DDThh:mm:ss[+hh:mm]] [--format pdf,xlsx,csv] --out DIR
//   phreport verify --server FILE|NAME --user NAME [--password-env VAR] DIR
// The password comes from the environment variable --password-env names (HOSTDB_PASSWORD by
// default); the role password and the driver from the installation settings. For each day and line
// (--line all: every line of the company) that has chamber openings, export writes the files
// --format names (pdf by default):
// DIR/R10-<line>-<yyyy-mm-dd>.pdf, .xlsx and .csv, each written whole or not at all, and records
// them in DIR/manifest.json; verify makes every file of a manifest again and says whether it is
// unchanged, changed or missing.
// Exit codes: 0 done (verify: every file unchanged), 2 bad options (verify: no manifest), 1 the
// database or the disk refused, 3 verify found a file changed or missing.
#include "common/Console.h"
#include "common/RuntimeDirectory.h"
#include "DayExport.h"
#include "Verify.h"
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
    "                       --line ID|all --date DD/MM/YYYY|today|yesterday [--to DD/MM/YYYY|today|yesterday]\n"
    "                       [--status all|conforming|nonconforming] [--destinations A,B] [--lots 1,2] [--chambers 101,102]\n"
    "                       [--signature supervisor|sector] [--signatures-last-page] [--no-collection-dates]\n"
    "                       [--emission YYYY-MM-DDThh:mm:ss[+hh:mm]] [--format pdf,xlsx,csv] --out DIR\n"
    "       phreport verify --server FILE|NAME --user NAME [--password-env VAR] DIR\n";

} // namespace

int main(int argc, char **argv)
{
    // A command without windows: Qt draws offscreen unless told otherwise.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto runtime = tools::ensureRuntimeDirectory();
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("phreport"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PHREPORT_VERSION));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 2 && (args[1] == QLatin1String("--help") || args[1] == QLatin1String("-h"))) {
        out() << kUsage;
        return 0;
    }
    const QString command = args.value(1);
    if (command != QLatin1String("export") && command != QLatin1String("verify")) {
        err() << kUsage;
        return 2;
    }
    ExportOptions exportOptions;
    VerifyOptions verifyOptions;
    try {
        if (command == QLatin1String("export")) exportOptions = parseExportOptions(args.mid(2));
        else verifyOptions = parseVerifyOptions(args.mid(2));
    } catch (const BadOptions &e) {
        err() << "phreport: " << e.what() << "\n" << kUsage;
        return 2;
    }
    const QString passwordVariable = command == QLatin1String("export") ? exportOptions.passwordVariable : verifyOptions.passwordVariable;
    if (!qEnvironmentVariableIsSet(passwordVariable.toLocal8Bit().constData())) {
        err() << "phreport: a variável de ambiente " << passwordVariable << " (a senha do usuário) não está definida.\n";
        return 2;
    }
    db::setShortDateFormat(QStringLiteral("dd/MM/yyyy"));
    try {
        const session::InstallationSettings settings = session::InstallationSettings::load();
        const ExportSession session{library::makeDriver(settings.driver), settings.role(), settings.diagnosticFolder, isatty(fileno(stdout)) != 0};
        const int code = command == QLatin1String("export") ? exportDays(exportOptions, session, out(), err())
                                                            : verifyArchive(verifyOptions, session, out(), err());
        // The result lines are the run's report: when they could not be written, the run failed.
        out().flush();
        if (out().status() != QTextStream::Ok || std::fflush(stdout) != 0) {
            err() << "phreport: as linhas do resultado não puderam ser escritas na saída padrão.\n";
            return 1;
        }
        return code;
    } catch (const db::UserMessage &e) {
        err() << "phreport: " << e.what() << "\n";
        return 2;
    } catch (const std::exception &e) {
        out().flush();
        err() << "phreport: " << e.what() << "\n";
        return 1;
    }
}
