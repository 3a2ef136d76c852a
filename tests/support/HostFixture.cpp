// Test fixture: generated host database files.
#include "HostFixture.h"

#include "db/DataSet.h"
#include "db/Error.h"
#include "db/Query.h"
#include "hostdb/SqliteDriver.h"
#include "library/SessionConnection.h"
#include "session/InstallationSettings.h"

#include <QUuid>

// A new random UUID as text each time, so every fixture's passwords are its own.
static QString madeUpSecret() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// m_dir is declared first among the members, so the temporary folder exists before the body builds
// the file path inside it.
HostFixture::HostFixture(hostdb::Size size, const QDate &day, int days) : m_day(day)
{
    m_file = m_dir.filePath(QStringLiteral("host.db"));
    // The user name is fixed; the password and the role password are each a new UUID.
    m_credentials = {QStringLiteral("qualidade"), madeUpSecret(), madeUpSecret()};
    hostdb::GeneratorOptions options;
    options.size = size;
    options.day = day;
    options.days = days;
    options.credentials = m_credentials;
    hostdb::generateHostDatabase(m_file, options);
}

std::unique_ptr<db::Connection> HostFixture::connection(double company, std::shared_ptr<db::Driver> driver) const
{
    // Without a driver the embedded SqliteDriver is used; the company becomes text (1 gives "1"),
    // and the last field carries the fixture's role password.
    return library::sessionConnection(driver ? std::move(driver) : std::make_shared<hostdb::SqliteDriver>(),
                                      {m_file, m_credentials.user, m_credentials.password, QString::number(company),
                                       {m_credentials.rolePassword, {}}});
}

std::unique_ptr<session::TGlobal_Library> HostFixture::module(double company, const QString &rolePassword,
                                                              std::shared_ptr<db::Driver> driver) const
{
    // An empty `rolePassword` stands for the fixture's, so an empty role password cannot be tried
    // through this call; a wrong non-empty one can.
    auto m = std::make_unique<session::TGlobal_Library>(
        driver ? std::move(driver) : std::make_shared<hostdb::SqliteDriver>(),
        session::RoleSetting{rolePassword.isEmpty() ? m_credentials.rolePassword : rolePassword, {}},
        session::InstallationSettings::load().diagnosticFolder);
    // The credentials carry no role password here; the role password goes to the module's
    // RoleSetting above instead.
    library::applyCredentials(m->DBXConnection, {m_file, m_credentials.user, m_credentials.password, QString::number(company), {}});
    return m;
}

std::unique_ptr<db::Connection> HostFixture::bareConnection() const
{
    auto c = std::make_unique<db::Connection>(std::make_shared<hostdb::SqliteDriver>());
    // The company and role fields are both left empty.
    library::applyCredentials(*c, {m_file, m_credentials.user, m_credentials.password, {}, {}});
    return c;
}

void HostFixture::exec(const QString &sql) const
{
    hostdb::HostDatabase(m_file).exec(sql);
}

QString rowsText(db::Connection &connection, const QString &sql)
{
    db::Query q(connection);
    q.setSql(sql);
    auto ds = q.open();
    QStringList rows;
    // Cells are joined by '|' and rows by ';'; a query with no rows gives an empty string.
    for (ds->first(); !ds->eof(); ds->next()) {
        QStringList cells;
        for (int i = 0; i < ds->fieldCount(); ++i) cells << db::displayText(ds->value(i));
        rows << cells.join(u'|');
    }
    return rows.join(u';');
}

QString scalarText(db::Connection &connection, const QString &sql, const db::ParamMap &params)
{
    db::Query q(connection);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it) q.bind(it.key(), it.value());
    // Only the first column is read, from the row the data set stands on right after open.
    return db::displayText(q.open()->value(0));
}

QString errorOf(const std::function<void()> &call)
{
    // Only db::Error is caught; other exceptions reach the caller, and an error whose message is
    // empty looks like no error at all.
    try {
        call();
    } catch (const db::Error &e) {
        return e.message();
    }
    return {};
}
