// The library's load and release in every order a host may use, each in a process of its own:
// with and without a QApplication of the host's, with and without LibExit, unloaded explicitly or
// left to the end of the process, released and loaded again; through a host in C++ and through a
// Python ctypes script; and through a console host without widgets, which gets the errors of the
// exports on its error output. Every run ends with exit code 0 and, in the sanitizer build, no
// report.
#include "HostFixture.h"

#include <QProcess>
#include <QtTest>

class TestBoundary : public QObject
{
    Q_OBJECT
    std::unique_ptr<HostFixture> host;
    QString settingsFile;
    QString wrongPasswordFile; // the same settings with a password the database refuses

    struct Outcome
    {
        QString out, err;
    };
    // Runs a host with the steps over a settings file; it must end normally with exit code 0 after
    // every step, with no sanitizer report.
    Outcome runHost(const QString &hostKind, const QString &settings, const QString &steps)
    {
        QProcess process;
        const bool python = hostKind.startsWith("python");
        process.setProcessEnvironment(environment(python));
        QStringList args{PHREGISTER_LIBRARY, settings};
        if (python) {
            process.setProgram(PHREG_PYTHON);
            args.prepend(PHREG_CTYPES_HOST);
        } else if (hostKind.contains("without widgets")) {
            process.setProgram(PHREG_CORE_HOST);
        } else {
            process.setProgram(PHREG_CPP_HOST);
            if (hostKind.contains("QApplication")) args << "--host-app";
        }
        process.setArguments(args + steps.split(' '));
        process.start();
        Outcome o;
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            o.err = "timed out";
        }
        o.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        o.err += QString::fromLocal8Bit(process.readAllStandardError());
        if (process.exitStatus() != QProcess::NormalExit) o.err.prepend("crashed: ");
        else if (process.exitCode() != 0) o.err.prepend(QString("exit code %1: ").arg(process.exitCode()));
        return o;
    }
    static bool ranWhole(const Outcome &o)
    {
        return o.out.contains("steps done") && !o.err.startsWith("crashed") && !o.err.startsWith("exit code")
            && !o.err.contains("Sanitizer") && !o.err.contains("runtime error");
    }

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
        wrongPasswordFile = host->folder() + "/wrong-password.txt";
        QFile wrong(wrongPasswordFile);
        QVERIFY(wrong.open(QIODevice::WriteOnly));
        wrong.write(QStringList{"SERVER NAME=" + host->file(), "USER NAME=" + host->credentials().user,
                                "PASSWORD=not-" + host->credentials().password}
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
        for (const char *kind : {"c++", "c++ with its own QApplication", "python ctypes", "c++ without widgets"})
            for (const QString &steps : orders) {
                // A host without widgets has no window to open: that order is below.
                if (QString(kind).contains("without widgets") && steps.contains("report")) continue;
                QTest::newRow(qPrintable(QString("%1: %2").arg(kind, steps))) << kind << steps;
            }
    }
    void orders()
    {
        QFETCH(QString, hostKind);
        QFETCH(QString, steps);
        const Outcome o = runHost(hostKind, settingsFile, steps);
        QVERIFY2(ranWhole(o), qPrintable(o.out + o.err));
        for (const char *report : {"phregister:", "message:"}) QVERIFY2(!o.err.contains(report), qPrintable(o.err));
    }

    // A host with a QCoreApplication and no widgets: each export that fails writes its message on the
    // host's error output and returns; the host goes on to its last step.
    void aHostWithoutWidgetsGetsErrorsOnItsErrorOutput_data()
    {
        QTest::addColumn<bool>("wrongPassword");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("messages");
        const QString noWindow = "phregister: A janela do relatório precisa de uma aplicação com interface gráfica";
        // SetEmpresa after the refused connect connects again, and is refused again.
        QTest::newRow("refused connect") << true << "load connect company exit unload"
                                         << QStringList{"phregister: ORA-01017: invalid username/password; logon denied",
                                                        "phregister: ORA-01017: invalid username/password; logon denied"};
        QTest::newRow("report window") << false << "load connect report-modeless exit unload" << QStringList{noWindow};
        QTest::newRow("report window, refused connect")
            << true << "load connect report-modeless exit" << QStringList{"phregister: ORA-01017", noWindow};
    }
    void aHostWithoutWidgetsGetsErrorsOnItsErrorOutput()
    {
        QFETCH(bool, wrongPassword);
        QFETCH(QString, steps);
        QFETCH(QStringList, messages);
        const Outcome o = runHost("c++ without widgets", wrongPassword ? wrongPasswordFile : settingsFile, steps);
        QVERIFY2(ranWhole(o), qPrintable(o.out + o.err));
        QStringList shown;
        for (const QString &line : o.err.split('\n'))
            if (line.startsWith("phregister:")) shown << line;
        QVERIFY2(shown.size() == messages.size(), qPrintable(o.err));
        for (int i = 0; i < messages.size(); ++i) QVERIFY2(shown[i].startsWith(messages[i]), qPrintable(o.err));
        QVERIFY(!o.err.contains(host->credentials().password));
    }
};

QTEST_GUILESS_MAIN(TestBoundary)
#include "tst_boundary.moc"
