// One contract for every driver: the embedded driver and Qt SQL's driver (over Qt's own SQLite plugin,
// answering as Qt's Oracle driver does, with numbers handed over as doubles, as the session's text or
// as text with a decimal point) give the data layer the same typed values, bind parameters the same
// way, count the same rows and fail with the same Oracle errors.
#include "HostFixture.h"
#include "HostQtSqlDriver.h"
#include "db/DataSet.h"
#include "db/Error.h"
#include "db/Query.h"

#include <QtTest>

Q_DECLARE_METATYPE(db::FieldType)

namespace {

// Describes one driver under test. Every _data function makes one row per entry, so each test runs
// against each driver.
struct DriverCase
{
    const char *name;
    std::function<std::shared_ptr<db::Driver>()> make; // null: the embedded driver
    bool exactWideIntegers;                            // carries 18 digits exactly
};

// Built once and shared by every data function; adding an entry adds that driver to every test.
const QList<DriverCase> &drivers()
{
    static const QList<DriverCase> all{
        {"embedded", {}, true},
        {"Qt SQL, doubles", [] { return hostQtSqlDriver(NumberForm::Double); }, false},
        {"Qt SQL, session text", [] { return hostQtSqlDriver(NumberForm::SessionText); }, true},
        {"Qt SQL, point text", [] { return hostQtSqlDriver(NumberForm::PointText); }, true},
    };
    return all;
}

// Gives null both for the embedded driver and for a name not in the list.
std::shared_ptr<db::Driver> driverNamed(const QString &name)
{
    for (const DriverCase &d : drivers())
        if (name == QLatin1String(d.name)) return d.make ? d.make() : nullptr;
    return nullptr;
}

// initTestCase creates this as one quoted SQLite table name with the dot inside; the queries write
// it unquoted.
const QString kTable = QStringLiteral("NIVRA.CONTRATO_TIPOS");

} // namespace

class TestDrivers : public QObject
{
    Q_OBJECT
    std::unique_ptr<HostFixture> host;
    std::map<QString, std::unique_ptr<db::Connection>> open; // one session per driver, as the library keeps one

    // Always a fresh, unopened connection. errors uses it, so a broken setting never reaches a
    // cached session.
    std::unique_ptr<db::Connection> connect(const QString &driver) const { return host->connection(1, driverNamed(driver)); }
    // Made on first use for a driver and kept in open, then opened before it is handed out.
    db::Connection &session(const QString &driver)
    {
        auto &c = open[driver];
        if (!c) c = connect(driver);
        c->open();
        return *c;
    }

    // Adds one row per driver for each case that `add` describes.
    template <class Add>
    static void perDriver(Add add)
    {
        QTest::addColumn<QString>("driver");
        for (const DriverCase &d : drivers()) add(d);
    }

private slots:
    void initTestCase()
    {
        host = std::make_unique<HostFixture>();
        // Rows 1 and 2 hold large, negative, fractional and accented values; row 3 sets only
        // CHAVE, so every other column is null.
        host->exec(QStringLiteral(
            "CREATE TABLE \"NIVRA.CONTRATO_TIPOS\" (CHAVE NUMBER(3), PEQUENO NUMBER(2), MEDIO NUMBER(4), INTEIRO NUMBER(8), "
            "ID NUMBER(12), ID18 NUMBER(18), PH NUMBER(4,2), LIVRE NUMBER, DIA DATE, TEXTO VARCHAR2(60), DADOS BLOB);"
            "INSERT INTO \"NIVRA.CONTRATO_TIPOS\" VALUES (1, 42, -1234, 12345678, 3000000001, 123456789012345678, 5.82, 7.25, "
            "'2026-12-15 00:00:00', 'Câmara frigorífica nº 3 – ação', x'00ff10');"
            "INSERT INTO \"NIVRA.CONTRATO_TIPOS\" VALUES (2, -7, 0, -2147483647, 4102444800123, -900000000000000001, -0.5, 0.001, "
            "'2026-12-15 13:45:10', 'x', x'42');"
            "INSERT INTO \"NIVRA.CONTRATO_TIPOS\" (CHAVE) VALUES (3);"));
    }

