// The library through its exports, loaded by file name as a host loads it: connect, switch company
// and release with no window ever opened; errors become message boxes and the export returns.
#include "HostFixture.h"
#include "hostdb/HostDatabase.h"
#include "library/Exports.h"

#include <QApplication>
#include <QLibrary>
#include <QMessageBox>
#include <QProcess>
#include <QToolButton>
#include <QTimer>
#include <QtTest>


// Loads the library by its file name, resolves its four exports and drives them the way a host
// does. Each test slot gets a freshly loaded library from init, and cleanup releases it with
// LibExit and then unload. The answering helper polls every 10 ms for an active modal message box,
// records its text and accepts it, so an export that reports an error returns instead of blocking
// and the test can compare what was shown. initTestCase sets environment variables before any
// load: an absent settings file, the embedded driver and the fixture's role password. openModal
// shifts the fixture database's clock and restores it, so the modal window's clock check can be
// tested against the local clock.
class TestExports : public QObject
{
    Q_OBJECT
    std::unique_ptr<HostFixture> host;
    // The path comes from the PHREGISTER_LIBRARY macro, and onlyTheseExports hands the same path
    // to nm.
    QLibrary library{PHREGISTER_LIBRARY};
    // These four pointers are usable only between loadLibrary and the next unload; after a reload
    // they must be resolved again, which loadLibrary does.
    DBSyncXEProc dbSync = nullptr;
    SetEmpresaProc setEmpresa = nullptr;
    LibExitProc libExit = nullptr;
    Ex_F_RMapaRegistroPHV6Proc openReport = nullptr;

    // Builds the text DBSyncXE reads: four KEY=value lines joined by lineEnd, with no trailing
    // line end, in the local 8-bit encoding. For example, server "a.db", user "u", password "p"
    // and the default line end give "SERVER NAME=a.db\r\nUSER NAME=u\r\nPASSWORD=p\r\nDEFAULT
    // COMPANY=1".
    QByteArray settings(const QString &server, const QString &password, const QString &lineEnd = "\r\n") const
    {
        return QStringList{"SERVER NAME=" + server, "USER NAME=" + host->credentials().user, "PASSWORD=" + password,
                           "DEFAULT COMPANY=1"}
            .join(lineEnd)
            .toLocal8Bit();
    }
    // These settings connect: the fixture's own database file and its real password.
    QByteArray goodSettings() const { return settings(host->file(), host->credentials().password); }

    // Runs an export, answering every message box it shows; returns their texts.
    QStringList answering(const std::function<void()> &call)
    {
        QStringList texts;
        QTimer timer;
        // The timer fires on this thread inside whatever event loop the export runs, such as a
        // message box's exec. Accepting the box ends that loop, so the export can go on and
        // return.
        connect(&timer, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->accept();
            }
        });
        // The timer is destroyed when this function returns, so only boxes shown while call() runs
        // are answered.
        timer.start(10);
        call();
        return texts;
    }

    void loadLibrary()
    {
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        // resolve looks symbols up by their plain names, so the exports must carry unmangled
        // names; onlyTheseExports checks the same names.
        dbSync = reinterpret_cast<DBSyncXEProc>(library.resolve("DBSyncXE"));
        setEmpresa = reinterpret_cast<SetEmpresaProc>(library.resolve("SetEmpresa"));
        libExit = reinterpret_cast<LibExitProc>(library.resolve("LibExit"));
        openReport = reinterpret_cast<Ex_F_RMapaRegistroPHV6Proc>(library.resolve("Ex_F_RMapaRegistroPHV6"));
        QVERIFY(dbSync && setEmpresa && libExit && openReport);
    }

    // Every visible top-level widget counts here, message boxes included, not only report windows.
    bool anyWindowShown() const
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible()) return true;
        return false;
    }

    // Matches by object name whether the window is visible or not, so a hidden window that still
    // exists is counted too.
    QList<QWidget *> reportWindows() const
    {
        QList<QWidget *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "F_RMapaRegistroPHV6") out << w;
        return out;
    }

    // Connects, moves the server's clock and calls the export modally; the window, when it shows,
    // is closed with Sair. Returns whether it showed, and the messages shown. The clocks are
    // compared in whole seconds, the server's read first: only a call that began and ended in one
    // second of the local clock read both in that second, so a call that crossed into the next is
    // made again.
    QStringList openModal(qint64 clockOffsetSeconds, bool *shownWindow)
    {
        // The offset is written through a separate HostDatabase on the fixture file before
        // DBSyncXE connects. The scope guard sets it back to 0 when the function returns.
        hostdb::HostDatabase(host->file()).setClockOffsetSeconds(clockOffsetSeconds);
        const auto restored = qScopeGuard([&] { hostdb::HostDatabase(host->file()).setClockOffsetSeconds(0); });
        const QByteArray text = goodSettings();
        // Connects first so that openReport finds a session.
        dbSync(0, 0, text.constData());
        QTimer closer;
        // Reacts only to a modal window named F_RMapaRegistroPHV6; message boxes are left to the
        // answering timer, which runs beside this one.
        connect(&closer, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != "F_RMapaRegistroPHV6") return;
            *shownWindow = true;
            // Clicking B_Sair ends the window's modal loop, so openReport returns.
            modal->findChild<QToolButton *>("B_Sair")->click();
        });
        closer.start(10);
        // Example: a call that starts at second 100.9 and ends at 101.1 reads began = 100 and then
        // 101, so it is made again with shownWindow reset. The function gives up after 50 such
        // calls.
        for (int call = 0; call < 50; ++call) {
            *shownWindow = false;
            const qint64 began = QDateTime::currentSecsSinceEpoch();
            // The second argument, 0x0101, has low byte 1, which asks for a modal window (see the
            // 0x7f00 call in modelessWindowsIgnoreTheClock).
            const QStringList texts = answering([&] { openReport(7, 0x0101); });
            if (QDateTime::currentSecsSinceEpoch() == began) return texts;
        }
        // qFatal ends the process, so the function never reaches its closing brace without
        // returning.
        qFatal("50 calls in a row crossed into another second");
    }

