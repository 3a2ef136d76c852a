// The data layer on a real host database file: connection parameters and automatic connect,
// round-trip counters and batches, parameters and typed binding, value typing, data sets.
#include "HostFixture.h"
#include "db/Connection.h"
#include "db/DataSet.h"
#include "db/DataSetModel.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/SqlLexer.h"
#include "session/SessionSetUp.h"

#include <QtTest>

using namespace db;

class TestDb : public QObject
{
    Q_OBJECT
    std::unique_ptr<HostFixture> host;

private slots:
    // Built once; each test takes its own connection from this fixture.
    void initTestCase() { host = std::make_unique<HostFixture>(); }

    void storedCredentialsAreTrimmed_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("stored");
        QTest::newRow("blanks") << "  db.sqlite " << "db.sqlite";
        QTest::newRow("tabs and CR LF") << "\tdb.sqlite\r\n" << "db.sqlite";
        QTest::newRow("inner blank kept") << " my db " << "my db";
        // Control characters at either end go just as blanks do; each row's value is set as
        // database, user and password alike.
        QTest::newRow("control chars") << QString("\x01pw\x1f") << "pw";
    }
    void storedCredentialsAreTrimmed()
    {
        QFETCH(QString, given);
        QFETCH(QString, stored);
        Connection c(nullptr);
        c.setDatabase(given);
        c.setUserName(given);
        c.setPassword(given);
        QCOMPARE(c.database(), stored);
        QCOMPARE(c.userName(), stored);
        QCOMPARE(c.password(), stored);
    }

    void changingAParameterClosesTheConnection()
    {
        // The hook counts connects and sets up the session with the role password after each one.
        auto c = host->connection();
        int connects = 0;
        c->setAfterConnect([&](Connection &conn) {
            ++connects;
            session::setUpSession(conn, {host->credentials().rolePassword, {}});
        });
        c->setParam("DEFAULT COMPANY", "1");
        c->open();
        QCOMPARE(connects, 1);
        // After trimming, the password equals the stored one, and the parameter name matches in
        // another case with the same value. Neither change closes the connection, as the isOpen
        // check shows.
        c->setPassword(" " + host->credentials().password + " "); // same once trimmed
        c->setParam("default company", "1");                      // same value, name in other case
        QVERIFY(c->isOpen());
        // Only a different value closes the connection, so the next connect uses it.
        c->setParam("DEFAULT COMPANY", "2");
        QVERIFY(!c->isOpen());
        QCOMPARE(c->param("Default Company"), QString("2"));
        // A statement on the closed connection connects and runs the hook before it runs.
        QCOMPARE(scalarText(*c, "SELECT COUNT(*) FROM NIVRA_FIS.EMPRESA").toLongLong(), 3);
        QCOMPARE(connects, 2);
        QCOMPARE(scalarText(*c, "SELECT COUNT(*) FROM NIVRA_FIS.EMPRESA").toLongLong(), 3);
        QCOMPARE(connects, 2);
        // Removing a parameter also closes; an absent name then reads as an empty string.
        c->removeParam("DEFAULT COMPANY");
        QVERIFY(!c->isOpen());
        QVERIFY(!c->hasParam("DEFAULT COMPANY"));
        QCOMPARE(c->param("DEFAULT COMPANY"), QString());
    }

    void aFailingHookLeavesTheConnectionClosed()
    {
        // The bare connection's hook fails on a role password that does not match.
        auto c = host->bareConnection();
        int calls = 0;
        c->setAfterConnect([&](Connection &conn) {
            ++calls;
            Query q(conn);
            q.setSql("SET ROLE NIVRA_USER IDENTIFIED BY \"not the role password\"");
            q.execute();
        });
        // A throwing hook makes open throw and leaves the connection closed rather than half set
        // up.
        QVERIFY_THROWS_EXCEPTION(Error, c->open());
        QVERIFY(!c->isOpen());
        // A statement retries the connect and the hook again, so calls reaches 2. The failed
        // attempt is not remembered as a connection.
        QVERIFY_THROWS_EXCEPTION(Error, scalarText(*c, "SELECT COUNT(*) FROM DUAL"));
        QCOMPARE(calls, 2);
    }

    void batchIsOneRoundTrip()
    {
        auto c = host->connection();
        c->open();
        // Reset after open, so the hook's own statements on connect are not counted.
        c->resetCounters();
        Query q(*c);
        // The bind name :Valor differs from the column NUMERO; each row's values go to the
        // parameters in order of first use, CHAVE then Valor. Row i = 3, for example, binds 7 and
        // 1.5.
        q.setSql(QStringList{"INSERT INTO NIVRA.CLAUSULA_IN ( CHAVE , NUMERO )", "VALUES ( :CHAVE , :Valor )"});
        QVector<QVector<BoundValue>> rows;
        for (int i = 0; i < 10000; ++i) rows.push_back({BoundValue::integer(7), BoundValue::floating(i * 0.5)});
        // All 10000 rows go in one round trip, counted as one batch.
        QCOMPARE(q.executeBatch(rows), 10000);
        QCOMPARE(c->counters().roundTrips(), 1);
        QCOMPARE(c->counters().batches, 1);
        QCOMPARE(scalarText(*c, "SELECT COUNT(*) FROM NIVRA.CLAUSULA_IN WHERE CHAVE = 7").toLongLong(), 10000);
        // The count query then adds one statement, one fetched row and one round trip, giving 2.
        QCOMPARE(c->counters().statements, 1);
        QCOMPARE(c->counters().rowsFetched, 1);
        QCOMPARE(c->counters().roundTrips(), 2);
    }

    void aFailedBatchLeavesNothing()
    {
        auto c = host->connection();
        Query q(*c);
        // The connection is never opened here; executeBatch connects on its own.
        q.setSql("INSERT INTO NIVRA.CLAUSULA_IN ( CHAVE , CARACTER ) VALUES ( :CHAVE , :DADOS )");
        QVector<QVector<BoundValue>> rows{{BoundValue::integer(9), BoundValue::text("ok")},
                                          {BoundValue::integer(9), BoundValue::text(QString(101, 'x'))}};
        QVERIFY_THROWS_EXCEPTION(Error, q.executeBatch(rows));
        // The first, valid row is not kept either; a failing batch inserts nothing.
        QCOMPARE(scalarText(*c, "SELECT COUNT(*) FROM NIVRA.CLAUSULA_IN WHERE CHAVE = 9").toLongLong(), 0);
    }

    void parameterNames_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("one name, many spellings") << "SELECT :Sit, :SIT, :sit FROM DUAL" << QStringList{"Sit"};
        // Names match without letter case, and the first spelling is kept: :b is the same name as
        // :B, so the result is B then a.
        QTest::newRow("order of first use") << "WHERE A = :B AND C = :a OR :b = 1" << QStringList{"B", "a"};
        QTest::newRow("not in strings or comments")
            << "SELECT ':X' /* :Y */ FROM DUAL -- :Z\n WHERE 1 = :W" << QStringList{"W"};
        // The lexer skips string literals, block and line comments and double-quoted names, so
        // names inside them never count.
        QTest::newRow("not in quoted names") << "SELECT 1 \":Q\" FROM DUAL" << QStringList{};
    }
    void parameterNames()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        QCOMPARE(sqlParameterNames(sql), names);
    }

    void parametersBindByNameWhateverTheCase()
    {
        auto c = host->connection();
        Query q(*c);
        // Both spellings are one parameter, listed under its first spelling, so one bind fills
        // both places.
        q.setSql("SELECT DECODE(:SITUACAO,0,'Conforme',DECODE(:situacao,1,'Não Conforme','Todas')) X FROM DUAL");
        QCOMPARE(q.paramNames(), QStringList{"SITUACAO"});
        // For example, v = 1 misses the outer DECODE's 0 and matches the inner 1, giving 'Não
        // Conforme'; 2 matches neither and gives 'Todas'.
        for (auto [v, text] : {std::pair{0, "Conforme"}, {1, "Não Conforme"}, {2, "Todas"}}) {
            q.bindInteger("Situacao", v);
            QCOMPARE(q.open()->value(0).toString(), QString::fromUtf8(text));
        }
        // Binding a name the text does not use throws instead of being ignored.
        QVERIFY_THROWS_EXCEPTION(Error, q.bindInteger("OTHER", 1));
        // Changing the text keeps the values of names still present.
        q.setSql("SELECT :situacao + 1 X FROM DUAL");
        // The loop last bound 2 to the name, which the new text still uses, so 2 + 1 = 3.
        QCOMPARE(q.open()->value(0).toInt(), 3);
    }

    void unboundParameterFails()
    {
        auto c = host->connection();
        Query q(*c);
        q.setSql("SELECT :A X FROM DUAL");
        // An unbound name makes open throw; it is not sent as null.
        QVERIFY_THROWS_EXCEPTION(Error, q.open());
    }

    void typedBindingRoundTrip_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("expectedType");
        // A whole number written to NUMERO reads back as Double. compareValues still finds 42
        // equal to 42.0.
        QTest::newRow("integer") << "NUMERO" << QVariant(qint64(42)) << int(QMetaType::Double);
        QTest::newRow("float") << "NUMERO" << QVariant(6.25) << int(QMetaType::Double);
        QTest::newRow("date-time") << "DATA" << QVariant(QDateTime(QDate(2026, 12, 15), QTime(14, 30, 5)))
                                   << int(QMetaType::QDateTime);
        QTest::newRow("text") << "CARACTER" << QVariant(QString("Contusão")) << int(QMetaType::QString);
        // An invalid QVariant binds as null and reads back null.
        QTest::newRow("null") << "CARACTER" << QVariant() << int(QMetaType::UnknownType);
    }
    void typedBindingRoundTrip()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(int, expectedType);
        auto c = host->connection();
        Query ins(*c);
        // The column comes from the data row; CHAVE 11 marks the inserted row.
        ins.setSql(QString("INSERT INTO NIVRA.CLAUSULA_IN ( CHAVE , %1 ) VALUES ( :CHAVE , :DADOS )").arg(column));
        ins.bindInteger("CHAVE", 11);
        ins.bind("DADOS", BoundValue::fromVariant(value));
        QCOMPARE(ins.execute(), 1);
        Query sel(*c);
        sel.setSql(QString("SELECT %1 FROM NIVRA.CLAUSULA_IN WHERE CHAVE = 11").arg(column));
        auto ds = sel.open();
        // Exactly one row is expected, so rows inserted under key 11 by earlier data rows must not
        // be visible to this new connection.
        QCOMPARE(ds->recordCount(), 1);
        const QVariant back = ds->value(0);
        if (expectedType == int(QMetaType::UnknownType)) {
            QVERIFY(back.isNull());
        } else {
            QCOMPARE(back.typeId(), expectedType);
            QCOMPARE(compareValues(back, value), 0);
        }
    }

    void valueTypingFollowsTheFormatMap_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        // Declared NUMBER precision picks the integer width: 1 gives Int8, 4 Int16, 6 Int32 and 10
        // Int64. VARCHAR2 keeps its declared size.
        QTest::newRow("NUMBER(1)") << "C.ATIVO" << int(FieldType::Int8) << 0;
        QTest::newRow("NUMBER(4)") << "C.NUMERO_CAMARA" << int(FieldType::Int16) << 0;
        QTest::newRow("NUMBER(6)") << "C.CODIGO_CAMARA" << int(FieldType::Int32) << 0;
        QTest::newRow("NUMBER(10)") << "C.ID_CAMARA" << int(FieldType::Int64) << 0;
        QTest::newRow("VARCHAR2(60)") << "C.DESCRICAO" << int(FieldType::String) << 60;
        // Computed expressions have no declared precision or length: numbers become Double and
        // text has size 0.
        QTest::newRow("computed count") << "COUNT(*) OVER ()" << int(FieldType::Double) << 0;
        QTest::newRow("computed text") << "C.DESCRICAO || 'x'" << int(FieldType::String) << 0;
        QTest::newRow("SYSDATE") << "SYSDATE" << int(FieldType::DateTime) << 0;
    }
    void valueTypingFollowsTheFormatMap()
    {
        QFETCH(QString, expression);
        QFETCH(int, type);
        QFETCH(int, size);
        auto c = host->connection();
        Query q(*c);
        q.setSql(QString("SELECT %1 X FROM NIVRA_MAT.CAMARA C").arg(expression));
        auto ds = q.open();
        QCOMPARE(int(ds->fields()[0].type), type);
        QCOMPARE(ds->fields()[0].size, size);
    }

    void decimalAndDateColumns()
    {
        auto c = host->connection();
        Query q(*c);
        // The subquery picks the latest chamber opening, whose slaughter date must be the host's
        // day.
        q.setSql("SELECT D.MINIMO_PH, H.DATA_ABATE FROM NIVRA_PEC.DESTINO_ABATE D, NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H "
                 "WHERE D.SIGLA = 'UE' AND H.ID_HISTORICO_ABERTURA_CAMARA = "
                 "(SELECT MAX(ID_HISTORICO_ABERTURA_CAMARA) FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA)");
        auto ds = q.open();
        // A decimal column reads as Double, and a DATE column reads as DateTime at midnight.
        QCOMPARE(ds->fields()[0].type, FieldType::Double);
        QCOMPARE(ds->value(0).typeId(), int(QMetaType::Double));
        QCOMPARE(ds->value(0).toDouble(), 5.5);
        QCOMPARE(ds->fields()[1].type, FieldType::DateTime);
        QCOMPARE(ds->value(1).toDateTime(), QDateTime(host->day(), QTime(0, 0)));
    }

    void cursorAndLocate()
    {
        DataSet ds;
        // A data set with no rows is at both ends at once.
        QVERIFY(ds.eof() && ds.bof());
        ds.setData({{"ID", FieldType::Int32, 0}, {"NOME", FieldType::String, 10}},
                   {{1, "a"}, {2, "b"}, {3, "c"}});
        QCOMPARE(ds.recordCount(), 3);
        QVERIFY(ds.bof() && !ds.eof());
        QStringList walked;
        // Field names match without letter case; "nome" finds NOME.
        for (ds.first(); !ds.eof(); ds.next()) walked << ds.value("nome").toString();
        QCOMPARE(walked, QStringList({"a", "b", "c"}));
        // recNo counts from 0, and stepping past the last row keeps it at 2.
        QCOMPARE(ds.recNo(), 2); // eof leaves the cursor on the last row
        ds.prior();
        QCOMPARE(ds.value("ID").toInt(), 2);
        // A successful locate moves to the match; a failed one leaves the cursor on the row it was
        // on.
        QVERIFY(ds.locate({"NOME"}, {"c"}));
        QCOMPARE(ds.value("ID").toInt(), 3);
        QVERIFY(!ds.locate({"NOME"}, {"z"}));
        QCOMPARE(ds.value("ID").toInt(), 3);
        // An unknown field name throws rather than giving null.
        QVERIFY_THROWS_EXCEPTION(Error, ds.value("MISSING"));
        ds.close();
        QVERIFY(!ds.isOpen() && ds.eof());
    }

    void indexOrderAndMasterDetail()
    {
        auto c = host->connection();
        Query mq(*c), dq(*c);
        mq.setSql("SELECT ID_HISTORICO_ABERTURA_CAMARA, ID_CAMARA FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA "
                  "WHERE DATA_ABATE = :D ORDER BY ID_HISTORICO_ABERTURA_CAMARA");
        mq.bindDateTime("D", QDateTime(host->day(), QTime(0, 0)));
        dq.setSql("SELECT H.ID_HISTORICO_ABERTURA_CAMARA, H.ID_CAMARA, R.SEQUENCIA_ABATE SEQUENCIAL, "
                  "DECODE(I.BANDA,1,'A','B') BANDA FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H, "
                  "NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I, NIVRA_PEC.REGISTRO_ABATE R "
                  "WHERE I.ID_HISTORICO_ABERTURA_CAMARA = H.ID_HISTORICO_ABERTURA_CAMARA "
                  "AND R.ID_REGISTRO_ABATE = I.ID_REGISTRO_ABATE ORDER BY I.BANDA DESC, R.SEQUENCIA_ABATE DESC");
        auto master = mq.open();
        auto detail = dq.open();
        // Taken before the index and the link, so it counts the items of every opening on all
        // days.
        const int allRows = detail->recordCount();
        // The index orders detail rows ascending by these fields, whatever the SQL's descending
        // ORDER BY says.
        detail->setIndexFieldNames("ID_HISTORICO_ABERTURA_CAMARA;ID_CAMARA;SEQUENCIAL;BANDA");
        // The detail rows are filtered to the master's current ID_HISTORICO_ABERTURA_CAMARA and
        // ID_CAMARA, and filtered again on each master move.
        detail->setMasterLink(master.get(), "ID_HISTORICO_ABERTURA_CAMARA;ID_CAMARA", "ID_HISTORICO_ABERTURA_CAMARA;ID_CAMARA");
        int seen = 0;
        for (master->first(); !master->eof(); master->next()) {
            const QVariant opening = master->value("ID_HISTORICO_ABERTURA_CAMARA");
            QVERIFY(detail->recordCount() > 0);
            // -1 lets the first detail row pass. Within one master row, the check at the next
            // comparison needs SEQUENCIAL ascending, with ties ordered by BANDA ascending.
            int lastSeq = -1;
            QString lastBand;
            for (detail->first(); !detail->eof(); detail->next()) {
                QCOMPARE(compareValues(detail->value("ID_HISTORICO_ABERTURA_CAMARA"), opening), 0);
                const int seq = detail->value("SEQUENCIAL").toInt();
                const QString band = detail->value("BANDA").toString();
                QVERIFY(seq > lastSeq || (seq == lastSeq && band > lastBand));
                lastSeq = seq;
                lastBand = band;
                ++seen;
            }
        }
        // Every row of the day's openings reached exactly one master row; other days' rows none.
        QVERIFY(seen > 0 && seen < allRows);
        master->close();
        // Closing the master leaves the linked detail with no rows.
        QCOMPARE(detail->recordCount(), 0);
    }

    void theModelShowsLocalEdits()
    {
        DataSet ds;
        ds.setData({{"SEL", FieldType::Double, 0}, {"SIGLA", FieldType::String, 10}}, {{0.0, "UE"}, {0.0, "CHI"}});
        DataSetModel model;
        // The model reads the data set directly; it keeps no copy of its own.
        model.setDataSet(&ds);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("SIGLA"));
        // The model refuses edits; changes go through the data set.
        QVERIFY(!model.setData(model.index(1, 0), 1));
        // recNo 1 is the second row, CHI. setValue changes that row, and the model shows the
        // change at once.
        ds.setRecNo(1);
        ds.setValue("SEL", 1);
        QCOMPARE(model.data(model.index(1, 0)).toString(), QString("1"));
        ds.setValue("SEL", 0);
        QCOMPARE(model.data(model.index(1, 0)).toString(), QString("0"));
        // Appending grows the model and moves the cursor to the new row.
        ds.appendRow({1, "RUS"});
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(ds.value("SIGLA").toString(), QString("RUS"));
    }

    void displayText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("int8") << QVariant::fromValue<qint8>(7) << "7";
        QTest::newRow("int16") << QVariant::fromValue<qint16>(-300) << "-300";
        // A double with no fraction shows no decimals, and null shows as empty text.
        QTest::newRow("double integral") << QVariant(12.0) << "12";
        QTest::newRow("null") << QVariant() << "";
        // A date-time at midnight shows as a dd/MM/yyyy date only.
        QTest::newRow("date") << QVariant(QDateTime(QDate(2026, 1, 5), QTime(0, 0))) << "05/01/2026";
    }
    void displayText()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(db::displayText(value), text);
    }
};

QTEST_GUILESS_MAIN(TestDb)
#include "tst_db.moc"
