// phreport: the pH register as PDF files, without a window or a display, for audit archives and
// unattended use. The same report as the window's: the same parameters, data gathering, layout and
// print-time logic, written through the report engine's PDF device.
//   phreport export --server FILE|NAME --user NAME [--password-env VAR] [--company N]
//                   --line ID --date DD/MM/YYYY [--to DD/MM/YYYY]
//                   [--status all|conforming|nonconforming] [--destinations A,B] [--lots 1,2] [--chambers 101,102]
//                   [--signature supervisor|sector] [--signatures-last-page] [--no-collection-dates]
//                   --out DIR
// The password comes from the environment variable --password-env names (HOSTDB_PASSWORD by
// default); the role password and the driver from the installation settings. One file a day that
// has chamber openings, DIR/R10-<line>-<yyyy-mm-dd>.pdf, written whole or not at all.
// Exit codes: 0 done, 2 bad options, 1 the database or the disk refused.
#include "ExportOptions.h"
#include "db/Error.h"
#include "db/Value.h"
#include "forms/Messages.h"
#include "library/DriverChoice.h"
#include "report/Renderer.h"
#include "reports/ph_register/ProductionLines.h"
#include "reports/ph_register/RegisterReport.h"
#include "session/InstallationSettings.h"
#include "session/TGlobal_Library.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

namespace {

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

const char *const kUsage =
    "usage: phreport export --server FILE|NAME --user NAME [--password-env VAR] [--company N]\n"
    "                       --line ID --date DD/MM/YYYY [--to DD/MM/YYYY]\n"
    "                       [--status all|conforming|nonconforming] [--destinations A,B] [--lots 1,2] [--chambers 101,102]\n"
    "                       [--signature supervisor|sector] [--signatures-last-page] [--no-collection-dates]\n"
    "                       --out DIR\n";

// The line's description and company, among the lines the user may report on.
bool findLine(double id, QString *description, qint64 *company)
{
    db::DataSet lines;
    ph_register::readProductionLines(lines);
    if (!lines.locate({QStringLiteral("ID_LINHA_PRODUCAO")}, {id})) return false;
    *description = lines.value(QStringLiteral("DESCRICAO")).toString();
    *company = lines.value(QStringLiteral("CODIGO_EMPRESA")).toLongLong();
    return true;
}

int exportDays(const ExportOptions &o)
{
    const session::InstallationSettings settings = session::InstallationSettings::load();
    session::TGlobal_Library module(library::makeDriver(settings.driver), settings.role());
    module.DBXConnection.setDatabase(o.server);
    module.DBXConnection.setUserName(o.user);
    module.DBXConnection.setPassword(qEnvironmentVariable(o.passwordVariable.toLocal8Bit().constData()));
    if (!o.company.isEmpty()) module.DBXConnection.setParam(QStringLiteral("DEFAULT COMPANY"), o.company);
    session::Global_Library = &module;
    const auto released = qScopeGuard([] { session::Global_Library = nullptr; });

    QString line;
    qint64 company = 0;
    ph_register::ReportParameters parameters = o.parameters;
    if (!findLine(parameters.line, &line, &company)) {
        err() << "phreport: a linha " << parameters.line << " não existe ou não está disponível para o usuário " << o.user << ".\n";
        return 2;
    }
    parameters.printEmissionDate = ph_register::printsEmissionDate(company);
    if (!QDir().mkpath(o.out)) throw db::Error(QStringLiteral("A pasta %1 não pôde ser criada.").arg(o.out));

    ph_register::ReportRun run(settings.diagnosticFolder);
    ph_register::RegisterReport report(run);
    const bool terminal = isatty(fileno(stdout));
    for (QDate day = parameters.date; day <= o.to; day = day.addDays(1)) {
        parameters.date = day;
        const QString date = day.toString(db::shortDateFormat());
        module.DBXConnection.resetCounters();
        if (!run.gather(parameters)) {
            out() << date << ": nenhuma abertura de câmara na linha " << line << "; nenhum arquivo gravado\n";
            out().flush();
            continue;
        }
        report.ppRelatorio().info = {QStringLiteral("Registro de pH em Meias Carcaças"), QStringLiteral("%1, %2").arg(line, date),
                                     QStringLiteral("R10"), QStringLiteral("phreport")};
        const report::Document doc = report.generate([&](int page, int pass) {
            if (!terminal) return;
            out() << "\r" << date << ": página " << page << (pass == 2 ? " (segunda passagem)" : "") << "   ";
            out().flush();
        });
        if (terminal) out() << "\r" << QString(60, u' ') << "\r";
        const QString file = QDir(o.out).filePath(QStringLiteral("R10-%1-%2.pdf").arg(qint64(parameters.line)).arg(day.toString(Qt::ISODate)));
        report::writePdf(doc, file);
        out() << file << ": " << doc.pages.size() << " pages, " << run.cds_RelatorioItem.snapshotRowCount() << " half carcasses, "
              << module.DBXConnection.counters().roundTrips() << " round trips\n";
        out().flush();
    }
    return 0;
}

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
        return exportDays(options);
    } catch (const forms::UserMessage &e) {
        err() << "phreport: " << e.what() << "\n";
        return 2;
    } catch (const std::exception &e) {
        out().flush();
        err() << "phreport: " << e.what() << "\n";
        return 1;
    }
}
