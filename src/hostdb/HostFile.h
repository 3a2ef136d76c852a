// How host database files are opened: through a file layer of our own under SQLite's that keeps a
// checksum in the last 8 bytes of every page (the file's reserved bytes), written with the page
// and checked whenever a page is read, from the file or from its write-ahead log. Damage is found in
// what a session reads, at the cost of reading it, whatever the file's size. A file opened as an
// unchanging archive (SQLite's immutable=1, which takes no locks) is watched instead: a read after
// the file has changed since it was opened fails rather than mixing two states of it.
#pragma once

#include <QString>

struct sqlite3;

namespace hostdb {

// The name of the file layer to open every host file with (registered on first use).
const char *hostFileVfs();
// Makes a new, empty file keep page checksums: called before its first table is created.
void keepPageChecksums(sqlite3 *db);
// Why the connection's last error came from the file itself, naming it: "o arquivo ... está
// corrompido" or "... mudou durante a leitura"; empty for any other error.
QString fileDamage(sqlite3 *db);
// The same as a statement's error, as Oracle words a damaged block (ORA-01578) or a failed read of
// one (ORA-01115); empty for any other error.
QString statementDamage(sqlite3 *db);

} // namespace hostdb
