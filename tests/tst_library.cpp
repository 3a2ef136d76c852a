// The connection settings text: parsing rules and how the main connection stores what it says.
#include "db/Connection.h"
#include "HostFixture.h"
#include "library/ConnectionSettingsText.h"
#include "library/DriverChoice.h"

#include <QtTest>

using library::ConnectionSettingsText;

// Tests how a settings text is parsed and applied to a db::Connection, and how a driver name is
// chosen from a setting.
class TestLibrary : public QObject
{
    Q_OBJECT
private slots:
    void settingsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("company"); // "<none>": no parameter
        QTest::newRow("CR LF") << "SERVER NAME=plant\r\nUSER NAME=qualidade\r\nPASSWORD=s3cr3t\r\nDEFAULT COMPANY=1"
                               << "plant" << "qualidade" << "s3cr3t" << "1";
        QTest::newRow("LF only") << "SERVER NAME=plant\nUSER NAME=qualidade\nPASSWORD=s3cr3t\nDEFAULT COMPANY=1"
                                 << "plant" << "qualidade" << "s3cr3t" << "1";
        // CR LF, LF alone and CR alone must all end a line.
        QTest::newRow("CR only") << "SERVER NAME=plant\rUSER NAME=qualidade\rPASSWORD=s3cr3t\rDEFAULT COMPANY=1"
                                 << "plant" << "qualidade" << "s3cr3t" << "1";
        QTest::newRow("name in lower case") << "server name=plant" << "plant" << "" << "" << "<none>";
        // A blank before '=' makes the name unknown, so nothing is set.
        QTest::newRow("blank before =") << "SERVER NAME =plant" << "" << "" << "" << "<none>";
        // Only the first '=' splits the line; everything after it, including more '=', is the
        // value.
        QTest::newRow("= inside the password") << "PASSWORD=a=b==c" << "" << "" << "a=b==c" << "<none>";
        // Blanks and tabs around the server name and the password are dropped, but the company
        // value is kept exactly as written, " 2 ".
        QTest::newRow("blanks around values") << "SERVER NAME=  plant \nPASSWORD=\t s3cr3t  \nDEFAULT COMPANY= 2 "
                                              << "plant" << "" << "s3cr3t" << " 2 ";
        // Names match in any letter case, and a later line with the same name is ignored.
        QTest::newRow("first occurrence wins") << "USER NAME=first\nuser name=second" << "" << "first" << "" << "<none>";
        QTest::newRow("line without =") << "SERVER NAME\nUSER NAME=u" << "" << "u" << "" << "<none>";
        // An empty company value counts as no parameter.
        QTest::newRow("empty company") << "DEFAULT COMPANY=" << "" << "" << "" << "<none>";
    }
    void settingsText()
    {
        QFETCH(QString, text);
        QFETCH(QString, database);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, company);
        db::Connection c(nullptr);
        c.setParam("DEFAULT COMPANY", "9");
        ConnectionSettingsText(text).applyTo(c);
        QCOMPARE(c.database(), database);
        QCOMPARE(c.userName(), user);
        QCOMPARE(c.password(), password);
        QCOMPARE(c.hasParam("DEFAULT COMPANY"), company != "<none>");
        if (company != "<none>") QCOMPARE(c.param("DEFAULT COMPANY"), company);
    }

    void driverNames_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("driver"); // "": none of the library's
        QTest::newRow("embedded") << "embedded" << "embedded";
        QTest::newRow("Embedded") << "Embedded" << "embedded";
        QTest::newRow("QOCI") << "QOCI" << "QOCI";
        QTest::newRow("qoci") << "qoci" << "QOCI";
        QTest::newRow("QOdbc, blanks") << " QOdbc " << "QODBC";
        QTest::newRow("oracle") << "oracle" << "";
    }
    void driverNames()
    {
        QFETCH(QString, setting);
        QFETCH(QString, driver);
        // An unknown name still produces a driver object; the error appears only when it connects.
        const auto made = library::makeDriver(setting);
        if (!driver.isEmpty()) {
            QCOMPARE(made->name(), driver);
            return;
        }
        // The message quotes the rejected name and lists the accepted ones.
        const QString message = errorOf([&] { made->connect({}); });
        QVERIFY2(message.contains("\"oracle\"") && message.contains("embedded, QOCI ou QODBC"), qPrintable(message));
    }
};

QTEST_GUILESS_MAIN(TestLibrary)
#include "tst_library.moc"
