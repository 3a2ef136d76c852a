// hostdb: creates host database files and looks into them as the library sees them.
//   hostdb create --size small|demo|big [--seed N] [--date yyyy-mm-dd] [--days N] [credentials] FILE
//   hostdb sql [credentials] [--company N] [--header] FILE [--] STATEMENT
//     (a statement that begins with "--", a comment, goes after "--": the options end there)
//   hostdb info [credentials] FILE
// Credentials come from --user, --password and --role-password, or from HOSTDB_USER,
// HOSTDB_PASSWORD and HOSTDB_ROLE_PASSWORD; nothing has a built-in value.
#include "common/Console.h"
#include "hostdb/Generator.h"
#include "hostdb/Schema.h"
#include "hostdb/SqliteDriver.h"
#include "library/SessionConnection.h"
#include "db/Connection.h"
#include "db/DataSet.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/SqlLexer.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

using tools::err;
using tools::out;

// An option given on the command line wins over its environment variable; with neither set the
// result is empty, which credentials() then rejects.
QString setting(const QCommandLineParser &p, const QString &option, const char *env)
{
    if (p.isSet(option)) return p.value(option);
    return qEnvironmentVariable(env);
}

hostdb::Credentials credentials(const QCommandLineParser &p)
{
    hostdb::Credentials c{setting(p, "user", "HOSTDB_USER"), setting(p, "password", "HOSTDB_PASSWORD"),
                          setting(p, "role-password", "HOSTDB_ROLE_PASSWORD")};
    // All three values must be non-empty. A missing one throws before any file is created or
    // opened, so every command needing credentials fails the same way.
    if (c.user.isEmpty() || c.password.isEmpty() || c.rolePassword.isEmpty())
        throw db::Error(QStringLiteral("Informe o usuário, a senha e a senha do papel "
                                       "(--user/--password/--role-password ou HOSTDB_USER/HOSTDB_PASSWORD/HOSTDB_ROLE_PASSWORD)"));
    return c;
}

// A connection prepared as the library prepares its sessions (role, NLS parameters, company).
std::unique_ptr<db::Connection> connect(const QString &file, const hostdb::Credentials &c, const QString &company)
{
    auto connection = library::sessionConnection(std::make_shared<hostdb::SqliteDriver>(),
                                                 {file, c.user, c.password, company, {c.rolePassword, {}}});
    // Callers get a connection that is already open, set up by the library's session code with the
    // file, the user, the company and the role password.
    connection->open();
    return connection;
}

// A query by its first word, whatever comments, blanks and line breaks come before it.
bool isQuery(const QString &sql)
{
    // Comments and blanks are skipped, and only the first significant token decides. "-- note\n
    // select 1" counts as a query, "UPDATE ..." does not, and an empty statement gives false, so
    // it goes to execute().
    for (const db::SqlToken &t : db::tokenizeSql(sql))
        if (t.significant()) return t.isWord("SELECT") || t.isWord("WITH");
    return false;
}

void printRows(db::DataSet &ds, bool header)
{
    // Columns are separated by tabs, and the header is the field names in field order.
    if (header) {
        QStringList names;
        for (const auto &f : ds.fields()) names << f.name;
        out() << names.join(u'\t') << '\n';
    }
    // first() starts from the first row whatever the cursor's position, and each value is printed
    // through db::displayText.
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList cells;
        for (int i = 0; i < ds.fieldCount(); ++i) cells << db::displayText(ds.value(i));
        out() << cells.join(u'\t') << '\n';
    }
}

