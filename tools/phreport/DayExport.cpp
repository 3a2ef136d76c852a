// Exports the register of a line for a range of days, a PDF file and spreadsheets a day, through
// whatever driver it is given: the command wires the installation's driver, the tests one that fails on purpose.
#include "DayExport.h"

#include "db/Error.h"
#include "db/Value.h"
#include "library/SessionConnection.h"
#include "report/PdfWriter.h"
#include "reports/ph_register/ProductionLines.h"
#include "reports/ph_register/RegisterReport.h"
#include "reports/ph_register/RegisterSheets.h"
#include "sheets/SaveFile.h"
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

    ph_register::ReportRun run(module.diagnosticFolder());
    ph_register::RegisterReport report(run);
    for (QDate day = parameters.date; day <= o.to; day = day.addDays(1)) {
        parameters.date = day;
        const QString date = day.toString(db::shortDateFormat());
        module.DBXConnection.resetCounters();
        if (!run.gather(parameters)) {
            out << date << ": nenhuma abertura de câmara na linha " << line << "; nenhum arquivo gravado\n";
            out.flush();
            continue;
        }
        report.ppRelatorio().info = {QStringLiteral("Registro de pH em Meias Carcaças"), QStringLiteral("%1, %2").arg(line, date),
                                     QStringLiteral("R10"), QStringLiteral("phreport")};
        const report::Document doc = report.generate([&](int page, int pass) {
            if (!s.progress) return;
            out << "\r" << date << ": página " << page << (pass == 2 ? " (segunda passagem)" : "") << "   ";
            out.flush();
        });
        if (s.progress) out << "\r" << QString(60, u' ') << "\r";
        const QString base = QDir(o.out).filePath(QStringLiteral("R10-%1-%2").arg(qint64(parameters.line)).arg(day.toString(Qt::ISODate)));
        // The spreadsheets are made from what the pages printed before any file of the day is written.
        const ph_register::PrintedRegister &printed = report.logic().printed();
        QList<QPair<QString, QByteArray>> spreadsheets;
        if (o.formats.contains(QLatin1String("xlsx"))) spreadsheets.append({base + QStringLiteral(".xlsx"), ph_register::registerXlsx(printed)});
        if (o.formats.contains(QLatin1String("csv"))) spreadsheets.append({base + QStringLiteral(".csv"), ph_register::registerCsv(printed)});
        if (o.formats.contains(QLatin1String("pdf"))) {
            const QString file = base + QStringLiteral(".pdf");
            report::writePdf(doc, file);
            out << file << ": " << doc.pages.size() << " pages, " << run.cds_RelatorioItem.snapshotRowCount() << " half carcasses, "
                << module.DBXConnection.counters().roundTrips() << " round trips\n";
        }
        for (const auto &[file, bytes] : std::as_const(spreadsheets)) {
            sheets::saveFile(file, bytes);
            out << file << ": " << printed.readings.size() << " half carcasses\n";
        }
        out.flush();
    }
    return 0;
}

