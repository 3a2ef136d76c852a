// Bad input from outside, each with the message it gets: host database files that cannot serve, the
// hostdb tool's options and statements, and the stand-in host's options. (The connection settings,
// passwords, installation settings, company, list boxes, search texts and phreport's options have
// their rows in the tests of their own modules; the README's table names them.)
#include "ExportRuns.h"
#include "db/Error.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/SqliteDriver.h"
#include "library/SessionConnection.h"

#include <QtTest>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

// The first value of a plain SQLite query on an administration handle.
qint64 sqliteCount(hostdb::HostDatabase &db, const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db.handle(), sql, -1, &stmt, nullptr);
    const qint64 n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    return n;
}

class TestBadInput : public QObject
{
    Q_OBJECT
    std::unique_ptr<HostFixture> host;
    QTemporaryDir work;

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOSTDB_USER", host->credentials().user);
        env.insert("HOSTDB_PASSWORD", host->credentials().password);
        env.insert("HOSTDB_ROLE_PASSWORD", host->credentials().rolePassword);
        env.insert("PHREGISTER_SETTINGS", work.filePath("no-settings.ini"));
        env.insert("PHREGISTER_DRIVER", "embedded");
        env.insert("PHREGISTER_ROLE_PASSWORD", host->credentials().rolePassword);
        return env;
    }

    QString connectError(const QString &file) const
    {
        auto c = library::sessionConnection(std::make_shared<hostdb::SqliteDriver>(),
                                            {file, host->credentials().user, host->credentials().password, "1",
                                             {host->credentials().rolePassword, {}}});
        return errorOf([&] { c->open(); });
    }