int run(const QStringList &args)
{
    QCommandLineParser p;
    p.addHelpOption();
    p.addPositionalArgument("command", "create, sql or info");
    p.addOptions({{"size", "small, demo or big", "size", "demo"},
                  {"seed", "generator seed", "seed", "8431"},
                  {"date", "the plant day (yyyy-mm-dd), today by default", "date"},
                  {"days", "consecutive plant days ending at --date", "days", "1"},
                  {"user", "user name", "user"},
                  {"password", "the user's password", "password"},
                  {"role-password", "password of the role NIVRA_USER", "role-password"},
                  {"company", "company of the session", "company", "1"},
                  {"header", "print the column names first"}});
    p.process(args);
    const QStringList pos = p.positionalArguments();
    // value(0) is empty when no positional argument was given, so that case falls through to the
    // help text and exit code 2.
    const QString command = pos.value(0);
    if (command == QLatin1String("create") && pos.size() == 2) {
        hostdb::GeneratorOptions o;
        if (!hostdb::parseSize(p.value("size"), &o.size)) throw db::Error(QStringLiteral("Tamanho desconhecido: %1").arg(p.value("size")));
        bool seedOk = false;
        // toUInt fails on negative numbers and on anything above 4294967295, the range the message
        // names.
        o.seed = p.value("seed").toUInt(&seedOk);
        if (!seedOk) throw db::Error(QStringLiteral("Semente inválida (um número inteiro de 0 a 4294967295): %1").arg(p.value("seed")));
        // Without --date, o.day keeps the default from GeneratorOptions. A --date that does not
        // parse as yyyy-mm-dd gives an invalid QDate, which the next line rejects.
        if (p.isSet("date")) o.day = QDate::fromString(p.value("date"), Qt::ISODate);
        if (!o.day.isValid()) throw db::Error(QStringLiteral("Data inválida: %1").arg(p.value("date")));
        bool daysOk = false;
        o.days = p.value("days").toInt(&daysOk);
        // The default "1" passes. "0", "-3" or "abc" are refused.
        if (!daysOk || o.days < 1) throw db::Error(QStringLiteral("Número de dias inválido (um número inteiro a partir de 1): %1").arg(p.value("days")));
        // Credentials are checked only after every generator option, so a bad --size is reported
        // before missing credentials.
        o.credentials = credentials(p);
        hostdb::generateHostDatabase(pos[1], o);
        // With --days 1 this prints "dia de produção 2026-12-14". With --days 3 it prints "3 dias
        // de produção até 2026-12-14".
        const QString days = o.days == 1 ? QStringLiteral("dia de produção") : QStringLiteral("%1 dias de produção até").arg(o.days);
        out() << "criado " << pos[1] << " (" << p.value("size") << ", " << days << ' ' << o.day.toString(Qt::ISODate) << ")\n";
        return 0;
    }
    // Exactly three positionals are needed: command, file and statement. A statement starting with
    // "--" must follow a literal "--", or the parser reads it as an option.
    if (command == QLatin1String("sql") && pos.size() == 3) {
        auto connection = connect(pos[1], credentials(p), p.value("company"));
        db::Query q(*connection);
        q.setSql(pos[2]);
        // A query prints its rows; any other statement prints the count that execute() returns.
        if (isQuery(pos[2])) {
            auto ds = q.open();
            printRows(*ds, p.isSet("header"));
        } else {
            out() << q.execute() << " linha(s)\n";
        }
        return 0;
    }
    if (command == QLatin1String("info") && pos.size() == 2) {
        auto connection = connect(pos[1], credentials(p), p.value("company"));
        out() << "Banco de dados " << pos[1] << "\n";
        for (const hostdb::TableDef &t : hostdb::hostTables()) {
            // Tables marked sessionPrivate are left out of the counts.
            if (t.sessionPrivate) continue;
            db::Query q(*connection);
            q.setSql(QStringLiteral("SELECT COUNT(*) N FROM %1").arg(t.qualified()));
            auto ds = q.open();
            // The width -45 left-aligns the table name in 45 characters, so the counts line up in
            // one column.
            out() << QStringLiteral("  %1 %2\n").arg(t.qualified(), -45).arg(db::displayText(ds->value(0)));
        }
        db::Query days(*connection);
        // The join repeats a header row once for each item, hence the COUNT(DISTINCT) on openings.
        // Openings without items, or without a matching line, drop out of the result.
        days.setSql(QStringLiteral(
            "SELECT TO_CHAR(H.DATA_ABATE, 'DD/MM/YYYY') DIA, L.DESCRICAO LINHA, COUNT(DISTINCT H.ID_HISTORICO_ABERTURA_CAMARA) ABERTURAS, "
            "COUNT(I.ID_HISTORICO_ABERTURA_CAMARA_ITEM) MEIAS_CARCACAS "
            "FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H, NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I, NIVRA_PCP.LINHA_PRODUCAO L "
            "WHERE I.ID_HISTORICO_ABERTURA_CAMARA = H.ID_HISTORICO_ABERTURA_CAMARA AND L.ID_LINHA_PRODUCAO = H.ID_LINHA_PRODUCAO "
            "GROUP BY H.DATA_ABATE, L.DESCRICAO ORDER BY H.DATA_ABATE, L.DESCRICAO"));
        auto ds = days.open();
        out() << "Dias de produção (dia, linha, aberturas, meias carcaças):\n";
        printRows(*ds, false);
        return 0;
    }
    // An unknown command or a wrong number of positionals prints the help to standard error.
    err() << p.helpText();
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("hostdb");
    try {
        const int rc = run(QCoreApplication::arguments());
        // out() is a buffered static stream, so it is flushed before the process returns.
        out().flush();
        return rc;
    } catch (const db::Error &e) {
        // Rows already printed are flushed first so they come out ahead of the error message.
        // Errors exit with 1, usage mistakes with 2.
        out().flush();
        err() << "hostdb: " << e.message() << '\n';
        return 1;
    }
}
