// The answers the host's routines gave for the arguments they were called with, kept while the
// file's data stay as they were: a report asks for the same record's destinations and anomalies in
// several statements, and SQLite may evaluate a column of a flattened subquery more than once.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

struct sqlite3;
struct sqlite3_value;

namespace hostdb {

class RememberedAnswers
{
public:
    // Whether answers may be kept and read now: only while a statement reads the file outside an
    // explicit transaction. Forgets every answer when the data may have changed since they were
    // given (SQLite's data version of the main database moves with every commit, this session's
    // included; the session's staging table lives apart and leaves it alone).
    bool usable(sqlite3 *db);
    const QString *find(const QByteArray &key) const;
    void remember(const QByteArray &key, const QString &answer);

    // A key made of the routine's name and its arguments, their types included.
    static QByteArray key(const char *routine, int argc, sqlite3_value **argv);

private:
    bool m_known = false;
    unsigned int m_version = 0;
    QHash<QByteArray, QString> m_answers;
};

} // namespace hostdb