private slots:
    void initTestCase() { host = std::make_unique<HostFixture>(); }

    void hostFilesThatCannotServe_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // null: no file at all
        QTest::addColumn<QString>("says");
        QFile source(host->file());
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray whole = source.readAll();
        QTest::newRow("missing") << "nenhum.db" << QByteArray() << "o arquivo %1 não existe";
        QTest::newRow("empty") << "vazio.db" << QByteArray("") << "o arquivo %1 está vazio";
        QTest::newRow("not a database") << "texto.db" << QByteArray("SERVER NAME=planta\r\n").repeated(300)
                                        << "o arquivo %1 não é um banco de dados";
        QTest::newRow("cut short") << "cortado.db" << whole.left(whole.size() / 3) << "o arquivo %1 está corrompido";
        QTest::newRow("another program's database") << "outro.db" << QByteArray("another") << "não o da planta";
    }
    void hostFilesThatCannotServe()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, says);
        const QString file = work.filePath(name);
        if (name == "outro.db") {
            hostdb::HostDatabase::create(file, {"OUTRO", "senha-outra", "papel-outro"});
            hostdb::HostDatabase(file).exec("DROP TABLE \"SYS.USERS\"");
        } else if (!content.isNull()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const QString message = connectError(file);
        QVERIFY2(message.startsWith("ORA-12154") && message.contains(says.arg(QDir::toNativeSeparators(file))), qPrintable(message));
        if (content.isNull()) QVERIFY(!QFile::exists(file)); // looking never creates it
    }

    void aFolderIsNoHostFile()
    {
        const QString message = connectError(work.path());
        QVERIFY2(message.contains(QString("%1 não é um arquivo").arg(QDir::toNativeSeparators(work.path()))), qPrintable(message));
    }

    void aReadOnlyHostFileInAReadOnlyFolderIsRead()
    {
        // An archived copy: neither the file nor its folder may be written by the user who reads it.
        const QString folder = QDir::temp().filePath(QString("phreg-arquivo-%1").arg(QCoreApplication::applicationPid()));
        QVERIFY(QDir().mkpath(folder));
        const auto removed = qScopeGuard([&] {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QDir(folder).removeRecursively();
        });
        const QString file = QDir(folder).filePath("planta.db");
        QVERIFY(copyInAnotherProcess(host->file(), file));
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                                  | QFile::ReadOther | QFile::ExeOther));
        // root may write anything: the tool then runs as an unprivileged user.
        QStringList command{HOSTDB, "sql", file, "SELECT COUNT(*) FROM NIVRA_FIS.EMPRESA"};
        if (geteuid() == 0) command = QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups"} + command;
        const Outcome o = runProgram(geteuid() == 0 ? "setpriv" : command.takeFirst(), command, environment());
        QVERIFY2(o.exitCode == 0, qPrintable(o.err));
        QCOMPARE(o.out.trimmed(), QString("3"));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"planta.db"});
    }

    // A reader who may not write the file, in a folder it may not write either, while its owner
    // has committed changes that are still in the write-ahead log: the reader sees them.
    void aReaderWhoMayNotWriteSeesWhatIsCommitted()
    {
        if (!mayRunAsAnotherUser()) QSKIP("needs root, to read the file as the user nobody");
        SharedFolder folder("leitor");
        const QString file = folder.filePath("planta.db");
        QVERIFY(copyInAnotherProcess(host->file(), file));
        hostdb::HostDatabase owner(file); // stays open: its changes stay in the log
        owner.exec("UPDATE \"NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM\" SET VALOR_PH = 9.99");
        QVERIFY(QFile::exists(file + "-wal"));
        const QString all = QString::number(sqliteCount(owner, "SELECT COUNT(*) FROM \"NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM\""));
        const Outcome o = runAsNobody(HOSTDB, {"sql", file, "SELECT COUNT(*) FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM WHERE VALOR_PH = 9.99"},
                                      environment());
        QVERIFY2(o.exitCode == 0, qPrintable(o.err));
        QCOMPARE(o.out.trimmed(), all);
    }

    // The same reader with a log that it cannot read safely (no index beside it, none can be made):
    // refused, naming the file and why.
    void aLogThatCannotBeReadSafelyIsRefused()
    {
        if (!mayRunAsAnotherUser()) QSKIP("needs root, to read the file as the user nobody");
        SharedFolder folder("registro");
        const QString file = folder.filePath("planta.db");
        QVERIFY(copyInAnotherProcess(host->file(), file));
        {
            hostdb::HostDatabase owner(file);
            owner.exec("UPDATE \"NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM\" SET VALOR_PH = 9.99");
            // A copy as it stands while the owner works: the file and its log, without the index.
            QVERIFY(copyInAnotherProcess(file, folder.filePath("copia.db")) && copyInAnotherProcess(file + "-wal", folder.filePath("copia.db-wal")));
        }
        const QString copy = folder.filePath("copia.db");
        const Outcome o = runAsNobody(HOSTDB, {"sql", copy, "SELECT COUNT(*) FROM NIVRA_FIS.EMPRESA"}, environment());
        QCOMPARE(o.exitCode, 1);
        QVERIFY2(o.err.contains("ORA-12154") && o.err.contains(copy) && o.err.contains("que este usuário não pode ler com segurança"),
                 qPrintable(o.err));
    }

    // A file the user may write, in a folder the user may not write: read.
    void aWritableHostFileInAFolderItMayNotWriteIsRead()
    {
        if (!mayRunAsAnotherUser()) QSKIP("needs root, to read the file as the user nobody");
        SharedFolder folder("gravavel");
        const QString file = folder.filePath("planta.db");
        QVERIFY(copyInAnotherProcess(host->file(), file));
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                                | QFile::ReadOther | QFile::WriteOther));
        const Outcome o = runAsNobody(HOSTDB, {"sql", file, "SELECT COUNT(*) FROM NIVRA_FIS.EMPRESA"}, environment());
        QVERIFY2(o.exitCode == 0, qPrintable(o.err));
        QCOMPARE(o.out.trimmed(), QString("3"));
    }

    // One changed byte in a row that a statement reads: refused as damage, never read as data.
    void damageInWhatIsReadIsRefused()
    {
        const QString file = work.filePath("danificado.db");
        QVERIFY(copyInAnotherProcess(host->file(), file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        const qsizetype at = bytes.indexOf("Abate Bovinos - Linha 1");
        QVERIFY(at > 0);
        bytes[at] = 'a'; // "abate Bovinos - Linha 1", a text as plausible as the one it replaces
        QVERIFY(f.seek(0) && f.write(bytes) == bytes.size());
        f.close();
        const Outcome o = runProgram(HOSTDB, {"sql", file, "SELECT DESCRICAO FROM NIVRA_PCP.LINHA_PRODUCAO WHERE ID_LINHA_PRODUCAO = 1"},
                                     environment());
        QCOMPARE(o.exitCode, 1);
        QVERIFY2(o.err.contains("ORA-01578") && o.err.contains(QString("o arquivo %1 está corrompido").arg(file)), qPrintable(o.err + o.out));
        QVERIFY(!o.out.contains("abate Bovinos"));
    }

    // `hostdb create` killed at a full disk leaves no file that opens as a plant's, and the next
    // run makes the file and takes away what the killed one left.
    void aCreateKilledHalfWayLeavesNoFile()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath("novo.db");
        Outcome o = runProgram(HOSTDB, {"create", "--size", "demo", file}, environment(), {}, [] { limitFileSize(256 * 1024, true); });
        QCOMPARE(o.exitCode, -1); // killed at the limit
        QVERIFY(!QFile::exists(file));
        o = runProgram(HOSTDB, {"create", "--size", "small", file}, environment());
        QVERIFY2(o.exitCode == 0, qPrintable(o.err));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"novo.db"});
        o = runProgram(HOSTDB, {"sql", file, "SELECT COUNT(*) FROM NIVRA_FIS.EMPRESA"}, environment());
        QCOMPARE(o.out.trimmed(), QString("3"));
    }

    void hostdbOptionsAndStatements_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says"); // in the output when it succeeds, in the errors when not
        const QString file = "%FILE%";
        QTest::newRow("unknown command") << QStringList{"drop", file} << 2 << "create, sql or info";
        QTest::newRow("unknown size") << QStringList{"create", "--size", "huge", "novo.db"} << 1 << "Tamanho desconhecido: huge";
        QTest::newRow("seed not a number") << QStringList{"create", "--seed", "12a", "novo.db"} << 1 << "Semente inválida";
        QTest::newRow("date not a date") << QStringList{"create", "--date", "15/12/2026", "novo.db"} << 1 << "Data inválida: 15/12/2026";
        QTest::newRow("days not a number") << QStringList{"create", "--days", "3x", "novo.db"} << 1 << "Número de dias inválido (um número inteiro a partir de 1): 3x";
        QTest::newRow("no day") << QStringList{"create", "--days", "0", "novo.db"} << 1 << "Número de dias inválido (um número inteiro a partir de 1): 0";
        QTest::newRow("days before 1900") << QStringList{"create", "--date", "1900-01-05", "--days", "5", "novo.db"} << 1
                                          << "não podem começar antes de 1900-01-01";
        QTest::newRow("file exists") << QStringList{"create", file} << 1 << "já existe";
        QTest::newRow("several statements") << QStringList{"sql", file, "SELECT 1 FROM DUAL; DELETE NIVRA.CLAUSULA_IN"} << 1
                                            << "ORA-00933";
        QTest::newRow("a query after comments") << QStringList{"sql", file, "--", "-- quantas?\n/* empresas */\nSELECT COUNT(*)\nFROM NIVRA_FIS.EMPRESA"}
                                                << 0 << "3";
        QTest::newRow("a query after a line break") << QStringList{"sql", file, "\n\tSELECT 'x' FROM DUAL"} << 0 << "x";
        QTest::newRow("unknown construct") << QStringList{"sql", file, "SELECT SYSTIMESTAMP FROM DUAL"} << 1
                                           << "ORA-03001: unimplemented feature: SYSTIMESTAMP";
        QTest::newRow("wrong password") << QStringList{"sql", "--password", "errada", file, "SELECT 1 FROM DUAL"} << 1 << "ORA-01017";
    }
    void hostdbOptionsAndStatements()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        args.replaceInStrings("%FILE%", host->file());
        const Outcome o = runProgram(HOSTDB, args, environment(), work.path());
        QCOMPARE(o.exitCode, exitCode);
        QVERIFY2((exitCode == 0 ? o.out : o.err).contains(says), qPrintable(o.out + o.err));
        QVERIFY(!QFile::exists(work.filePath("novo.db")));
    }

    void phHostOptions_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("says");
        QTest::newRow("company not a number") << QStringList{"--set-company", "um"} << "--set-company precisa do número de uma empresa, não \"um\"";
        QTest::newRow("company nan") << QStringList{"--set-company", "nan"} << "--set-company precisa do número de uma empresa, não \"nan\"";
        QTest::newRow("company inf") << QStringList{"--set-company", "-inf"} << "--set-company precisa do número de uma empresa, não \"-inf\"";
        QTest::newRow("settings file a FIFO") << QStringList{"--settings-file", "%FIFO%"} << "não é um arquivo comum de até 65536 bytes";
        QTest::newRow("settings file a device") << QStringList{"--settings-file", "/dev/zero"} << "não é um arquivo comum de até";
        QTest::newRow("settings file huge") << QStringList{"--settings-file", "%HUGE%"} << "não é um arquivo comum de até";
        QTest::newRow("report mode") << QStringList{"--report", "lateral"} << "--report aceita modal ou modeless";
        QTest::newRow("settings file missing") << QStringList{"--settings-file", "nenhum.txt"} << "nenhum.txt";
        // The loader's message is Qt's own, in Portuguese: the host installed Qt's translation.
        QTest::newRow("library missing") << QStringList{"--library", "/nenhuma/libphregister.so"}
                                         << "Não foi possível carregar a biblioteca /nenhuma/libphregister.so";
    }
    void phHostOptions()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, says);
        const QStringList connection{"--server", host->file(), "--user", host->credentials().user, "--company", "1"};
        const QString fifo = work.filePath("configuracao.fifo"), huge = work.filePath("configuracao-enorme.txt");
        if (!QFile::exists(fifo)) QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        if (!QFile::exists(huge)) {
            QFile f(huge);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(50 * 1024 * 1024));
        }
        args.replaceInStrings("%FIFO%", fifo).replaceInStrings("%HUGE%", huge);
        const Outcome o = runProgram(PH_HOST, (args.contains("--settings-file") ? QStringList{} : connection) + args, environment());
        QCOMPARE(o.exitCode, 2);
        QVERIFY2(o.err.contains(says), qPrintable(o.err));
        QVERIFY2(!o.out.contains("DBSyncXE done"), qPrintable(o.out)); // refused before connecting
    }
};

QTEST_GUILESS_MAIN(TestBadInput)
#include "tst_bad_input.moc"
