// Benchmark of a whole pH register preview on the big generated day's busiest line (about 15
// openings, 2,100 half carcasses), two passes: the run's data and the report's pages as the preview
// makes them, on a connection already open. Prints the round trips of the connection, the time to the run's data, the time until
// the first page is laid out and the time to the whole document; then the same with 1 ms added to every round trip, as a
// networked database would.
#include "HookedDriver.h"
#include "HostFixture.h"
#include "hostdb/SqliteDriver.h"
#include "reports/ph_register/RegisterReport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QThread>

namespace {

struct Figures
{
    qint64 roundTrips = 0;
    double dataMs = 0;
    double firstPageMs = 0;
    double documentMs = 0;
    int pages = 0;
};

Figures preview(HostFixture &host, int line, std::shared_ptr<db::Driver> driver, QTemporaryDir &folder)
{
    auto module = host.module(1, {}, std::move(driver));
    session::Global_Library = module.get();
    // Connected first, as the window is when the user asks for the report.
    module->DBXConnection.open();
    module->DBXConnection.resetCounters();
    Figures f;
    QElapsedTimer timer;
    timer.start();
    ph_register::ReportParameters p;
    p.line = line;
    p.date = host.day();
    p.signaturesLastPageOnly = true;
    ph_register::ReportRun run(folder.path());
    run.gather(p);
    f.dataMs = timer.nsecsElapsed() / 1e6;
    ph_register::RegisterReport report(run);
    const report::Document doc = report.generate([&](int page, int pass) {
        if (page == 2 && pass == 2) f.firstPageMs = timer.nsecsElapsed() / 1e6;
    });
    f.documentMs = timer.nsecsElapsed() / 1e6;
    f.roundTrips = module->DBXConnection.counters().roundTrips();
    f.pages = int(doc.pages.size());
    session::Global_Library = nullptr;
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    HostFixture host(hostdb::Size::Big);
    auto c = host.connection(1);
    const int line = scalarText(*c, "SELECT H.ID_LINHA_PRODUCAO, COUNT(*) FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H, "
                                    "NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I WHERE I.ID_HISTORICO_ABERTURA_CAMARA = H.ID_HISTORICO_ABERTURA_CAMARA "
                                    "GROUP BY H.ID_LINHA_PRODUCAO ORDER BY 2 DESC").toInt();
    QTemporaryDir folder;
    const auto print = [&](const char *what, const Figures &f) {
        out << what << ": " << f.roundTrips << " round trips, " << f.pages << " pages, data " << qRound(f.dataMs) << " ms, first page " << qRound(f.firstPageMs)
            << " ms, whole document " << qRound(f.documentMs) << " ms\n";
    };
    print("local", preview(host, line, std::make_shared<hostdb::SqliteDriver>(), folder));
    print("1 ms a round trip",
          preview(host, line, std::make_shared<HookedDriver>(std::make_shared<hostdb::SqliteDriver>(), [](const QString &) { QThread::usleep(1000); }), folder));
    return 0;
}
