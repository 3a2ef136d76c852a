// The answers the host's routines gave for the arguments they were called with, kept while the
// file's data stay as they were: a report asks for the same record's destinations and anomalies in
// several statements, and SQLite evaluates a column of a flattened subquery once for each place the
// outer query uses it.
#pragma once

#include <QByteArray>
#include <QHash>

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
    // The answer (UTF-8) a routine gave for these arguments, their types included; nullptr when none.
    const QByteArray *find(const char *routine, int argc, sqlite3_value **argv);
    // Keeps the answer for the arguments of the last find.
    void remember(const QByteArray &answer);

private:
    bool m_known = false;
    unsigned int m_version = 0;
    QByteArray m_key; // the last find's, its buffer reused
    QHash<QByteArray, QByteArray> m_answers;
};

} // namespace hostdb