    // Each column's field type and value, row by row.
    void values_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("key");
        QTest::addColumn<db::FieldType>("type");
        QTest::addColumn<QVariant>("expected");
        // The expected QVariant's exact type is checked, so qint8 against qint16 matters.
        for (const DriverCase &d : drivers()) {
            auto row = [&](const char *what, const char *column, int key, db::FieldType type, const QVariant &expected) {
                QTest::addRow("%s: %s", d.name, what) << QString(d.name) << QString(column) << key << type << expected;
            };
            row("2 digits", "PEQUENO", 1, db::FieldType::Int8, QVariant::fromValue<qint8>(42));
            row("2 digits, negative", "PEQUENO", 2, db::FieldType::Int8, QVariant::fromValue<qint8>(-7));
            row("4 digits", "MEDIO", 1, db::FieldType::Int16, QVariant::fromValue<qint16>(-1234));
            row("8 digits", "INTEIRO", 2, db::FieldType::Int32, QVariant::fromValue<qint32>(-2147483647));
            row("id beyond 2^31", "ID", 1, db::FieldType::Int64, QVariant::fromValue<qint64>(3000000001LL));
            row("id beyond 2^42", "ID", 2, db::FieldType::Int64, QVariant::fromValue<qint64>(4102444800123LL));
            // 123456789012345678 is above 2^53 (about 9.0e15), so a driver that hands numbers over
            // as doubles cannot carry it exactly.
            if (d.exactWideIntegers) {
                row("18 digits", "ID18", 1, db::FieldType::Int64, QVariant::fromValue<qint64>(123456789012345678LL));
                row("18 digits, negative", "ID18", 2, db::FieldType::Int64, QVariant::fromValue<qint64>(-900000000000000001LL));
            }
            row("decimal", "PH", 1, db::FieldType::Double, QVariant(5.82));
            row("decimal below one", "PH", 2, db::FieldType::Double, QVariant(-0.5));
            row("number without precision", "LIVRE", 1, db::FieldType::Double, QVariant(7.25));
            row("small number without precision", "LIVRE", 2, db::FieldType::Double, QVariant(0.001));
            // Key 2 gives 2 * 2, and a computed number types as Double, so 4.0.
            row("computed number", "CHAVE * 2", 2, db::FieldType::Double, QVariant(4.0));
            row("date", "DIA", 1, db::FieldType::DateTime, QVariant(QDateTime(QDate(2026, 12, 15), QTime(0, 0))));
            row("date and time", "DIA", 2, db::FieldType::DateTime, QVariant(QDateTime(QDate(2026, 12, 15), QTime(13, 45, 10))));
            row("text with accents", "TEXTO", 1, db::FieldType::String, QVariant(QStringLiteral("Câmara frigorífica nº 3 – ação")));
            row("blob", "DADOS", 1, db::FieldType::Blob, QVariant(QByteArray("\x00\xff\x10", 3)));
            row("null whole number", "INTEIRO", 3, db::FieldType::Int32, QVariant());
            row("null id", "ID", 3, db::FieldType::Int64, QVariant());
            row("null decimal", "PH", 3, db::FieldType::Double, QVariant());
            row("null date", "DIA", 3, db::FieldType::DateTime, QVariant());
            row("null text", "TEXTO", 3, db::FieldType::String, QVariant());
            row("null blob", "DADOS", 3, db::FieldType::Blob, QVariant());
        }
    }

    void values()
    {
        QFETCH(QString, driver);
        QFETCH(QString, column);
        QFETCH(int, key);
        QFETCH(db::FieldType, type);
        QFETCH(QVariant, expected);
        db::Query q(session(driver));
        // The SQL writes :chave but the bind uses CHAVE; names match without letter case.
        q.setSql(QStringLiteral("SELECT %1 AS VALOR FROM %2 WHERE CHAVE = :chave").arg(column, kTable));
        q.bindInteger(QStringLiteral("CHAVE"), key);
        const auto ds = q.open();
        QCOMPARE(ds->recordCount(), 1);
        QCOMPARE(int(ds->fields().value(0).type), int(type));
        const QVariant v = ds->value(0);
        // For null rows only nullness is checked, but the field type above must still match the
        // declared column.
        if (!expected.isValid()) {
            QVERIFY2(v.isNull(), qPrintable(v.toString()));
            return;
        }
        // The type is compared before the values, because QVariant equality alone could convert
        // between types.
        QCOMPARE(v.metaType(), expected.metaType());
        QCOMPARE(v, expected);
    }

    // Parameters bound by name in any letter case, a name used twice, and each type bound.
    void parameters_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("keys");
        for (const DriverCase &d : drivers()) {
            auto row = [&](const char *what, const char *condition, const char *name, const QVariant &value, const char *keys) {
                QTest::addRow("%s: %s", d.name, what) << QString(d.name) << QString(condition) << QString(name) << value << QString(keys);
            };
            // Both spellings are one parameter bound to 1: CHAVE = 1 AND 1 < 2 leaves key 1.
            row("name in other letter case, used twice", ":Chave = CHAVE AND :CHAVE < 2", "chave", QVariant(1), "1");
            // Binding the 18-digit value must be exact for every driver, including the one that
            // returns doubles.
            row("whole number beyond 2^53", "ID18 = :id", "ID", QVariant(123456789012345678LL), "1");
            row("decimal", "PH = :ph", "PH", QVariant(5.82), "1");
            // Only row 2 has the time 13:45:10, so only key 2 matches.
            row("date and time", "DIA = :Dia", "dia", QVariant(QDateTime(QDate(2026, 12, 15), QTime(13, 45, 10))), "2");
            row("text with accents", "TEXTO = :texto", "TEXTO", QVariant(QStringLiteral("Câmara frigorífica nº 3 – ação")), "1");
            // An empty string binds as null, so NVL gives 'nulo' on every row, and CHAVE <> 3
            // leaves keys 1 and 2.
            row("empty text is null", "NVL(:t, 'nulo') = 'nulo' AND CHAVE <> 3", "T", QVariant(QString()), "1;2");
        }
    }

    void parameters()
    {
        QFETCH(QString, driver);
        QFETCH(QString, condition);
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        QFETCH(QString, keys);
        db::Query q(session(driver));
        q.setSql(QStringLiteral("SELECT CHAVE FROM %1 WHERE %2 ORDER BY CHAVE").arg(kTable, condition));
        q.bind(name, db::BoundValue::fromVariant(value));
        const auto ds = q.open();
        QStringList found;
        // Keys are joined as display text, whole numbers without decimals, to compare with the
        // expected string.
        for (ds->first(); !ds->eof(); ds->next()) found << db::displayText(ds->value(0));
        QCOMPARE(found.join(u';'), keys);
    }

    // A batch insert in one round trip, and the rows that statements affect.
    void batchAndRowsAffected_data()
    {
        perDriver([](const DriverCase &d) { QTest::newRow(d.name) << QString(d.name); });
    }

    void batchAndRowsAffected()
    {
        QFETCH(QString, driver);
        db::Connection *connection = &session(driver);
        db::Query insert(*connection);
        insert.setSql(QStringLiteral("INSERT INTO NIVRA.CLAUSULA_IN (CHAVE, NUMERO, DATA, CARACTER) VALUES (:CHAVE, :NUMERO, :DATA, :CARACTER)"));
        // Reset after session has opened the connection, so only the batch is counted.
        connection->resetCounters();
        const qint64 inserted = insert.executeBatch({
            {db::BoundValue::integer(77), db::BoundValue::floating(6.01), db::BoundValue::null(), db::BoundValue::null()},
            {db::BoundValue::integer(77), db::BoundValue::null(), db::BoundValue::dateTime(QDateTime(QDate(2026, 12, 15), QTime(6, 30))),
             db::BoundValue::null()},
            {db::BoundValue::integer(77), db::BoundValue::null(), db::BoundValue::null(), db::BoundValue::text(QStringLiteral("Ásia"))},
        });
        QCOMPARE(inserted, 3);
        QCOMPARE(connection->counters().roundTrips(), 1);
        QCOMPARE(rowsText(*connection, "SELECT NUMERO, TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI'), CARACTER FROM NIVRA.CLAUSULA_IN "
                                       "WHERE CHAVE = 77 ORDER BY NUMERO, DATA, CARACTER"),
                 QStringLiteral("6") + QLocale().decimalPoint() + QStringLiteral("01||;|15/12/2026 06:30|;||Ásia"));

        db::Query update(*connection);
        update.setSql(QStringLiteral("UPDATE NIVRA.CLAUSULA_IN SET NUMERO = NUMERO + 1 WHERE CHAVE = :chave AND NUMERO IS NOT NULL"));
        update.bindInteger(QStringLiteral("CHAVE"), 77);
        // Only the row with a non-null NUMERO is updated, so 1.
        QCOMPARE(update.execute(), 1);
        db::Query remove(*connection);
        remove.setSql(QStringLiteral("DELETE NIVRA.CLAUSULA_IN WHERE CHAVE = :Chave"));
        remove.bindInteger(QStringLiteral("Chave"), 77);
        // All three rows go; this also clears key 77 for the next driver's run.
        QCOMPARE(remove.execute(), 3);
        // Running again affects no rows; it is not an error.
        QCOMPARE(remove.execute(), 0);
    }

    // What the database refuses reaches the caller as db::Error with Oracle's code.
    void errors_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("code");
        for (const DriverCase &d : drivers()) {
            // The second column holds either an SQL statement or one word naming the setting to
            // break before connecting.
            QTest::addRow("%s: unknown column", d.name) << QString(d.name) << "SELECT NADA FROM NIVRA.CONTRATO_TIPOS" << "ORA-00904";
            QTest::addRow("%s: unknown table", d.name) << QString(d.name) << "SELECT 1 FROM NIVRA.NADA" << "ORA-00942";
            QTest::addRow("%s: value too large", d.name) << QString(d.name)
                                                         << QStringLiteral("INSERT INTO NIVRA.CLAUSULA_IN (CHAVE, CARACTER) VALUES (1, '%1')").arg(QString(101, u'x'))
                                                         << "ORA-12899";
            QTest::addRow("%s: wrong password", d.name) << QString(d.name) << "password" << "ORA-01017";
            // A wrong password and an unknown user give the same code.
            QTest::addRow("%s: unknown user", d.name) << QString(d.name) << "user" << "ORA-01017";
            QTest::addRow("%s: no such file", d.name) << QString(d.name) << "file" << "ORA-12154";
        }
    }

    void errors()
    {
        QFETCH(QString, driver);
        QFETCH(QString, what);
        QFETCH(QString, code);
        auto connection = connect(driver);
        if (what == QLatin1String("password")) connection->setPassword(QStringLiteral("errada"));
        else if (what == QLatin1String("user")) connection->setUserName(QStringLiteral("ninguem"));
        else if (what == QLatin1String("file")) connection->setDatabase(host->folder() + QStringLiteral("/nada.db"));
        // The single words have no blank, and every statement has one. For example, "file"
        // connects, while "SELECT 1 FROM NIVRA.NADA" runs as a statement.
        const bool connecting = !what.contains(u' ');
        const QString message = errorOf([&] {
            if (connecting) connection->open();
            else rowsText(*connection, what);
        });
        // Only the start of the message must be the Oracle code; any text after it is free.
        QVERIFY2(message.startsWith(code), qPrintable(message));
        // A failed connect must leave the connection closed; after a failing statement it may stay
        // open.
        QVERIFY(!connection->isOpen() || !connecting);
        // Failing to open a missing path must not create the file, as SQLite's open would by
        // default.
        if (what == QLatin1String("file")) QVERIFY(!QFile::exists(host->folder() + QStringLiteral("/nada.db")));
    }
};

QTEST_MAIN(TestDrivers)
#include "tst_drivers.moc"
