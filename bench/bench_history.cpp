// Benchmark of one plant day's register on a plant's history: the big day's busiest line (about 15
// openings, 2,100 half carcasses) exported from files that hold 1, 30 and 365 consecutive big days
// ending on that day. Prints each file's size and the time it took to create; then, in rounds that
// run the files one after the other (in turns forwards and backwards, so that a drifting machine
// weighs on none), the register on a connection just opened (the run's data, its pages and the PDF
// file) with its round trips, and the whole `phreport export` process; every time (wall clock and
// processor time, which a busy machine disturbs less), each longer file's ratio to the one-day file
// in the same round, and their medians.
//   bench_history [ROUNDS]     (5 by default)
#include "ExportRuns.h"
#include "report/PdfWriter.h"
#include "reports/ph_register/RegisterReport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTextStream>
#include <algorithm>
#include <array>
#include <ctime>
#include <sys/resource.h>

namespace {

const int kDays[] = {1, 30, 365};

// A time in milliseconds: on the wall clock and in processor time (user and system, all threads).
struct Time
{
    double wall = 0;
    double cpu = 0;
};

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The processor time of the children this process has waited for.
double childrenCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

struct Register
{
    Time time;
    qint64 roundTrips = 0;
    int pages = 0;
    int halves = 0;
};

// The day's register of the line on a connection opened first, as the window has it when the user
// asks for the report.
Register exportRegister(const HostFixture &host, int line, const QString &folder)
{
    auto module = host.module(1);
    session::Global_Library = module.get();
    const auto released = qScopeGuard([] { session::Global_Library = nullptr; });
    module->DBXConnection.open();
    module->DBXConnection.resetCounters();
    QElapsedTimer timer;
    timer.start();
    const double cpu = processCpuMs();
    ph_register::ReportParameters p;
    p.line = line;
    p.date = host.day();
    p.printEmissionDate = true;
    ph_register::ReportRun run(folder);
    run.gather(p);
    ph_register::RegisterReport report(run);
    const report::Document doc = report.generate();
    report::writePdf(doc, QDir(folder).filePath("register.pdf"));
    return {{timer.nsecsElapsed() / 1e6, processCpuMs() - cpu}, module->DBXConnection.counters().roundTrips(),
            int(doc.pages.size()), int(run.cds_RelatorioItem.snapshotRowCount())};
}

// The whole export command on the file, from its start to its end.
Time exportProcess(const HostFixture &host, int line, const QString &folder)
{
    QElapsedTimer timer;
    timer.start();
    const double cpu = childrenCpuMs();
    const Outcome o = runProgram(PHREPORT,
                                 QStringList{"export"} + phreportConnection(host)
                                     + QStringList{"--line", QString::number(line), "--date", host.day().toString("dd/MM/yyyy"),
                                                   "--out", QDir(folder).filePath("pdf")},
                                 phreportEnvironment(host, folder), folder);
    const Time time{timer.nsecsElapsed() / 1e6, childrenCpuMs() - cpu};
    if (o.exitCode != 0) qFatal("phreport failed: %s", qPrintable(o.err));
    return time;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

} // namespace

int main(int argc, char **argv)
{
    // No window: Qt draws offscreen unless told otherwise, as phreport does.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    const QDate day(2026, 12, 15);

    out << "Files of consecutive big days ending " << day.toString("dd/MM/yyyy") << ":\n";
    std::vector<std::unique_ptr<HostFixture>> files;
    for (int days : kDays) {
        QElapsedTimer timer;
        timer.start();
        files.push_back(std::make_unique<HostFixture>(hostdb::Size::Big, day, days));
        out << QString("  %1 day(s): %2 MB, created in %3 s\n")
                   .arg(days, 3)
                   .arg(QFileInfo(files.back()->file()).size() / 1e6, 0, 'f', 1)
                   .arg(timer.nsecsElapsed() / 1e9, 0, 'f', 1);
        out.flush();
    }
    int line = 0;
    {
        auto c = files.front()->connection(1);
        line = scalarText(*c, "SELECT H.ID_LINHA_PRODUCAO, COUNT(*) FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H, "
                              "NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I WHERE I.ID_HISTORICO_ABERTURA_CAMARA = H.ID_HISTORICO_ABERTURA_CAMARA "
                              "GROUP BY H.ID_LINHA_PRODUCAO ORDER BY 2 DESC").toInt();
    }

    // Times and ratios to the one-day file, per file: the register's and the whole process's, each on
    // the wall clock and in processor time.
    const int n = int(std::size(kDays));
    enum { RegisterWall, RegisterCpu, ProcessWall, ProcessCpu, Kinds };
    std::vector<std::array<QList<double>, Kinds>> times(n), ratios(n);
    const auto figure = [](double ms, double ratio, bool first) {
        return first ? QString("%1").arg(qRound(ms)) : QString("%1 x%2").arg(qRound(ms)).arg(ratio, 0, 'f', 2);
    };
    out << "Register on an open connection (data, pages, PDF) and the whole phreport export, wall / processor ms:\n";
    for (int r = 0; r < rounds; ++r) {
        std::vector<Register> reg(n);
        std::vector<Time> process(n);
        for (int k = 0; k < n; ++k) {
            const int i = r % 2 ? n - 1 - k : k;
            QTemporaryDir folder;
            reg[i] = exportRegister(*files[i], line, folder.path());
            process[i] = exportProcess(*files[i], line, folder.path());
        }
        out << QString("  round %1").arg(r + 1);
        if (r == 0) out << QString(" (line %1: %2 half carcasses, %3 pages)").arg(line).arg(reg[0].halves).arg(reg[0].pages);
        out << '\n';
        for (int i = 0; i < n; ++i) {
            const double values[Kinds] = {reg[i].time.wall, reg[i].time.cpu, process[i].wall, process[i].cpu};
            const double firsts[Kinds] = {reg[0].time.wall, reg[0].time.cpu, process[0].wall, process[0].cpu};
            QStringList shown;
            for (int kind = 0; kind < Kinds; ++kind) {
                times[i][kind] << values[kind];
                ratios[i][kind] << values[kind] / firsts[kind];
                shown << figure(values[kind], values[kind] / firsts[kind], i == 0);
            }
            out << QString("    %1 day(s): register %2 / %3 (%4 round trips), phreport %5 / %6")
                       .arg(kDays[i], 3).arg(shown[0], shown[1]).arg(reg[i].roundTrips).arg(shown[2], shown[3]);
            if (reg[i].roundTrips != reg[0].roundTrips || reg[i].pages != reg[0].pages || reg[i].halves != reg[0].halves)
                out << " NOT THE SAME REGISTER AS THE ONE-DAY FILE'S";
            out << '\n';
        }
        out.flush();
    }
    out << "Medians:\n";
    for (int i = 0; i < n; ++i) {
        QStringList shown;
        for (int kind = 0; kind < Kinds; ++kind) shown << figure(median(times[i][kind]), median(ratios[i][kind]), i == 0);
        out << QString("    %1 day(s): register %2 / %3, phreport %4 / %5\n").arg(kDays[i], 3).arg(shown[0], shown[1], shown[2], shown[3]);
    }
    return 0;
}
