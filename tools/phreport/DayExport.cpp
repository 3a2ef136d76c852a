// Exports the register of one line, or of every line of the company, for a range of days: the files
// of each day that has chamber openings, through whatever driver it is given (the command wires the
// installation's driver, the tests one that fails on purpose). Each file written goes into the
// folder's manifest at once.
#include "DayExport.h"

#include "DayRegister.h"
#include "Manifest.h"
#include "db/Error.h"
#include "db/Value.h"
#include "files/WholeFile.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// The lines to export: the one asked for, or every line of the company (all the user may report on
// when no company is given). Empty when the line asked for is not one the user may report on.
QList<LineChoice> linesToExport(RegisterMaker &maker, const ExportOptions &o)
{
    QList<LineChoice> out;
    for (const LineChoice &line : maker.lines())
        if (o.allLines ? o.company.isEmpty() || line.company == o.company.toLongLong() : line.id == o.parameters.line) out.append(line);
    return out;
}

} // namespace

int exportDays(const ExportOptions &o, const ExportSession &s, QTextStream &out, QTextStream &err)
{
    RegisterMaker maker(s, o.server, o.user, qEnvironmentVariable(o.passwordVariable.toLocal8Bit().constData()));
    maker.setCompany(o.company);
    const QList<LineChoice> lines = linesToExport(maker, o);
    if (lines.isEmpty()) {
        if (o.allLines) err << "phreport: nenhuma linha de produção da empresa " << o.company << " está disponível para o usuário " << o.user << ".\n";
        else err << "phreport: a linha " << o.parameters.line << " não existe ou não está disponível para o usuário " << o.user << ".\n";
        return 2;
    }
    if (!QDir().mkpath(o.out)) throw db::Error(QStringLiteral("A pasta %1 não pôde ser criada.").arg(o.out));
    Manifest::load(o.out); // a manifest that cannot be read stops the run before any file is written

    ph_register::ReportParameters parameters = o.parameters;
    // With a filter, a day without rows may well have openings: none of its half carcasses matched.
    const bool filtered = parameters.situacao != 2 || !ph_register::filledLines(parameters.destinations).isEmpty()
                       || !ph_register::filledLines(parameters.lots).isEmpty() || !ph_register::filledLines(parameters.chambers).isEmpty();
    const qint64 days = o.parameters.date.daysTo(o.to) + 1;
    for (qint64 n = 0; n < days; ++n) {
        parameters.date = o.parameters.date.addDays(n);
        const QString date = parameters.date.toString(db::shortDateFormat());
        for (const LineChoice &line : lines) {
            parameters.line = line.id;
            parameters.printEmissionDate = line.printsEmissionDate;
            maker.module().DBXConnection.resetCounters();
            // On a terminal, where the run is: the day of the range, the line, the page being made.
            const auto made = maker.make(parameters, [&](int page, int pass) {
                if (!s.progress) return;
                out << "\r" << date << " (dia " << n + 1 << " de " << days << "), linha " << qint64(line.id) << ": página " << page
                    << (pass == 2 ? " (segunda passagem)" : "") << "   ";
                out.flush();
            });
            if (s.progress) out << "\r" << QString(79, u' ') << "\r";
            if (!made) {
                out << date << ": " << (filtered ? QStringLiteral("nenhuma meia carcaça da linha %1 atende aos filtros")
                                                 : QStringLiteral("nenhuma abertura de câmara na linha %1")).arg(line.description)
                    << "; nenhum arquivo gravado\n";
                out.flush();
                continue;
            }
            const qint64 roundTrips = maker.module().DBXConnection.counters().roundTrips();
            // Every file of the day is made before the first is written.
            QList<std::pair<QString, QByteArray>> files;
            for (const QString &format : o.formats) files.append({ph_register::registerFileName(parameters, format), made->file(format)});
            for (const auto &[name, bytes] : files) {
                const QString file = QDir(o.out).filePath(name);
                files::writeWholeFile(file, bytes);
                Manifest::record(o.out, {name, sha256(bytes), parameters, o.company, made->pages, made->halfCarcasses, made->grandTotal, o.server,
                              o.user, QCoreApplication::applicationName(), QCoreApplication::applicationVersion()});
                out << file << ": ";
                if (name.endsWith(QLatin1String(".pdf"))) out << made->pages << " páginas, ";
                out << made->halfCarcasses << " meias carcaças";
                if (name.endsWith(QLatin1String(".pdf"))) out << ", " << roundTrips << " idas ao banco de dados";
                out << "\n";
            }
            out.flush();
        }
    }
    return 0;
}
