// Exports the register of a line for a range of days, one PDF file a day, through whatever driver
// it is given: the command wires the installation's driver, the tests one that fails on purpose.
// Each file written goes into the folder's manifest at once.
#include "DayExport.h"

#include "DayRegister.h"
#include "Manifest.h"
#include "db/Error.h"
#include "db/Value.h"
#include "files/WholeFile.h"
#include "reports/ph_register/ProductionLines.h"

#include <QCoreApplication>
#include <QDir>

int exportDays(const ExportOptions &o, const ExportSession &s, QTextStream &out, QTextStream &err)
{
    RegisterMaker maker(s, o.server, o.user, qEnvironmentVariable(o.passwordVariable.toLocal8Bit().constData()));
    maker.setCompany(o.company);
    QString line;
    qint64 company = 0;
    ph_register::ReportParameters parameters = o.parameters;
    if (!maker.findLine(parameters.line, &line, &company)) {
        err << "phreport: a linha " << parameters.line << " não existe ou não está disponível para o usuário " << o.user << ".\n";
        return 2;
    }
    parameters.printEmissionDate = ph_register::printsEmissionDate(company);
    if (!QDir().mkpath(o.out)) throw db::Error(QStringLiteral("A pasta %1 não pôde ser criada.").arg(o.out));
    Manifest manifest = Manifest::load(o.out);

    // With a filter, a day without rows may well have openings: none of its half carcasses matched.
    const bool filtered = parameters.situacao != 2 || !ph_register::filledLines(parameters.destinations).isEmpty()
                       || !ph_register::filledLines(parameters.lots).isEmpty() || !ph_register::filledLines(parameters.chambers).isEmpty();
    for (QDate day = parameters.date; day <= o.to; day = day.addDays(1)) {
        parameters.date = day;
        const QString date = day.toString(db::shortDateFormat());
        maker.module().DBXConnection.resetCounters();
        const auto made = maker.make(parameters, [&](int page, int pass) {
            if (!s.progress) return;
            out << "\r" << date << ": página " << page << (pass == 2 ? " (segunda passagem)" : "") << "   ";
            out.flush();
        });
        if (s.progress) out << "\r" << QString(60, u' ') << "\r";
        if (!made) {
            out << date << ": " << (filtered ? QStringLiteral("nenhuma meia carcaça da linha %1 atende aos filtros")
                                             : QStringLiteral("nenhuma abertura de câmara na linha %1")).arg(line)
                << "; nenhum arquivo gravado\n";
            out.flush();
            continue;
        }
        const QString name = ph_register::registerFileName(parameters);
        const QString file = QDir(o.out).filePath(name);
        files::WholeFile pdf(file);
        if (!pdf.open() || pdf.device().write(made->pdf) != made->pdf.size() || !pdf.commit())
            throw db::Error(QStringLiteral("O arquivo PDF %1 não pôde ser gravado: %2").arg(file, pdf.errorString()));
        manifest.set({name, sha256(made->pdf), parameters, o.company, made->pages, made->halfCarcasses, made->grandTotal, o.server, o.user,
                      QCoreApplication::applicationName(), QCoreApplication::applicationVersion()});
        manifest.save(o.out);
        out << file << ": " << made->pages << " pages, " << made->halfCarcasses << " half carcasses, "
            << maker.module().DBXConnection.counters().roundTrips() << " round trips\n";
        out.flush();
    }
    return 0;
}