private slots:
    void initTestCase()
    {
        host = std::make_unique<HostFixture>();
        // These variables are set before init loads the library, so every load sees them. Nothing
        // in this file creates no-settings.ini. aWrongRolePasswordStopsTheConnect changes the role
        // password only around a single load.
        qputenv("PHREGISTER_SETTINGS", QFile::encodeName(host->folder() + "/no-settings.ini"));
        qputenv("PHREGISTER_DRIVER", "embedded");
        qputenv("PHREGISTER_ROLE_PASSWORD", host->credentials().rolePassword.toUtf8());
    }
    void init() { loadLibrary(); }
    void cleanup()
    {
        // In modelessWindowsIgnoreTheClock this is a second LibExit on the same load.
        libExit();
        QVERIFY(library.unload());
    }

    void onlyTheseExports()
    {
        QProcess nm;
        // nm prints the defined dynamic symbols one per line. After sorting they must equal
        // exactly these four names, so any further export fails the test.
        nm.start("nm", {"-D", "--defined-only", "--format=just-symbols", PHREGISTER_LIBRARY});
        QVERIFY(nm.waitForFinished(30000));
        QStringList symbols = QString::fromLocal8Bit(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        symbols.sort();
        QCOMPARE(symbols, QStringList({"DBSyncXE", "Ex_F_RMapaRegistroPHV6", "LibExit", "SetEmpresa"}));
    }

    void connectSwitchCompanyAndRelease_data()
    {
        QTest::addColumn<QString>("lineEnd");
        // The settings text must be read the same whatever line end it uses.
        QTest::newRow("CR LF") << "\r\n";
        QTest::newRow("LF") << "\n";
        QTest::newRow("CR") << "\r";
    }
    void connectSwitchCompanyAndRelease()
    {
        QFETCH(QString, lineEnd);
        const QByteArray text = settings(host->file(), host->credentials().password, lineEnd);
        // An empty list means no message box appeared; the first two arguments are arbitrary here.
        QCOMPARE(answering([&] { dbSync(7, 9, text.constData()); }), QStringList());
        QCOMPARE(answering([&] { setEmpresa(2); }), QStringList());
        QCOMPARE(answering([&] { libExit(); }), QStringList());
        QVERIFY(!anyWindowShown());
    }

    void errorsBecomeMessages_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("code");
        // "host" maps to the fixture file, "missing" to an absent file in its folder, and "" to no
        // server name. Each row uses a distinct password so that the check that the message leaves
        // it out means something.
        QTest::newRow("wrong password") << "host" << "wrong-4711" << "ORA-01017";
        QTest::newRow("no such database") << "missing" << "wrong-4712" << "ORA-12154";
        QTest::newRow("no database named") << "" << "wrong-4713" << "ORA-12162";
    }
    void errorsBecomeMessages()
    {
        QFETCH(QString, server);
        QFETCH(QString, password);
        QFETCH(QString, code);
        // For example, "missing" becomes folder + "/missing", and "" stays an empty QString.
        const QString file = server == "host" ? host->file() : server.isEmpty() ? QString() : host->folder() + "/" + server;
        const QByteArray text = settings(file, password);
        const QStringList shown = answering([&] { dbSync(0, 0, text.constData()); });
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(code), qPrintable(shown[0]));
        QVERIFY(!shown[0].contains(password));
        // The new settings stay stored: the next statement tries them again.
        QCOMPARE(answering([&] { setEmpresa(1); }).size(), 1);
    }

    void theServerClockDecidesAModalWindow_data()
    {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<bool>("shows");
        // These rows bound the limit at exactly 3 hours either way: at 3 h the window shows, one
        // second more gives the message instead.
        QTest::newRow("3 h ahead") << qint64(3 * 3600) << true;
        QTest::newRow("3 h behind") << qint64(-3 * 3600) << true;
        QTest::newRow("3 h 1 s ahead") << qint64(3 * 3600 + 1) << false;
        QTest::newRow("3 h 1 s behind") << qint64(-3 * 3600 - 1) << false;
    }
    void theServerClockDecidesAModalWindow()
    {
        QFETCH(qint64, offset);
        QFETCH(bool, shows);
        bool shownWindow = false;
        const QStringList texts = openModal(offset, &shownWindow);
        QCOMPARE(shownWindow, shows);
        QCOMPARE(texts, shows ? QStringList() : QStringList{"Data/hora do servidor é muito diferente do computador local."});
        QVERIFY(reportWindows().isEmpty()); // a modal call leaves no window behind
    }

    void modelessWindowsIgnoreTheClock()
    {
        // Ten hours off would refuse a modal call, but neither call below is modal.
        hostdb::HostDatabase(host->file()).setClockOffsetSeconds(10 * 3600);
        const QByteArray text = goodSettings();
        QCOMPARE(answering([&] {
                     dbSync(0, 0, text.constData());
                     openReport(0, 0);
                     // 0x7f00 has low byte 0, so this call is modeless too.
                     openReport(0, 0x7f00); // only the low byte says modal
                 }),
                 QStringList());
        // There is no scope guard here, so the offset is set back by hand.
        hostdb::HostDatabase(host->file()).setClockOffsetSeconds(0);
        const QList<QWidget *> windows = reportWindows();
        // Each modeless call opens a window of its own, so the two calls leave two windows.
        QCOMPARE(windows.size(), 2);
        for (QWidget *w : windows) {
            QVERIFY(w->isVisible());
            QVERIFY(!w->isModal());
        }
        // LibExit leaves them (they are not the library's to close); the host closes its own.
        libExit();
        QCOMPARE(reportWindows().size(), 2);
        // Deleting the two windows keeps them from surviving into later tests, where reportWindows
        // would find them.
        qDeleteAll(windows);
    }

    void aClockThatCannotBeReadLeavesNoWindow()
    {
        const QByteArray text = settings(host->folder() + "/missing", "x");
        const QStringList texts = answering([&] {
            dbSync(0, 0, text.constData());
            openReport(0, 1);
        });
        // The first box comes from DBSyncXE failing to connect. The second comes from openReport,
        // which tries the stored settings again when it reads the server clock.
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts[1].startsWith("ORA-12154"), qPrintable(texts[1]));
        QVERIFY(reportWindows().isEmpty());
    }

    void setEmpresaBeforeDBSyncXEFails()
    {
        // Only init has run, and the settings file does not exist, so no server name is stored;
        // the result matches the empty-server row.
        const QStringList shown = answering([&] { setEmpresa(1); });
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith("ORA-12162"), qPrintable(shown[0]));
    }

    void aWrongRolePasswordStopsTheConnect()
    {
        libExit();
        QVERIFY(library.unload());
        // The wrong value is in place only during loadLibrary and is restored before DBSyncXE
        // runs. The failure therefore shows that the role password is taken at load.
        qputenv("PHREGISTER_ROLE_PASSWORD", "not-the-role-password");
        loadLibrary();
        qputenv("PHREGISTER_ROLE_PASSWORD", host->credentials().rolePassword.toUtf8());
        const QByteArray text = goodSettings();
        const QStringList shown = answering([&] { dbSync(0, 0, text.constData()); });
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith("ORA-01979"), qPrintable(shown[0]));
        QVERIFY(!shown[0].contains("not-the-role-password"));
    }

    void aReleasedLibraryLoadsAgain()
    {
        const QByteArray text = goodSettings();
        QCOMPARE(answering([&] { dbSync(0, 0, text.constData()); }), QStringList());
        libExit();
        // After LibExit the module is gone: an export that needs it says so.
        const QStringList shown = answering([&] { setEmpresa(1); });
        QCOMPARE(shown.size(), 1);
        // After LibExit the module is released, and the same loaded library reports that instead
        // of connecting.
        QVERIFY(shown[0].contains("não foi inicializada"));
        // Unloading and loading again must give a library that connects as on the first load.
        QVERIFY(library.unload());
        loadLibrary();
        QCOMPARE(answering([&] { dbSync(0, 0, text.constData()); }), QStringList());
    }
};

QTEST_MAIN(TestExports)
#include "tst_exports.moc"
