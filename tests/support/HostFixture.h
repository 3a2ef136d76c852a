// A host database file made by the generator in a temporary folder, with credentials made up for
// this run, and connections to it.
#pragma once

#include "db/Connection.h"
#include "hostdb/Generator.h"
#include "session/TGlobal_Library.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>

class HostFixture
{
public:
    // `days` consecutive plant days ending at `day`.
    explicit HostFixture(hostdb::Size size = hostdb::Size::Small, const QDate &day = QDate(2026, 12, 15), int days = 1);

    QString file() const { return m_file; }
    QString folder() const { return m_dir.path(); }
    QDate day() const { return m_day; }
    const hostdb::Credentials &credentials() const { return m_credentials; }

    // Connections that run the library's set-up (role, NLS, company) after every connect, on the
    // embedded driver or another one.
    std::unique_ptr<db::Connection> connection(double company = 1, std::shared_ptr<db::Driver> driver = {}) const;
    // A session module on the file, as DBSyncXE leaves it (closed; "DEFAULT COMPANY" set), with the
    // given role password (the right one by default), on the embedded driver or another one.
    std::unique_ptr<session::TGlobal_Library> module(double company = 1, const QString &rolePassword = {},
                                                     std::shared_ptr<db::Driver> driver = {}) const;
    // A connection that runs no set-up at all.
    std::unique_ptr<db::Connection> bareConnection() const;

    // Runs SQLite statements directly on the file (fixture rows).
    void exec(const QString &sql) const;

private:
    QTemporaryDir m_dir;
    QString m_file;
    QDate m_day;
    hostdb::Credentials m_credentials;
};

// The rows of a query as text: cells joined by '|', rows by ';' (null as empty).
QString rowsText(db::Connection &connection, const QString &sql);
// The first value of a query's first row as text, with parameters bound by name.
QString scalarText(db::Connection &connection, const QString &sql, const db::ParamMap &params = {});
// The message of the db::Error a call raises; empty when it raises none.
QString errorOf(const std::function<void()> &call);
