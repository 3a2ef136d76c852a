// The session module on a real host database file: the set-up after every connect and its failures,
// the company switch, and the shared routines (server clock, logo, IN-list staging).
#include "HostFixture.h"
#include "db/DataSet.h"
#include "db/Error.h"
#include "db/Query.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/SqliteDriver.h"
#include "session/InstallationSettings.h"
#include "session/LogoDecoding.h"
#include "session/SharedRoutines.h"
#include "session/TGlobal_Library.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace session;

// Each test gets a new module on the same host file, so whatever a test changes in the file
// (passwords, staged rows, logos) it must undo itself.
class TestSession : public QObject
{
    Q_OBJECT
    std::unique_ptr<HostFixture> host;
    std::unique_ptr<TGlobal_Library> module;

    // Queries through the module's connection. If it was closed, the query reconnects, and the
    // set-up runs again, as the reconnect tests show.
    QString scalar(const QString &sql) { return scalarText(module->DBXConnection, sql); }
    QString company() { return scalar("SELECT NIVRA.PKG_NIVRA.GET_EMPRESA FROM DUAL"); }

private slots:
    // One host file serves all tests.
    void initTestCase() { host = std::make_unique<HostFixture>(); }

    // A fresh module per test, so a closed connection or changed password does not carry over. The
    // global is set before any of the routines called without a module run.
    void init()
    {
        module = host->module();
        Global_Library = module.get();
    }
    // The global is cleared before the module is destroyed, so it never points at a freed one. The
    // default locale returns to C, because defaultCompanyText changes it.
    void cleanup()
    {
        Global_Library = nullptr;
        module.reset();
        QLocale::setDefault(QLocale::c());
    }

