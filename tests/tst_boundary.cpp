// The library's load and release in every order a host may use, each in a process of its own:
// with and without a QApplication of the host's, with and without LibExit, unloaded explicitly or
// left to the end of the process, released and loaded again; through a host in C++ and through a
// Python ctypes script. Every run ends with exit code 0 and, in the sanitizer build, no report.
#include "HostFixture.h"

#include <QProcess>
#include <QtTest>

class TestBoundary : public QObject
{
    Q_OBJECT
    std::unique_ptr<HostFixture> host;
    QString settingsFile;

    QProcessEnvironment environment(bool python) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("PHREGISTER_SETTINGS", host->folder() + "/no-settings.ini");
        env.insert("PHREGISTER_DRIVER", "embedded");
        env.insert("PHREGISTER_ROLE_PASSWORD", host->credentials().rolePassword);
#ifdef PHREG_SANITIZER_RUNTIME
        env.insert("LSAN_OPTIONS", "suppressions=" PHREG_LSAN_SUPPRESSIONS);
        if (python) {
            // The interpreter is not built with the sanitizers: their runtime is loaded first. Every
            // allocation of the library made from Python has the interpreter on its stack, so leaks
            // cannot be told from the interpreter's own; the C++ host checks leaks for the same orders.
            env.insert("LD_PRELOAD", PHREG_SANITIZER_RUNTIME);
            env.insert("ASAN_OPTIONS", "detect_leaks=0");
        }
#else
        Q_UNUSED(python);
#endif
        return env;
    }

private slots:
    void initTestCase()
    {
        host = std::make_unique<HostFixture>();
        settingsFile = host->folder() + "/settings.txt";
        QFile f(settingsFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringList{"SERVER NAME=" + host->file(), "USER NAME=" + host->credentials().user,
                            "PASSWORD=" + host->credentials().password, "DEFAULT COMPANY=1"}
                    .join("\r\n")
                    .toLocal8Bit());
    }

    void orders_data()
    {
        QTest::addColumn<QString>("hostKind");
        QTest::addColumn<QString>("steps");
        const QStringList orders{
            "load connect company exit unload",
            "load connect company exit",
            "load connect company unload",
            "load connect company",
            "load unload",
            "load connect exit unload load connect company exit unload",
            "load connect unload load connect exit unload",
            "load connect report-modeless exit",
            "load connect report-modeless exit unload",
        };
        for (const char *kind : {"c++", "c++ with its own QApplication", "python ctypes"})
            for (const QString &steps : orders) QTest::newRow(qPrintable(QString("%1: %2").arg(kind, steps))) << kind << steps;
    }
    void orders()
    {
        QFETCH(QString, hostKind);
        QFETCH(QString, steps);
        QProcess process;
        const bool python = hostKind.startsWith("python");
        process.setProcessEnvironment(environment(python));
        QStringList args{PHREGISTER_LIBRARY, settingsFile};
        if (python) {
            process.setProgram(PHREG_PYTHON);
            args.prepend(PHREG_CTYPES_HOST);
        } else {
            process.setProgram(PHREG_CPP_HOST);
            if (hostKind.contains("QApplication")) args << "--host-app";
        }
        process.setArguments(args + steps.split(' '));
        process.start();
        QVERIFY(process.waitForFinished(120000));
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(process.exitStatus() == QProcess::NormalExit, qPrintable("crashed: " + err));
        QVERIFY2(process.exitCode() == 0, qPrintable(QString("exit code %1: %2").arg(process.exitCode()).arg(err)));
        QVERIFY2(out.contains("steps done"), qPrintable(out + err));
        for (const char *report : {"Sanitizer", "runtime error", "phregister:", "message:"})
            QVERIFY2(!err.contains(report), qPrintable(err));
    }
};

QTEST_GUILESS_MAIN(TestBoundary)
#include "tst_boundary.moc"
