// The embedded host database as the library meets it: accounts and role, per-session staging,
// NLS state, Oracle number formats, the host routines, length checks and the generator's data.
#include "ExportRuns.h"
#include "HostFixture.h"
#include "db/DataSet.h"
#include "db/Error.h"
#include "db/Query.h"
#include "hostdb/Generator.h"
#include "hostdb/HostFile.h"
#include "hostdb/OracleFormat.h"

#include <QImage>
#include <QUrl>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QtTest>

using db::Error;


class TestHostDb : public QObject
{
    Q_OBJECT
    std::unique_ptr<HostFixture> host;

private slots:
    // Builds the one fixture file the tests below share; tests that need another size, seed or
    // history build their own HostFixture locally.
    void initTestCase() { host = std::make_unique<HostFixture>(); }

    // A file read as an unchanging archive (no locks taken) that is changed after it was opened: the
    // next read fails, naming the file, instead of mixing the two states.
    void anArchiveThatChangesFailsTheNextRead()
    {
        // Works on a private copy, so the shared fixture file is never changed by this test.
        QTemporaryDir dir;
        const QString file = dir.filePath("arquivo.db");
        QVERIFY(copyInAnotherProcess(host->file(), file));
        sqlite3 *reader = nullptr;
        // With immutable=1, SQLite treats the file as one that cannot change: it takes no locks
        // and does not look for other writers. FullyEncoded percent-encodes the path so any
        // character in it stays a valid file: URI.
        const QByteArray uri = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded).toUtf8() + "?immutable=1";
        // SQLITE_OPEN_URI must be set or the ?immutable=1 parameter would be ignored; the file is
        // read through the host VFS so that hostdb::fileDamage can report on this handle later.
        QCOMPARE(sqlite3_open_v2(uri.constData(), &reader, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, hostdb::hostFileVfs()), SQLITE_OK);
        const auto closed = qScopeGuard([&] { sqlite3_close(reader); });
        // Returns the sqlite3_step result code rather than the count, so a failed prepare or a
        // failed read shows as something other than SQLITE_ROW.
        auto count = [&](const char *table) {
            sqlite3_stmt *stmt = nullptr;
            int rc = sqlite3_prepare_v2(reader, QByteArray("SELECT COUNT(*) FROM \"").append(table).append("\"").constData(), -1, &stmt, nullptr);
            if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
            sqlite3_finalize(stmt);
            return rc;
        };
        // The first read succeeds and fixes what the reader has seen of the file.
        QCOMPARE(count("NIVRA_FIS.EMPRESA"), SQLITE_ROW);
        // A separate HostDatabase writes the same file through its own connection while the
        // immutable reader stays open.
        hostdb::HostDatabase(file).exec("DELETE FROM \"NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM\"");
        // The reader's next read, on the changed table, must not come back with a row.
        QVERIFY(count("NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM") != SQLITE_ROW);
        // The report names the changed file's path, filled in with arg().
        QCOMPARE(hostdb::fileDamage(reader), QString("o arquivo %1 mudou durante a leitura (outro usuário o gravou); leia-o de novo").arg(file));
    }

    // A writer killed after its commit, before it closed the file: the next opening takes the commit
    // from the write-ahead log, whole.
    void aCommitOutlivesItsWritersKill()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("escrito.db");
        QVERIFY(copyInAnotherProcess(host->file(), file));
        const QByteArray path = QFile::encodeName(file);
        // The child process writes and ends; the parent only checks the outcome, so the commit
        // happens in a process that never closes the file.
        const pid_t child = fork();
        if (child == 0) {
            sqlite3 *writer = nullptr;
            // WAL mode with wal_autocheckpoint=0 keeps the committed DELETE only in the -wal file;
            // any failure to open or run ends the child with status 1.
            if (sqlite3_open_v2(path.constData(), &writer, SQLITE_OPEN_READWRITE, hostdb::hostFileVfs()) != SQLITE_OK
                || sqlite3_exec(writer, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; "
                                        "DELETE FROM \"NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM\"", nullptr, nullptr, nullptr) != SQLITE_OK)
                _exit(1);
            _exit(0); // killed: no checkpoint, no close
        }
        // Starts at -1 so a failed waitpid cannot pass for a clean exit.
        int status = -1;
        QCOMPARE(waitpid(child, &status, 0), child);
        // Exit status 0 is the child's signal that its statements ran and committed.
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // A non-empty -wal file shows that the commit was never copied into the main database
        // file.
        QVERIFY(QFileInfo(file + "-wal").size() > 0);
        sqlite3 *reader = nullptr;
        // Opened read/write, so SQLite can recover the committed frames from the -wal file on this
        // opening.
        QCOMPARE(sqlite3_open_v2(path.constData(), &reader, SQLITE_OPEN_READWRITE, hostdb::hostFileVfs()), SQLITE_OK);
        const auto closed = qScopeGuard([&] { sqlite3_close(reader); });
        sqlite3_stmt *stmt = nullptr;
        QCOMPARE(sqlite3_prepare_v2(reader, "SELECT COUNT(*) FROM \"NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM\"", -1, &stmt, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
        const int rows = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        // Zero rows: every deleted row is gone, not part of them.
        QCOMPARE(rows, 0);
    }

    // Every page of a generated file keeps a checksum in its reserved bytes.
    void generatedFilesKeepPageChecksums()
    {
        QFile f(host->file());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Offset 20 of SQLite's 100-byte database header holds the count of reserved bytes at the
        // end of each page; a generated file must have 8.
        QCOMPARE(int(quint8(f.read(100)[20])), 8);
    }

    void wrongCredentialsAreRefused_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password") << "qualidade" << "wrong-password-4711";
        QTest::newRow("unknown user") << "intruso" << "wrong-password-4712";
        QTest::newRow("empty password") << "qualidade" << "";
    }
    // All three cases must give the same ORA-01017, so a wrong password and an unknown user cannot
    // be told apart from the message.
    void wrongCredentialsAreRefused()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        auto c = host->bareConnection();
        c->setUserName(user);
        c->setPassword(password);
        const QString message = errorOf([&] { c->open(); });
        // errorOf returns the error text of the failed open; it is printed if the check fails.
        QVERIFY2(message.startsWith("ORA-01017"), qPrintable(message));
        QVERIFY(!message.contains(host->credentials().password));
        // Skipped for the empty password, because QString::contains("") is always true.
        QVERIFY(password.isEmpty() || !message.contains(password));
        QVERIFY(!message.contains("argon2"));
        // A refused open leaves the connection closed.
        QVERIFY(!c->isOpen());
    }

    void userNamesIgnoreLetterCase()
    {
        auto c = host->bareConnection();
        c->setUserName("QuAlIdAdE");
        c->open();
        // USER answers in upper case whatever case was used to log in.
        QCOMPARE(scalarText(*c, "SELECT USER FROM DUAL"), QString("QUALIDADE"));
    }

    void missingDatabaseIsNotCreated()
    {
        auto c = host->bareConnection();
        const QString missing = host->folder() + "/missing.db";
        c->setDatabase(missing);
        // A path that does not exist is refused with ORA-12154, and the check on the next line
        // shows that opening it did not create the file.
        QVERIFY(errorOf([&] { c->open(); }).startsWith("ORA-12154"));
        QVERIFY(!QFile::exists(missing));
        c->setDatabase("");
        // An empty database name gets its own code, ORA-12162.
        QVERIFY(errorOf([&] { c->open(); }).startsWith("ORA-12162"));
    }

    // Without the role, a bare connection sees only DUAL. Setting NIVRA_USER with the right
    // password opens the host schemas and routines, but still not the SYS tables.
    void theRoleOpensTheHostObjects()
    {
        auto c = host->bareConnection();
        QCOMPARE(scalarText(*c, "SELECT DUMMY FROM DUAL"), QString("X"));
        // Before the role, host tables and the staging table are unknown (ORA-00942), and host
        // routines are unknown identifiers (PLS-00201).
        QVERIFY(errorOf([&] { scalarText(*c, "SELECT COUNT(*) FROM NIVRA_FIS.EMPRESA"); }).startsWith("ORA-00942"));
        QVERIFY(errorOf([&] { scalarText(*c, "SELECT COUNT(*) FROM NIVRA.CLAUSULA_IN"); }).startsWith("ORA-00942"));
        QVERIFY(errorOf([&] { scalarText(*c, "SELECT NIVRA.HORAS(1) FROM DUAL"); }).contains("PLS-00201"));
        db::Query role(*c);
        role.setSql("SET ROLE NIVRA_USER IDENTIFIED BY \"not-it-0815\"");
        const QString refused = errorOf([&] { role.execute(); });
        // A wrong role password gives ORA-01979, and the error message must not echo the password
        // that was tried.
        QVERIFY2(refused.startsWith("ORA-01979"), qPrintable(refused));
        QVERIFY(!refused.contains("not-it-0815"));
        role.setSql("SET ROLE NIVRA_USER IDENTIFIED BY \"" + host->credentials().rolePassword + "\"");
        role.execute();
        // The fixture file holds three companies.
        QCOMPARE(scalarText(*c, "SELECT COUNT(*) FROM NIVRA_FIS.EMPRESA"), QString("3"));
        // Even with the role, the SYS tables stay hidden.
        QVERIFY(errorOf([&] { scalarText(*c, "SELECT COUNT(*) FROM \"SYS.USERS\""); }).startsWith("ORA-00942"));
        role.setSql("SET ROLE OTHER_ROLE IDENTIFIED BY x");
        // An unknown role name gives ORA-01919, whatever password is given.
        QVERIFY(errorOf([&] { role.execute(); }).startsWith("ORA-01919"));
    }

    void stagingRowsArePrivateToTheSession()
    {
        // Two connections to the same file, so two separate sessions.
        auto a = host->connection();
        auto b = host->connection();
        db::Query ins(*a);
        // The :DADOS placeholder feeds the NUMERO column; bind names need not match column names.
        ins.setSql("INSERT INTO NIVRA.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )");
        ins.bindInteger("CHAVE", 2);
        ins.bindInteger("DADOS", 101);
        ins.execute();
        const QString count = "SELECT COUNT(*) FROM NIVRA.CLAUSULA_IN WHERE CHAVE = 2";
        QCOMPARE(scalarText(*a, count), QString("1"));
        // The other session's count is 0: staged rows belong only to the session that inserted
        // them.
        QCOMPARE(scalarText(*b, count), QString("0"));
        a->close();
        // Closing ends the session, so the count taken afterwards finds none of the rows it
        // staged.
        QCOMPARE(scalarText(*a, count), QString("0"));
    }

    void valuesLongerThanTheColumnAreRefused()
    {
        auto c = host->connection();
        db::Query ins(*c);
        ins.setSql("INSERT INTO NIVRA.CLAUSULA_IN ( CHAVE , CARACTER ) VALUES ( 6 , :V )");
        // VARCHAR2(100) holds 100 bytes of UTF-8, as on the plant's database.
        for (const QString &fits : {QString(100, u'x'), QString(50, u'ç')}) {
            ins.bindText("V", fits);
            // execute() returns the number of affected rows.
            QCOMPARE(ins.execute(), 1);
        }
        // 101 'x' make 101 bytes and 51 'ç' make 102 bytes: each is one step over the limit.
        for (const QString &tooLong : {QString(101, u'x'), QString(51, u'ç')}) {
            ins.bindText("V", tooLong);
            const QString message = errorOf([&] { ins.execute(); });
            // ORA-12899 names the column that overflowed.
            QVERIFY2(message.startsWith("ORA-12899") && message.contains("CARACTER"), qPrintable(message));
        }
    }

    void emptyBoundTextIsNull()
    {
        auto c = host->connection();
        // An empty bound text arrives as NULL: ':V IS NULL' holds, so the count is 1.
        QCOMPARE(scalarText(*c, "SELECT COUNT(*) FROM DUAL WHERE :V IS NULL", {{"V", db::BoundValue::text("")}}), QString("1"));
        // For the same reason SIGLA = :V matches no row, because a comparison with NULL is never
        // true.
        QCOMPARE(scalarText(*c, "SELECT COUNT(*) FROM NIVRA_PEC.DESTINO_ABATE WHERE SIGLA = :V", {{"V", db::BoundValue::text("")}}),
                 QString("0"));
    }

    // A bare connection with the role but without the host's NLS call uses the defaults. TO_CHAR
    // writes '.' as the decimal sign, and a 'DD/MM/YYYY' literal fails with ORA-01861. After
    // NIVRA.SET_NLS_PARAMETERS both turn to the plant's settings.
    void nlsParametersChangeTextConversions()
    {
        auto c = host->bareConnection();
        db::Query role(*c);
        role.setSql("SET ROLE NIVRA_USER IDENTIFIED BY \"" + host->credentials().rolePassword + "\"");
        role.execute();
        QCOMPARE(scalarText(*c, "SELECT TO_CHAR(5.5) FROM DUAL"), QString("5.5"));
        const QString dated = "SELECT COUNT(*) FROM NIVRA_PEC.LOTE_ABATE L WHERE L.DATA = '15/12/2026'";
        QVERIFY(errorOf([&] { scalarText(*c, dated); }).startsWith("ORA-01861"));
        db::Query nls(*c);
        nls.setSql("BEGIN NIVRA.SET_NLS_PARAMETERS; END;");
        nls.execute();
        // After the call, 5.5 reads "5,5": the decimal sign is now a comma.
        QCOMPARE(scalarText(*c, "SELECT TO_CHAR(5.5) FROM DUAL"), QString("5,5"));
        // A format model is still honoured after the call; the year must match the local clock's.
        QCOMPARE(scalarText(*c, "SELECT TO_CHAR(SYSDATE, 'YYYY') FROM DUAL"), QString::number(QDate::currentDate().year()));
        // The same date literal now parses and matches lots of the fixture's day.
        QVERIFY(scalarText(*c, dated).toInt() > 0);
    }

    // Oracle's documented TO_CHAR number examples (default NLS: '.' decimal, ',' group).
    void toCharNumberModels_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("text");
        // Each '9' is a digit position that leaves leading zeros blank, and one extra leading
        // position holds the sign. So "99.99" on 0 gives 6 characters: three blanks, then ".00".
        QTest::newRow("0 99.99") << 0.0 << "99.99" << "   .00";
        QTest::newRow("+0.1 99.99") << 0.1 << "99.99" << "   .10";
        // The minus sign sits just before the first printed character: "  -.20".
        QTest::newRow("-0.2 99.99") << -0.2 << "99.99" << "  -.20";
        // A '0' in the model forces digits from that position on, so 0 prints "0.00" instead of
        // ".00".
        QTest::newRow("0 90.99") << 0.0 << "90.99" << "  0.00";
        QTest::newRow("+0.1 90.99") << 0.1 << "90.99" << "  0.10";
        QTest::newRow("-0.2 90.99") << -0.2 << "90.99" << " -0.20";
        QTest::newRow("0 9999") << 0.0 << "9999" << "    0";
        QTest::newRow("1 9999") << 1.0 << "9999" << "    1";
        QTest::newRow("+123.456 999.999") << 123.456 << "999.999" << " 123.456";
        QTest::newRow("-123.456 999.999") << -123.456 << "999.999" << "-123.456";
        // FM drops the padding. Decimals up to the last '0' are always printed, and trailing '9'
        // places only when they hold a digit: 123.45 gives "123.45" and 123.0 gives "123.00".
        QTest::newRow("+123.456 FM999.009") << 123.456 << "FM999.009" << "123.456";
        QTest::newRow("+123.45 FM999.009") << 123.45 << "FM999.009" << "123.45";
        QTest::newRow("+123.0 FM999.009") << 123.0 << "FM999.009" << "123.00";
        // The value has more digits than the model allows, so the output is all '#': the model's
        // length plus the sign position, 2 + 1 = 3.
        QTest::newRow("overflow") << 12345.0 << "99" << "###";
        QTest::newRow("group") << 1234567.891 << "9,999,999.99" << " 1,234,567.89";
        // With default NLS settings, D and G become '.' and ','.
        QTest::newRow("D and G") << 1234.5 << "FM999G999G999D90" << "1,234.50";
        QTest::newRow("leading zeros") << 7.0 << "00" << " 07";
        // The "0000" before D forces two integer digits, so 5.3 gives "05.30".
        QTest::newRow("hours") << 5.3 << "FM999900D00" << "05.30";
    }
    void toCharNumberModels()
    {
        QFETCH(double, value);
        QFETCH(QString, model);
        QFETCH(QString, text);
        // The pure formatter, called with default NlsSettings, must agree with TO_CHAR in SQL on a
        // bare connection. The bare connection never calls SET_NLS_PARAMETERS, so both use '.' and
        // ','.
        QCOMPARE(hostdb::oracleNumberFormat(value, model, hostdb::NlsSettings{}), text);
        auto c = host->bareConnection();
        QCOMPARE(scalarText(*c, "SELECT TO_CHAR(:V, :M) FROM DUAL",
                        {{"V", db::BoundValue::floating(value)}, {"M", db::BoundValue::text(model)}}),
                 text);
    }

    void companyRoutines()
    {
        // connection(2) starts the session with company 2.
        auto c = host->connection(2);
        QCOMPARE(scalarText(*c, "SELECT NIVRA.PKG_NIVRA.GET_EMPRESA FROM DUAL"), QString("2"));
        db::Query set(*c);
        set.setSql("BEGIN NIVRA.PKG_NIVRA.SET_EMPRESA(:empresa); END;");
        set.bindFloat("empresa", 2.5);
        set.execute();
        // SET_EMPRESA(2.5) followed by GET_EMPRESA * 2 giving 5 shows the value is kept as given,
        // not rounded to a whole number.
        QCOMPARE(scalarText(*c, "SELECT NIVRA.PKG_NIVRA.GET_EMPRESA * 2 FROM DUAL"), QString("5"));
        // The three results joined: companies 1 and 2 give 1, company 3 gives 0.
        QCOMPARE(scalarText(*c, "SELECT NIVRA.PERMISSAO_EMPRESA(1) || NIVRA.PERMISSAO_EMPRESA(2) || NIVRA.PERMISSAO_EMPRESA(3) FROM DUAL"),
                 QString("110"));
    }

    void hoursBetweenTwoDateTimes()
    {
        auto c = host->connection();
        // The REPLACE swaps the decimal comma that the session's NLS settings produce for ':'. The
        // result shows hours and minutes, not hundredths of an hour.
        const QString sql = "SELECT REPLACE( TO_CHAR(NIVRA.HORAS(NIVRA.DIFERENCA_DATA_HORA(:A, :B)) , 'FM999900D00') , ',', ':' ) FROM DUAL";
        const QDateTime a(QDate(2026, 12, 14), QTime(6, 0));
        // 26 h 30 min reads "26:30", not "26:50": the fraction carries minutes.
        QCOMPARE(scalarText(*c, sql, {{"A", db::BoundValue::dateTime(a)}, {"B", db::BoundValue::dateTime(a.addSecs(26 * 3600 + 30 * 60))}}),
                 QString("26:30"));
        // Five minutes: the "00" before D pads the hours, giving "00:05".
        QCOMPARE(scalarText(*c, sql, {{"A", db::BoundValue::dateTime(a)}, {"B", db::BoundValue::dateTime(a.addSecs(5 * 60))}}),
                 QString("00:05"));
        // A NULL end time yields NULL, which reads as empty text.
        QCOMPARE(scalarText(*c, sql, {{"A", db::BoundValue::dateTime(a)}, {"B", db::BoundValue::null()}}), QString());
    }

    void approvalsAnomaliesAndLots()
    {
        // Record 900001 gets destination rows under two letters: 'A' with destinations 1 and 2
        // enabled; 'B' with 1 disabled and 2 and 3 enabled. The anomaly rows add 'PH' values 15
        // and 12 under 'A', 12 under 'B', and one 'INSP' value of 20.
        host->exec("INSERT INTO \"NIVRA_PEC.REGISTRO_ABATE_DESTINO\" VALUES (900001,'A',1,1),(900001,'A',2,1),(900001,'B',2,1),"
                   "(900001,'B',1,0),(900001,'B',3,1);"
                   "INSERT INTO \"NIVRA_PEC.HISTORICO_ANOMALIA\" VALUES (900001,900001,'PH','A',15),(900002,900001,'PH','B',12),"
                   "(900003,900001,'INSP','A',20),(900004,900001,'PH','A',12);");
        auto c = host->connection();
        const QString destino = "SELECT NIVRA_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO(900001, :B) FROM DUAL";
        // 'A' lists its enabled destinations, 1 and 2, by their codes: "UE, CHI".
        QCOMPARE(scalarText(*c, destino, {{"B", db::BoundValue::text("A")}}), QString("UE, CHI"));
        // Destination 1 is disabled under 'B', so only 2 and 3 are listed.
        QCOMPARE(scalarText(*c, destino, {{"B", db::BoundValue::text("B")}}), QString("CHI, HIL"));
        // "AB" keeps only the destinations enabled under both letters; 2 is the only one common to
        // {1,2} and {2,3}.
        QCOMPARE(scalarText(*c, destino, {{"B", db::BoundValue::text("AB")}}), QString("CHI"));
        const QString anomalias =
            "SELECT NIVRA_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(900001, 'PH', 0, 0, :B) FROM DUAL";
        // For 'A' only the 'PH' values are listed, 12 and 15, in ascending order; the 'INSP' value
        // 20 is left out.
        QCOMPARE(scalarText(*c, anomalias, {{"B", db::BoundValue::text("A")}}), QString("12, 15"));
        QCOMPARE(scalarText(*c, anomalias, {{"B", db::BoundValue::text("B")}}), QString("12"));
        // For the anomalies, "AB" takes the values of either letter once each: {15,12} together
        // with {12} gives "12, 15". This is unlike the destinations, where "AB" keeps only what
        // both letters share.
        QCOMPARE(scalarText(*c, anomalias, {{"B", db::BoundValue::text("AB")}}), QString("12, 15"));
        // An unknown record gives NULL, not an empty list.
        QCOMPARE(scalarText(*c, "SELECT COUNT(*) FROM DUAL WHERE NIVRA_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO(-1, 'A') IS NULL"),
                 QString("1"));
        // The lot routines build the same text as joining the order, the rancher entity and the
        // farm directly, for the lowest lot id.
        QCOMPARE(scalarText(*c, "SELECT '( '||l.sequencia||' )'||nivra_pec.pkg_lote_abate.nome_pecuarista_lote(l.id_lote_abate)||"
                            "' - '||nivra_pec.pkg_lote_abate.propriedade_rural_lote(l.id_lote_abate) FROM nivra_pec.lote_abate l "
                            "WHERE l.id_lote_abate = (SELECT MIN(ID_LOTE_ABATE) FROM NIVRA_PEC.LOTE_ABATE)"),
                 scalarText(*c, "SELECT '( '||L.SEQUENCIA||' )'||E.NOME||' - '||P.NOME FROM NIVRA_PEC.LOTE_ABATE L, "
                            "NIVRA_PEC.ORDEM_COMPRA_GADO O, NIVRA_VEN.ENTIDADE E, NIVRA_PEC.PROPRIEDADE_RURAL P "
                            "WHERE L.ID_LOTE_ABATE = (SELECT MIN(ID_LOTE_ABATE) FROM NIVRA_PEC.LOTE_ABATE) "
                            "AND O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO "
                            "AND E.ID_ENTIDADE = O.ID_ENTIDADE_PECUARISTA AND P.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL"));
    }

    void routinesAnswerAfreshWhenTheDataChange()
    {
        // The routines keep their answers only while the data stay as they were: a change another
        // connection commits, or one of the session's own, shows at the next call.
        host->exec("INSERT INTO \"NIVRA_PEC.REGISTRO_ABATE_DESTINO\" VALUES (900002,'A',1,1)");
        // The scope guard removes record 900002 even when a QCOMPARE ends the test early, so the
        // shared file is left as it was.
        const auto removed = qScopeGuard([&] { host->exec("DELETE FROM \"NIVRA_PEC.REGISTRO_ABATE_DESTINO\" WHERE ID_REGISTRO_ABATE = 900002"); });
        auto c = host->connection();
        const QString destino = "SELECT NIVRA_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO(900002, 'A') FROM DUAL";
        QCOMPARE(scalarText(*c, destino), QString("UE"));
        // A repeated call with unchanged data gives the same answer.
        QCOMPARE(scalarText(*c, destino), QString("UE"));
        host->exec("INSERT INTO \"NIVRA_PEC.REGISTRO_ABATE_DESTINO\" VALUES (900002,'A',2,1)");
        // The row committed by another connection shows at the next call.
        QCOMPARE(scalarText(*c, destino), QString("UE, CHI"));
        db::Query own(*c);
        own.setSql("UPDATE NIVRA_PEC.REGISTRO_ABATE_DESTINO SET HABILITADO = 0 WHERE ID_REGISTRO_ABATE = 900002 AND ID_DESTINO_ABATE = 1");
        // The update stays in this session's own uncommitted work, and the next call already sees
        // destination 1 disabled.
        QCOMPARE(own.execute(), 1);
        QCOMPARE(scalarText(*c, destino), QString("CHI"));
    }

    void serverClockFollowsItsOffset()
    {
        // The offset is written into the database file, so a connection opened afterwards reads
        // it.
        hostdb::HostDatabase(host->file()).setClockOffsetSeconds(3 * 3600);
        auto c = host->connection();
        db::Query q(*c);
        q.setSql("SELECT SYSDATE \"Data\" FROM DUAL");
        const QDateTime server = q.open()->value("Data").toDateTime();
        const qint64 ahead = QDateTime::currentDateTime().secsTo(server);
        // The offset is reset before the check, so a failing QVERIFY, which returns at once,
        // cannot leave the shared file three hours ahead.
        hostdb::HostDatabase(host->file()).setClockOffsetSeconds(0);
        // A window of ±60 seconds allows for the time spent between the two clock readings.
        QVERIFY2(ahead > 3 * 3600 - 60 && ahead < 3 * 3600 + 60, qPrintable(QString::number(ahead)));
    }

    void demoDatabaseHoldsOnePlantDay()
    {
        // A separate Demo-size fixture, so the shared file is untouched.
        HostFixture demo(hostdb::Size::Demo);
        auto c = demo.connection();
        const QString day = "'15/12/2026'";
        QCOMPARE(scalarText(*c, "SELECT COUNT(*) FROM NIVRA_FIS.EMPRESA"), QString("3"));
        // Active 'M' lines: 3 lines spread over 2 companies.
        QCOMPARE(scalarText(*c, "SELECT COUNT(DISTINCT L.CODIGO_EMPRESA) || '/' || COUNT(*) FROM NIVRA_PCP.LINHA_PRODUCAO L "
                            "WHERE L.ATIVA = 1 AND L.TIPO_PROCESSO = 'M'"),
                 QString("2/3"));
        const QString openings = "FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H, NIVRA_MAT.CAMARA C WHERE H.ID_CAMARA = C.ID_CAMARA "
                                 "AND C.ATIVO = 1 AND C.TIPO_CAMARA = 'C' AND H.DATA_ABATE = " + day;
        // 9 openings on 8 chambers: one of the day's active chambers is opened twice.
        QCOMPARE(scalarText(*c, "SELECT COUNT(DISTINCT C.ID_CAMARA) || '/' || COUNT(*) " + openings), QString("8/9"));
        QCOMPARE(scalarText(*c, "SELECT COUNT(DISTINCT H.MATURACAO) " + openings), QString("2"));
        QCOMPARE(scalarText(*c, "SELECT COUNT(DISTINCT I.ID_REGISTRO_ABATE) FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I, "
                            "NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H, NIVRA_MAT.CAMARA C WHERE I.ID_HISTORICO_ABERTURA_CAMARA = "
                            "H.ID_HISTORICO_ABERTURA_CAMARA AND H.ID_CAMARA = C.ID_CAMARA AND C.ATIVO = 1 AND C.TIPO_CAMARA = 'C' "
                            "AND H.DATA_ABATE = " + day),
                 QString("400"));
        // The demo data must include more than ten 'PH' anomalies.
        QVERIFY(scalarText(*c, "SELECT COUNT(*) FROM NIVRA_PEC.HISTORICO_ANOMALIA WHERE PONTO_CONTROLE = 'PH'").toInt() > 10);
        // rowsText joins the rows with ';'. Each band holds exactly as many items as there are
        // slaughter records, so each record has one item per band.
        QCOMPARE(rowsText(*c, "SELECT COUNT(*) FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM WHERE BANDA = 1 "
                              "UNION ALL SELECT COUNT(*) FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM WHERE BANDA = 2"),
                 scalarText(*c, "SELECT COUNT(*) FROM NIVRA_PEC.REGISTRO_ABATE") + ";" + scalarText(*c, "SELECT COUNT(*) FROM NIVRA_PEC.REGISTRO_ABATE"));
    }

    void theSameSeedGivesTheSameData()
    {
        HostFixture again;
        auto a = host->connection();
        auto b = again.connection();
        // The VALOR_PH values are weighted by item id, so equal sums also mean the same values on
        // the same ids, not just the same total.
        const QString digest = "SELECT SUM(I.VALOR_PH * I.ID_HISTORICO_ABERTURA_CAMARA_ITEM) || '/' || COUNT(*) "
                               "FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I";
        // A second default fixture built independently must give the same digest as the shared
        // one.
        QCOMPARE(scalarText(*b, digest), scalarText(*a, digest));
    }

    void aDayHoldsTheSameRowsWhateverHistorySurroundsIt()
    {
        // Thirty plant days ending at the fixture's: the last one's rows, ids and values, are the one-day file's.
        HostFixture history(hostdb::Size::Small, host->day(), 30);
        auto one = host->connection();
        auto many = history.connection();
        // The day is given as an explicit TO_DATE, so the comparison does not depend on the
        // session's date format.
        const QString day = QString("TO_DATE('%1', 'DD/MM/YYYY')").arg(host->day().toString("dd/MM/yyyy"));
        const QString records = "SELECT ID_REGISTRO_ABATE FROM NIVRA_PEC.REGISTRO_ABATE WHERE DATA_ABATE = " + day;
        const QStringList ofTheDay{
            "SELECT * FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA WHERE DATA_ABATE = " + day + " ORDER BY 1",
            "SELECT I.* FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I, NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H "
            "WHERE H.ID_HISTORICO_ABERTURA_CAMARA = I.ID_HISTORICO_ABERTURA_CAMARA AND H.DATA_ABATE = " + day + " ORDER BY 1",
            "SELECT * FROM NIVRA_PEC.REGISTRO_ABATE WHERE DATA_ABATE = " + day + " ORDER BY 1",
            "SELECT * FROM NIVRA_PEC.REGISTRO_ABATE_DESTINO WHERE ID_REGISTRO_ABATE IN (" + records + ") ORDER BY 1, 2, 3",
            "SELECT * FROM NIVRA_PEC.HISTORICO_ANOMALIA WHERE ID_REGISTRO_ABATE IN (" + records + ") ORDER BY 1",
            "SELECT L.*, O.* FROM NIVRA_PEC.LOTE_ABATE L, NIVRA_PEC.ORDEM_COMPRA_GADO O "
            "WHERE O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO AND L.DATA = " + day + " ORDER BY 1",
            "SELECT * FROM NIVRA_PEC.DIA WHERE DATA = " + day + " ORDER BY 1"};
        for (const QString &sql : ofTheDay) {
            const QString rows = rowsText(*one, sql);
            // Each statement must return rows in the one-day file, or an empty-to-empty comparison
            // would prove nothing.
            QVERIFY2(!rows.isEmpty(), qPrintable(sql));
            QCOMPARE(rowsText(*many, sql), rows);
        }
        // Every day of the history is a plant day of its own; a short day comes before the first.
        QCOMPARE(scalarText(*many, "SELECT COUNT(DISTINCT DATA_ABATE) FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA"), QString("31"));
        QCOMPARE(scalarText(*many, "SELECT MIN(DATA_ABATE) FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA"),
                 host->day().addDays(-30).toString("dd/MM/yyyy"));
        // 31 distinct daily pH sums: no two days repeat each other's values.
        QCOMPARE(scalarText(*many, "SELECT COUNT(DISTINCT S) FROM (SELECT H.DATA_ABATE, SUM(I.VALOR_PH) S "
                                   "FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I, NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H "
                                   "WHERE H.ID_HISTORICO_ABERTURA_CAMARA = I.ID_HISTORICO_ABERTURA_CAMARA GROUP BY H.DATA_ABATE)"),
                 QString("31"));
        // The statistics describe the whole file: the item index counts every day's half carcasses.
        QCOMPARE(scalarText(*many, "SELECT STAT FROM SQLITE_STAT1 WHERE IDX = 'IX_NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM_1'")
                     .section(' ', 0, 0),
                 scalarText(*many, "SELECT COUNT(*) FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM"));
    }

    void companyLogos()
    {
        auto c = host->connection();
        db::Query q(*c);
        q.setSql("SELECT CODIGO_EMPRESA, LOGOTIPO FROM NIVRA_FIS.EMPRESA ORDER BY CODIGO_EMPRESA");
        // Rows come in company order: first a logo with an 8-byte prefix, then a bare BMP, then
        // none.
        auto ds = q.open();
        const QByteArray withHeader = ds->value("LOGOTIPO").toByteArray();
        ds->next();
        const QByteArray bare = ds->value("LOGOTIPO").toByteArray();
        ds->next();
        QVERIFY(ds->value("LOGOTIPO").isNull());
        // "BM" is the signature a BMP file starts with.
        QVERIFY(bare.startsWith("BM"));
        QCOMPARE(withHeader.size(), bare.size() + 8);
        QCOMPARE(withHeader.left(4), QByteArray("\x01\x00\x00\x01", 4));
        // Bytes 4 to 7 of the prefix hold the bitmap's length, least significant byte first.
        const quint32 length = quint8(withHeader[4]) | quint8(withHeader[5]) << 8 | quint8(withHeader[6]) << 16 | quint8(withHeader[7]) << 24;
        QCOMPARE(length, quint32(bare.size()));
        // Once the 8-byte prefix is stripped, both logos decode to the same image, and the bare
        // one decodes to a real image.
        QCOMPARE(QImage::fromData(withHeader.mid(8), "BMP"), QImage::fromData(bare, "BMP"));
        QVERIFY(!QImage::fromData(bare, "BMP").isNull());
    }
};

// A GUI-less test main is enough, since nothing here shows a widget.
QTEST_GUILESS_MAIN(TestHostDb)
#include "tst_hostdb.moc"