    // How the DEFAULT COMPANY text turns into the company set after connecting, under a given
    // default locale.
    void defaultCompanyText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("expected");
        // Plain numbers pass with the surrounding blanks trimmed and leading zeros dropped.
        QTest::newRow("a number") << "C" << "2" << true << "2";
        QTest::newRow("blanks around it") << "C" << " 3 " << true << "3";
        QTest::newRow("leading zeros") << "pt_BR" << "007" << true << "7";
        QTest::newRow("missing") << "C" << "" << false << "0";
        QTest::newRow("empty") << "C" << "" << true << "0";
        QTest::newRow("not a number") << "C" << "Frigorífico" << true << "0";
        // A text that is not a whole number gives 0, whatever the locale would read in it.
        QTest::newRow("fraction, locale's separator") << "pt_BR" << "2,5" << true << "0";
        QTest::newRow("fraction, other separator") << "pt_BR" << "2.5" << true << "0";
        QTest::newRow("fraction, C locale") << "C" << "2.5" << true << "0";
        QTest::newRow("group separator, C locale") << "C" << "1,000" << true << "0";
        QTest::newRow("group separator, pt_BR") << "pt_BR" << "1.000" << true << "0";
        QTest::newRow("groups and a fraction, pt_BR") << "pt_BR" << "1.000,5" << true << "0";
        QTest::newRow("exponent") << "C" << "1e3" << true << "0";
        QTest::newRow("hexadecimal") << "C" << "0x10" << true << "0";
        QTest::newRow("nan") << "C" << "nan" << true << "0";
        QTest::newRow("inf") << "C" << "inf" << true << "0";
        QTest::newRow("-inf") << "C" << "-inf" << true << "0";
        // A number too large for 64 bits gives 0 rather than wrapping.
        QTest::newRow("beyond 64 bits") << "C" << "99999999999999999999" << true << "0";
        // Digits of another script are not read as digits.
        QTest::newRow("digits of another script") << "C" << "١" << true << "0";
    }
    void defaultCompanyText()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, present);
        QFETCH(QString, expected);
        // The locale is set before the open, so the text is read at connect time under it.
        QLocale::setDefault(QLocale(locale));
        if (present) module->DBXConnection.setParam("DEFAULT COMPANY", text);
        else module->DBXConnection.removeParam("DEFAULT COMPANY");
        // Opening runs the set-up, which reads the parameter.
        module->DBXConnection.open();
        // Back to C before the checks, so they show the session's settings, not the process
        // locale.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(company(), expected);
        QCOMPARE(scalar("SELECT TO_CHAR(0.5) FROM DUAL"), QString(",5")); // NLS parameters set
    }

    void aWrongRolePasswordStopsAtTheRole()
    {
        const auto wrong = host->module(1, "not the role password");
        try {
            wrong->DBXConnection.open();
            QFAIL("connected");
        } catch (const db::Error &e) {
            // The failure carries the role error and must not echo the password it was given.
            QVERIFY2(e.message().startsWith("ORA-01979"), qPrintable(e.message()));
            QVERIFY(!e.message().contains("not the role password"));
            QVERIFY(!e.message().contains("não está configurada")); // configured, only wrong
        }
        // A failed set-up leaves the connection closed.
        QVERIFY(!wrong->DBXConnection.isOpen());
    }

    // SetEmpresa changes only the session's company. The parameter stays 1, and after close the
    // next query reconnects and the set-up puts 1 back.
    void setEmpresaLastsUntilTheNextConnect()
    {
        module->DBXConnection.setParam("DEFAULT COMPANY", "1");
        module->SetEmpresa(5);
        QCOMPARE(company(), QString("5"));
        QCOMPARE(module->DBXConnection.param("DEFAULT COMPANY"), QString("1"));
        module->DBXConnection.close();
        QCOMPARE(company(), QString("1"));
    }

    void aNewPasswordReconnectsAndRunsTheSetUpAgain()
    {
        module->DBXConnection.setParam("DEFAULT COMPANY", "1");
        module->SetEmpresa(5);
        // A random password, so the old one surely no longer matches.
        const QString newPassword = QUuid::createUuid().toString();
        // Gives the user the new password in the host file.
        hostdb::HostDatabase(host->file()).addUser(host->credentials().user, newPassword, {});
        // Setting a password closes the open connection.
        module->DBXConnection.setPassword(newPassword);
        QVERIFY(!module->DBXConnection.isOpen());
        // The query reconnects with the new password, and the set-up restores company 1 in place
        // of 5.
        QCOMPARE(company(), QString("1"));
        QVERIFY(module->DBXConnection.isOpen());
        // Puts the fixture's password back, since the following tests share the file.
        hostdb::HostDatabase(host->file()).addUser(host->credentials().user, host->credentials().password, {});
    }

    // Each accepted kind lands in exactly one column, NUMERO, DATA or CARACTER, and the other two
    // stay null.
    void stagedValuesLandInTheirColumn_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::newRow("16-bit") << QVariant::fromValue<qint16>(-7) << "NUMERO" << "-7";
        QTest::newRow("32-bit") << QVariant(101) << "NUMERO" << "101";
        QTest::newRow("8-bit unsigned") << QVariant::fromValue<quint8>(200) << "NUMERO" << "200";
        QTest::newRow("float") << QVariant(1.5f) << "NUMERO" << "1.5";
        QTest::newRow("double") << QVariant(6.25) << "NUMERO" << "6.25";
        // Dates come back in the session's day/month/year format, with a time when the value has
        // one.
        QTest::newRow("date") << QVariant(QDate(2026, 12, 15)) << "DATA" << "15/12/2026";
        QTest::newRow("date-time") << QVariant(QDateTime(QDate(2026, 12, 15), QTime(8, 5))) << "DATA" << "15/12/2026 08:05:00";
        QTest::newRow("text") << QVariant(QString(" UE")) << "CARACTER" << " UE";
        QTest::newRow("8-bit text") << QVariant(QByteArray("P\xc3\xa3o")) << "CARACTER" << "Pão"; // the code page is UTF-8 here
    }
    void stagedValuesLandInTheirColumn()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        // Clears key 3 first, because the file outlives each test.
        ApagaClausulaIn(3);
        InsereClausulaIn(3, value);
        db::Query q(module->DBXConnection);
        q.setSql("SELECT NUMERO, DATA, CARACTER FROM NIVRA.CLAUSULA_IN WHERE CHAVE = 3");
        auto ds = q.open();
        QCOMPARE(ds->recordCount(), 1);
        for (const QString &c : QStringList{"NUMERO", "DATA", "CARACTER"}) {
            if (c == column) QCOMPARE(db::displayText(ds->value(c)), stored);
            else QVERIFY(ds->value(c).isNull());
        }
    }

    // Kinds with no column: each must be refused before any statement is sent.
    void refusedKindsReachNoDatabase_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("invalid") << QVariant();
        // A null string variant is refused too, not stored as null.
        QTest::newRow("null text") << QVariant(QMetaType(QMetaType::QString));
        QTest::newRow("boolean") << QVariant(true);
        QTest::newRow("8-bit signed") << QVariant::fromValue<qint8>(1);
        QTest::newRow("64-bit") << QVariant(qint64(1));
        QTest::newRow("32-bit unsigned") << QVariant(1u);
    }
    void refusedKindsReachNoDatabase()
    {
        QFETCH(QVariant, value);
        ApagaClausulaIn(4);
        // Counts round trips from zero, so the check below sees only this call.
        module->DBXConnection.resetCounters();
        try {
            InsereClausulaIn(4, value);
            QFAIL("accepted");
        } catch (const db::Error &e) {
            QCOMPARE(e.message(), QString("Tipo de dado inválido!"));
        }
        QCOMPARE(module->DBXConnection.counters().roundTrips(), 0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM NIVRA.CLAUSULA_IN WHERE CHAVE = 4"), QString("0"));
    }

    // Clearing a key with no rows must not fail or touch other keys: the row under 8 survives.
    void clearingAnEmptyKeySucceeds()
    {
        ApagaClausulaIn(77);
        InsereClausulaIn(8, 1.0);
        ApagaClausulaIn(77);
        QCOMPARE(scalar("SELECT COUNT(*) FROM NIVRA.CLAUSULA_IN WHERE CHAVE = 8"), QString("1"));
    }

    void logos()
    {
        // The first read uses company 1 from the connect set-up.
        module->DBXConnection.setParam("DEFAULT COMPANY", "1");
        const QImage withHeader = LogotipoEmpresa();
        module->SetEmpresa(2);
        const QImage bare = LogotipoEmpresa();
        QVERIFY(!withHeader.isNull());
        // Companies 1 and 2 must give the same non-null picture.
        QCOMPARE(withHeader, bare);
        module->SetEmpresa(3);
        QVERIFY(LogotipoEmpresa().isNull()); // null logo
        module->SetEmpresa(99);
        QVERIFY(LogotipoEmpresa().isNull()); // no row
        // Bytes that are no picture give a null image, not an error.
        host->exec("UPDATE \"NIVRA_FIS.EMPRESA\" SET LOGOTIPO = x'0100000104000000424d0000' WHERE CODIGO_EMPRESA = 3");
        module->SetEmpresa(3);
        QVERIFY(LogotipoEmpresa().isNull()); // not a picture
        // Restores company 3's null logo.
        host->exec("UPDATE \"NIVRA_FIS.EMPRESA\" SET LOGOTIPO = NULL WHERE CODIGO_EMPRESA = 3");
        // The wrong password closes the connection. The reconnect inside LogotipoEmpresa fails,
        // and the call gives a null image instead of throwing.
        module->DBXConnection.setPassword("wrong");
        QVERIFY(LogotipoEmpresa().isNull()); // the connect fails: nothing, no error
    }

    // decodeLogo must refuse any input it cannot read in full. Only the two whole forms give the
    // 96 by 48 picture.
    void truncatedLogosGiveNoPicture_data()
    {
        const QByteArray bmp = hostdb::demoLogoBmp();
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("picture");
        QTest::newRow("whole, bare") << bmp << true;
        QTest::newRow("whole, with the graphic header") << hostdb::withGraphicHeader(bmp) << true;
        // Losing a single byte already fails, so the whole pixel data is checked.
        QTest::newRow("one byte short") << bmp.chopped(1) << false;
        QTest::newRow("half the pixels") << bmp.left(bmp.size() / 2) << false;
        // 54 bytes hold the 14-byte file header and the 40-byte info header, with no pixels.
        QTest::newRow("headers only") << bmp.left(54) << false;
        QTest::newRow("one byte short, with the graphic header") << hostdb::withGraphicHeader(bmp.chopped(1)) << false;
        QTest::newRow("cut after the graphic header was made") << hostdb::withGraphicHeader(bmp).chopped(100) << false;
        QTest::newRow("not a bitmap") << QByteArray("GIF89a....") << false;
        // A core header's fields under an info header size no reader knows, found by fuzzing: read by
        // its size the bitmap has no pixels to check, while the decoder took it for a 4x2 picture.
        QTest::newRow("unknown info header size")
            << QByteArray::fromHex("424d32000000000000001a0000005b00000004000200010018000025") + QByteArray(113, '\0') << false;
        // A palette of 11 colours and pixels that name colours beyond it (found by fuzzing): the
        // decoder takes them as they are, and drawing them reads past the palette.
        QByteArray palette(14 + 40 + 11 * 4 + 24, '\0');
        // Writes v little-endian in the given number of bytes, the byte order of BMP header
        // fields.
        auto put = [&](int at, quint32 v, int bytes) { for (int i = 0; i < bytes; ++i) palette[at + i] = char(v >> (8 * i)); };
        palette[0] = 'B';
        palette[1] = 'M';
        // Total size: 14 + 40 + 44 + 24 = 122 bytes.
        put(2, quint32(palette.size()), 4);
        // Pixels start after the headers and the 11 palette entries, at byte 98.
        put(10, 14 + 40 + 11 * 4, 4);
        // A 40-byte info header for a 5 by 3 picture with one plane and 8 bits per pixel. Rows of
        // 5 bytes pad to 8, so 3 rows fill the 24 pixel bytes.
        put(14, 40, 4);
        put(18, 5, 4);
        put(22, 3, 4);
        put(26, 1, 2);
        put(28, 8, 2);
        put(46, 11, 4); // colours used
        // Palette entries 0 to 10, each with equal channel bytes.
        for (int i = 0; i < 11; ++i) put(54 + 4 * i, quint32(i * 0x101010), 4);
        // Pixel bytes 98 to 121 get 200 + i % 50, that is 248, 249 and 200 to 221, every one past
        // the last palette index, 10.
        for (int i = 14 + 40 + 11 * 4; i < palette.size(); ++i) palette[i] = char(200 + i % 50);
        QTest::newRow("pixels beyond the palette") << palette << false;
        QByteArray noBits = bmp;
        // Zeroes the two-byte bits-per-pixel field at offset 28.
        noBits[28] = noBits[29] = 0;
        QTest::newRow("no bits per pixel") << noBits << false;
    }
    void truncatedLogosGiveNoPicture()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, picture);
        const QImage image = decodeLogo(value);
        QCOMPARE(!image.isNull(), picture);
        // The whole forms must keep the full 96 by 48 size.
        if (picture) QCOMPARE(image.size(), QSize(96, 48));
    }

    // Passwords holding characters that INI files or environments treat specially must arrive
    // exactly as written, once from the file and once from the environment.
    void rolePasswordsAsWritten_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("fromFile");
        const QStringList passwords{"ab,cd", "ab;cd", "ab\\cd", "ab\"cd", "ab'cd", "a=b=c", "#abc", "50%off", "\"quoted\"",
                                    "@ByteArray(YWJj)", "pão-de-queijo€", "a;b,c\\d\"e'f=g#h%i"};
        for (const QString &p : passwords) {
            QTest::newRow(qPrintable("file: " + p)) << p << true;
            QTest::newRow(qPrintable("environment: " + p)) << p << false;
        }
    }
    void rolePasswordsAsWritten()
    {
        QFETCH(QString, password);
        QFETCH(bool, fromFile);
        // The host gets the role password the settings must yield, and the guard restores the
        // fixture's one.
        hostdb::HostDatabase(host->file()).setRolePassword(password);
        const auto restore = qScopeGuard([&] { hostdb::HostDatabase(host->file()).setRolePassword(host->credentials().rolePassword); });
        QTemporaryDir dir;
        const QString file = dir.filePath("phregister.ini");
        if (fromFile) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // CRLF line ends, a ';' comment line and blanks around the value. The blanks must be
            // trimmed and every inner character kept.
            f.write(("; installation\r\n[Database]\r\nDriver=embedded\r\nRolePassword=  " + password + "  \r\n").toUtf8());
        }
        // In the environment case no file is written, so the value can come only from the
        // variable.
        qputenv("PHREGISTER_SETTINGS", file.toLocal8Bit());
        // Unset, so the file case really reads the file.
        if (fromFile) qunsetenv("PHREGISTER_ROLE_PASSWORD");
        else qputenv("PHREGISTER_ROLE_PASSWORD", password.toUtf8());
        const InstallationSettings settings = InstallationSettings::load();
        // Unset right after loading, so no later test sees the value.
        qunsetenv("PHREGISTER_ROLE_PASSWORD");
        QCOMPARE(settings.rolePassword, password);
        // Builds a module on the settings' role. The query below connects, which needs the role
        // password, and ",5" shows the set-up ran.
        TGlobal_Library m(std::make_shared<hostdb::SqliteDriver>(), settings.role(), settings.diagnosticFolder);
        m.DBXConnection.setDatabase(host->file());
        m.DBXConnection.setUserName(host->credentials().user);
        m.DBXConnection.setPassword(host->credentials().password);
        QCOMPARE(scalarText(m.DBXConnection, "SELECT TO_CHAR(0.5) FROM DUAL"), QString(",5"));
    }

    void aValueCutShortAtTheEndOfTheFileIsKept()
    {
        // Invalid UTF-8 at the very end (no line break after it): the file is read in the code page,
        // as any other file that is not UTF-8, and the last byte stays in the value.
        const InstallationSettings s = InstallationSettings::parse("[Database]\nRolePassword=senha\xc3");
        // Read in the local 8-bit code page, the trailing byte survives.
        QCOMPARE(s.rolePassword, QString::fromLocal8Bit("senha\xc3"));
        // "senha" has 5 characters, so a longer value shows the last byte was not dropped.
        QVERIFY(s.rolePassword.size() > 5);
    }

    // The error must name the file, say what was wrong with it, and mention the environment
    // variable.
    void aMissingRolePasswordSaysWhere_data()
    {
        QTest::addColumn<QString>("content"); // "<none>": no file; "<folder>": a folder in its place
        QTest::addColumn<QString>("says");
        QTest::newRow("no file") << "<none>" << "não existe";
        QTest::newRow("unreadable") << "<folder>" << "não pôde ser lido";
        QTest::newRow("not an INI file") << "<html>\nsenha do papel\n</html>\n" << "linhas não reconhecidas: 1, 2, 3";
        QTest::newRow("empty value") << "[Database]\nRolePassword=   \n" << "não tem RolePassword preenchido";
        QTest::newRow("another section") << "[Report]\nRolePassword=x\n" << "não tem RolePassword preenchido";
    }
    void aMissingRolePasswordSaysWhere()
    {
        QFETCH(QString, content);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const QString file = dir.filePath("phregister.ini");
        if (content == "<folder>") {
            // A folder in the file's place: the path exists but cannot be read as a file.
            QVERIFY(QDir().mkpath(file));
        } else if (content != "<none>") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content.toUtf8());
        }
        qputenv("PHREGISTER_SETTINGS", file.toLocal8Bit());
        // Set but empty, the variable must not count as a password.
        qputenv("PHREGISTER_ROLE_PASSWORD", "");
        const InstallationSettings settings = InstallationSettings::load();
        qunsetenv("PHREGISTER_ROLE_PASSWORD");
        TGlobal_Library m(std::make_shared<hostdb::SqliteDriver>(), settings.role(), settings.diagnosticFolder);
        m.DBXConnection.setDatabase(host->file());
        m.DBXConnection.setUserName(host->credentials().user);
        m.DBXConnection.setPassword(host->credentials().password);
        // Connecting must fail at the role step with this message.
        const QString message = errorOf([&] { m.DBXConnection.open(); });
        QVERIFY2(message.startsWith("ORA-01979"), qPrintable(message));
        QVERIFY2(message.contains("A senha do papel NIVRA_USER não está configurada"), qPrintable(message));
        // The path must appear with the platform's own separators.
        QVERIFY2(message.contains(QDir::toNativeSeparators(file)) && message.contains(says), qPrintable(message));
        QVERIFY2(message.contains("PHREGISTER_ROLE_PASSWORD"), qPrintable(message));
    }

    // The server clock must be within a minute of the local one. Unlike the logo, a failed connect
    // throws here.
    void serverClock()
    {
        const QDateTime server = DataHoraServidor();
        QVERIFY(qAbs(server.secsTo(QDateTime::currentDateTime())) < 60);
        // The wrong password closes the connection, so the call must reconnect, and that reconnect
        // fails.
        module->DBXConnection.setPassword("wrong");
        QVERIFY_THROWS_EXCEPTION(db::Error, DataHoraServidor());
    }
};

// Runs the tests with no GUI application object.
QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
