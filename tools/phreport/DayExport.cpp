// Exports the register of a line for a range of days, one PDF file a day, through whatever driver
// it is given: the command wires the installation's driver, the tests one that fails on purpose.
#include "DayExport.h"

#include "db/Error.h"
#include "db/Value.h"
#include "library/SessionConnection.h"
#include "report/PdfWriter.h"
#include "reports/ph_register/ProductionLines.h"
#include "reports/ph_register/RegisterReport.h"
#include "session/TGlobal_Library.h"

#include <QDir>

namespace {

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

} // namespace

int exportDays(const ExportOptions &o, const ExportSession &s, QTextStream &out, QTextStream &err)
{
    session::TGlobal_Library module(s.driver, s.role, s.diagnosticFolder);
    library::applyCredentials(module.DBXConnection, {o.server, o.user, qEnvironmentVariable(o.passwordVariable.toLocal8Bit().constData()),
                                                     o.company, s.role});
    session::Global_Library = &module;
    const auto released = qScopeGuard([] { session::Global_Library = nullptr; });

    QString line;
    qint64 company = 0;
    ph_register::ReportParameters parameters = o.parameters;
    if (!findLine(parameters.line, &line, &company)) {
        err << "phreport: a linha " << parameters.line << " não existe ou não está disponível para o usuário " << o.user << ".\n";
        return 2;
    }
    parameters.printEmissionDate = ph_register::printsEmissionDate(company);
    if (!QDir().mkpath(o.out)) throw db::Error(QStringLiteral("A pasta %1 não pôde ser criada.").arg(o.out));

    // With a filter, a day without rows may well have openings: none of its half carcasses matched.
    const bool filtered = parameters.situacao != 2 || !ph_register::filledLines(parameters.destinations).isEmpty()
                       || !ph_register::filledLines(parameters.lots).isEmpty() || !ph_register::filledLines(parameters.chambers).isEmpty();
    ph_register::ReportRun run(module.diagnosticFolder());
    ph_register::RegisterReport report(run);
    for (QDate day = parameters.date; day <= o.to; day = day.addDays(1)) {
        parameters.date = day;
        const QString date = day.toString(db::shortDateFormat());
        module.DBXConnection.resetCounters();
        if (!run.gather(parameters)) {
            out << date << ": " << (filtered ? QStringLiteral("nenhuma meia carcaça da linha %1 atende aos filtros")
                                             : QStringLiteral("nenhuma abertura de câmara na linha %1")).arg(line)
                << "; nenhum arquivo gravado\n";
            out.flush();
            continue;
        }
        report.ppRelatorio().info = {QStringLiteral("Registro de pH em Meias Carcaças"), QStringLiteral("%1, %2").arg(line, date),
                                     QStringLiteral("R10"), QStringLiteral("phreport"), {}};
        const report::Document doc = report.generate([&](int page, int pass) {
            if (!s.progress) return;
            out << "\r" << date << ": página " << page << (pass == 2 ? " (segunda passagem)" : "") << "   ";
            out.flush();
        });
        if (s.progress) out << "\r" << QString(60, u' ') << "\r";
        const QString file = QDir(o.out).filePath(QStringLiteral("R10-%1-%2.pdf").arg(qint64(parameters.line)).arg(day.toString(Qt::ISODate)));
        report::writePdf(doc, file);
        out << file << ": " << doc.pages.size() << " pages, " << run.cds_RelatorioItem.snapshotRowCount() << " half carcasses, "
              << module.DBXConnection.counters().roundTrips() << " round trips\n";
        out.flush();
    }
    return 0;
}

