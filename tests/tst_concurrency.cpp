// Four exporters at the same time on one host database file, each making twenty reports with other
// filters than its neighbours: every report is the one made alone, page by page, and no exporter
// meets a locked database.
#include "ExportRuns.h"

#include <QProcess>
#include <QtTest>

namespace {

// Twenty filter sets over both lines, every status, destinations, chambers, lots and signatures.
QList<QStringList> filterSets()
{
    QList<QStringList> sets;
    const QStringList statuses{"all", "conforming", "nonconforming"};
    for (int i = 0; i < 20; ++i) {
        // Line follows i % 2 and status follows i % 3. Since 2 and 3 share no factor, the twenty
        // sets cover all six line and status pairs.
        QStringList f{"--line", QString::number(1 + i % 2), "--status", statuses[i % 3]};
        if (i % 4 == 1) f << "--destinations" << "UE,CHI";
        if (i % 4 == 3) f << "--destinations" << "HIL";
        if (i % 5 == 2) f << "--chambers" << "101,102";
        if (i % 6 == 4) f << "--lots" << "1,2,3";
        if (i % 2) f << "--signature" << "sector";
        if (i % 3 == 0) f << "--signatures-last-page";
        if (i % 7 == 0) f << "--no-collection-dates";
        sets << f;
    }
    return sets;
}

// Holds one output folder's file names and the pages of each file, keyed by file name. Two runs
// agree only if both members compare equal as wholes.
struct Run
{
    QStringList files;
    QMap<QString, QStringList> pages;
};

// Hidden files are listed too, so a stray hidden file makes a run differ. QDir sorts names by
// default, so file lists compare in a fixed order whatever the file system returns.
Run readRun(const QString &folder)
{
    Run r;
    r.files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString &f : std::as_const(r.files)) r.pages[f] = pdfPages(QDir(folder).filePath(f));
    return r;
}

} // namespace

class TestConcurrency : public QObject
{
    Q_OBJECT
    std::unique_ptr<HostFixture> host;
    // Holds the alone/ and together/ output folders and the temporary files of every exporter
    // process; the folder is removed with the test object.
    QTemporaryDir work;

    // The command is "export", then the connection options, then a two-day window from the day
    // before the host's day to that day, the output folder, and the filters last.
    QStringList options(const QStringList &filters, const QString &out) const
    {
        return QStringList{"export"} + phreportConnection(*host)
             + QStringList{"--date", host->day().addDays(-1).toString("dd/MM/yyyy"), "--to", host->day().toString("dd/MM/yyyy"), "--out", out}
             + filters;
    }

private slots:
    // One host database serves every exporter in both phases, so only running at the same time
    // differs between them.
    void initTestCase() { host = std::make_unique<HostFixture>(); }

    // First every filter set runs alone, one after another, to get reference output. Then four
    // exporters run all sets at once, and each output must match its reference file by file and
    // page by page.
    void fourExportersAgreeWithSingleRuns()
    {
        const QList<QStringList> sets = filterSets();
        // The same environment goes to every process in both phases.
        const QProcessEnvironment env = phreportEnvironment(*host, work.path());
        QList<Run> alone;
        int written = 0;
        for (int i = 0; i < sets.size(); ++i) {
            // Folder i holds set i's reference, so alone[set] lines up with the set index used
            // later.
            const QString out = work.filePath(QString("alone/%1").arg(i));
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(PHREPORT, options(sets[i], out));
            // waitForFinished returns false after two minutes, or if the process never started.
            QVERIFY(p.waitForFinished(120000));
            QVERIFY2(p.exitCode() == 0, qPrintable(p.readAllStandardError()));
            alone << readRun(out);
            // Counts files over all twenty runs; the check below asks for at least one per set on
            // average.
            written += int(alone.last().files.size());
        }
        QVERIFY2(written >= 20, qPrintable(QString::number(written))); // most filter sets find something

        // Each exporter goes through all the filter sets, starting at its own place in the list.
        constexpr int exporters = 4;
        // Holds every process started, so each one lives at least until the test returns.
        QList<std::shared_ptr<QProcess>> running;
        // done[e] counts exporter e's finished runs. The exporter is through when it reaches
        // sets.size().
        QList<int> done(exporters, 0);
        QStringList failures;
        QEventLoop loop;
        // Starts exporter e's next run; that run's finished handler calls next(e) again. Each
        // exporter has at most one process at a time, so at most four run together. The call that
        // finds every counter full quits the loop.
        std::function<void(int)> next = [&](int e) {
            if (done[e] == sets.size()) {
                if (std::all_of(done.cbegin(), done.cend(), [&](int d) { return d == sets.size(); })) loop.quit();
                return;
            }
            // Exporters start 5 sets apart: 0, 5, 10 and 15. For example, exporter 1 on its
            // seventeenth run (done 16) takes (16 + 5) % 20 = 1, and each exporter still visits
            // all twenty sets once.
            const int set = (done[e] + e * 5) % int(sets.size());
            auto p = std::make_shared<QProcess>();
            p->setProcessEnvironment(env);
            running << p;
            // A run fails on a crash, a non-zero exit, or any mention of "locked" in its error
            // output in any letter case. That last check catches lock trouble even when the
            // exporter exits with 0.
            connect(p.get(), &QProcess::finished, &loop, [&, p, e, set](int code, QProcess::ExitStatus status) {
                const QString err = QString::fromLocal8Bit(p->readAllStandardError());
                if (status != QProcess::NormalExit || code != 0 || err.contains("locked", Qt::CaseInsensitive))
                    failures << QString("exporter %1, filters %2: exit %3: %4").arg(e).arg(set).arg(code).arg(err);
                ++done[e];
                next(e);
            });
            // Each exporter and set writes to its own folder, so no two processes share an output
            // folder.
            p->start(PHREPORT, options(sets[set], work.filePath(QString("together/%1/%2").arg(e).arg(set))));
        };
        // Starts only the first run of each exporter; the finished handlers start every later run.
        for (int e = 0; e < exporters; ++e) next(e);
        // Ten-minute cap. If it fires, the loop quits with some counter short, and the QCOMPARE on
        // done below reports it.
        QTimer::singleShot(600000, &loop, &QEventLoop::quit);
        loop.exec();
        // Checked before the file comparison, so an exporter's own error message is shown instead
        // of a missing file.
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        for (int e = 0; e < exporters; ++e) {
            QCOMPARE(done[e], int(sets.size()));
            for (int set = 0; set < sets.size(); ++set) {
                const Run together = readRun(work.filePath(QString("together/%1/%2").arg(e).arg(set)));
                // The same file names first, then the same pages for each file.
                QCOMPARE(together.files, alone[set].files);
                QVERIFY2(together.pages == alone[set].pages, qPrintable(QString("exporter %1, filters %2").arg(e).arg(set)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestConcurrency)
#include "tst_concurrency.moc"
