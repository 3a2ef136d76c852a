// The session module on a real host database file: the set-up after every connect and its failures,
// the company switch, and the shared routines (server clock, logo, IN-list staging).
#include "HostFixture.h"
#include "db/DataSet.h"
#include "db/Error.h"
#include "db/Query.h"
#include "hostdb/SqliteDriver.h"
#include "session/SharedRoutines.h"
#include "session/TGlobal_Library.h"

#include <QtTest>

using namespace session;

class TestSession : public QObject
{
    Q_OBJECT
    std::unique_ptr<HostFixture> host;
    std::unique_ptr<TGlobal_Library> module;

    QString scalar(const QString &sql) { return scalarText(module->DBXConnection, sql); }
    QString company() { return scalar("SELECT NIVRA.PKG_NIVRA.GET_EMPRESA FROM DUAL"); }

private slots:
    void initTestCase() { host = std::make_unique<HostFixture>(); }

    void init()
    {
        module = std::make_unique<TGlobal_Library>(std::make_shared<hostdb::SqliteDriver>(), host->credentials().rolePassword);
        module->DBXConnection.setDatabase(host->file());
        module->DBXConnection.setUserName(host->credentials().user);
        module->DBXConnection.setPassword(host->credentials().password);
        Global_Library = module.get();
    }
    void cleanup()
    {
        Global_Library = nullptr;
        module.reset();
        QLocale::setDefault(QLocale::c());
    }

    void defaultCompanyText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a number") << "C" << "2" << true << "2";
        QTest::newRow("missing") << "C" << "" << false << "0";
        QTest::newRow("empty") << "C" << "" << true << "0";
        QTest::newRow("not a number") << "C" << "Frigorífico" << true << "0";
        QTest::newRow("fraction, locale's separator") << "pt_BR" << "2,5" << true << "2.5";
        QTest::newRow("fraction, other separator") << "pt_BR" << "2.5" << true << "0";
    }
    void defaultCompanyText()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, present);
        QFETCH(QString, expected);
        QLocale::setDefault(QLocale(locale));
        if (present) module->DBXConnection.setParam("DEFAULT COMPANY", text);
        module->DBXConnection.open();
        QLocale::setDefault(QLocale::c());
        QCOMPARE(company(), expected);
        QCOMPARE(scalar("SELECT TO_CHAR(0.5) FROM DUAL"), QString(",5")); // NLS parameters set
    }

    void aWrongRolePasswordStopsAtTheRole()
    {
        TGlobal_Library wrong(std::make_shared<hostdb::SqliteDriver>(), "not the role password");
        wrong.DBXConnection.setDatabase(host->file());
        wrong.DBXConnection.setUserName(host->credentials().user);
        wrong.DBXConnection.setPassword(host->credentials().password);
        try {
            wrong.DBXConnection.open();
            QFAIL("connected");
        } catch (const db::Error &e) {
            QVERIFY2(e.message().startsWith("ORA-01979"), qPrintable(e.message()));
            QVERIFY(!e.message().contains("not the role password"));
        }
        QVERIFY(!wrong.DBXConnection.isOpen());
    }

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
        const QString newPassword = QUuid::createUuid().toString();
        hostdb::HostDatabase(host->file()).addUser(host->credentials().user, newPassword, {});
        module->DBXConnection.setPassword(newPassword);
        QVERIFY(!module->DBXConnection.isOpen());
        QCOMPARE(company(), QString("1"));
        QVERIFY(module->DBXConnection.isOpen());
        hostdb::HostDatabase(host->file()).addUser(host->credentials().user, host->credentials().password, {});
    }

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
        QTest::newRow("date") << QVariant(QDate(2026, 12, 15)) << "DATA" << "15/12/2026";
        QTest::newRow("date-time") << QVariant(QDateTime(QDate(2026, 12, 15), QTime(8, 5))) << "DATA" << "15/12/2026 08:05:00";
        QTest::newRow("text") << QVariant(QString(" UE")) << "CARACTER" << " UE";
    }
    void stagedValuesLandInTheirColumn()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, column);
        QFETCH(QString, stored);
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

    void refusedKindsReachNoDatabase_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("invalid") << QVariant();
        QTest::newRow("null text") << QVariant(QMetaType(QMetaType::QString));
        QTest::newRow("boolean") << QVariant(true);
        QTest::newRow("8-bit signed") << QVariant::fromValue<qint8>(1);
        QTest::newRow("64-bit") << QVariant(qint64(1));
        QTest::newRow("32-bit unsigned") << QVariant(1u);
        QTest::newRow("bytes") << QVariant(QByteArray("x"));
    }
    void refusedKindsReachNoDatabase()
    {
        QFETCH(QVariant, value);
        ApagaClausulaIn(4);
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

    void clearingAnEmptyKeySucceeds()
    {
        ApagaClausulaIn(77);
        InsereClausulaIn(8, 1.0);
        ApagaClausulaIn(77);
        QCOMPARE(scalar("SELECT COUNT(*) FROM NIVRA.CLAUSULA_IN WHERE CHAVE = 8"), QString("1"));
    }

    void logos()
    {
        module->DBXConnection.setParam("DEFAULT COMPANY", "1");
        const QImage withHeader = LogotipoEmpresa();
        module->SetEmpresa(2);
        const QImage bare = LogotipoEmpresa();
        QVERIFY(!withHeader.isNull());
        QCOMPARE(withHeader, bare);
        module->SetEmpresa(3);
        QVERIFY(LogotipoEmpresa().isNull()); // null logo
        module->SetEmpresa(99);
        QVERIFY(LogotipoEmpresa().isNull()); // no row
        host->exec("UPDATE \"NIVRA_FIS.EMPRESA\" SET LOGOTIPO = x'0100000104000000424d0000' WHERE CODIGO_EMPRESA = 3");
        module->SetEmpresa(3);
        QVERIFY(LogotipoEmpresa().isNull()); // not a picture
        host->exec("UPDATE \"NIVRA_FIS.EMPRESA\" SET LOGOTIPO = NULL WHERE CODIGO_EMPRESA = 3");
        module->DBXConnection.setPassword("wrong");
        QVERIFY(LogotipoEmpresa().isNull()); // the connect fails: nothing, no error
    }

    void serverClock()
    {
        const QDateTime server = DataHoraServidor();
        QVERIFY(qAbs(server.secsTo(QDateTime::currentDateTime())) < 60);
        module->DBXConnection.setPassword("wrong");
        QVERIFY_THROWS_EXCEPTION(db::Error, DataHoraServidor());
    }
};

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
