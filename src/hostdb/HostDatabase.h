// Administration of a host database file: creating the schema with its role and first user, adding
// users and the companies they may work for, and the server clock offset that tests use.
#pragma once

#include <QList>
#include <QString>

struct sqlite3;

namespace hostdb {

struct Credentials
{
    QString user;
    QString password;
    QString rolePassword;
};

class HostDatabase
{
public:
    // Opens an existing file for administration (no user check: this is the file's owner).
    explicit HostDatabase(const QString &file);
    ~HostDatabase();
    HostDatabase(const HostDatabase &) = delete;
    HostDatabase &operator=(const HostDatabase &) = delete;

    // Creates a new file with every schema table, the role NIVRA_USER and the user of the credentials.
    // Refuses to overwrite an existing file; an empty one is taken as new.
    static void create(const QString &file, const Credentials &credentials);

    void addUser(const QString &user, const QString &password, const QList<int> &companies);
    void setRolePassword(const QString &password);
    // Moves the server's clock (SYSDATE) by a number of seconds from the machine's clock.
    void setClockOffsetSeconds(qint64 seconds);
    // Runs SQLite statements on the stored tables directly (generator, tests' fixtures).
    void exec(const QString &sql);

    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

} // namespace hostdb
