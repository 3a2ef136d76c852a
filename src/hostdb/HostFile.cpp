// The host file layer: page checksums, and the watch on files opened as unchanging archives.
#include "HostFile.h"

#include <QDir>
#include <QtEndian>
#include <sqlite3.h>
#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace hostdb {

namespace {

constexpr int kChecksumBytes = 8;
constexpr int kChangedUnderneath = SQLITE_IOERR_VNODE;

// A Fletcher-style sum over the page's 32-bit words but its last 8 bytes, as the write-ahead log
// sums its own frames: one changed bit changes it.
quint64 checksum(const unsigned char *page, int size)
{
    quint32 s1 = 0, s2 = 0;
    for (int i = 0; i + 8 <= size - kChecksumBytes; i += 8) {
        s1 += qFromLittleEndian<quint32>(page + i) + s2;
        s2 += qFromLittleEndian<quint32>(page + i + 4) + s1;
    }
    return (quint64(s2) << 32) | s1;
}

struct HostFile
{
    sqlite3_file base;     // our methods
    sqlite3_file *real;    // the underlying file, right after this struct
    HostFile *database;    // the main file this one belongs to (itself for the main file)
    bool isMain = false;
    bool isLog = false;
    bool checksums = false; // the main file's header reserves 8 bytes a page
    int pageSize = 0;
#ifndef Q_OS_WIN
    // An unchanging archive: the state of the file when it was opened, on a descriptor of our own
    // (SQLite takes no lock on such a file, so closing the descriptor drops none of its locks).
    int watch = -1;
    struct stat opened = {};
#endif
};

sqlite3_vfs *underlying() { return sqlite3_vfs_find(nullptr); }

// The page size and the reserved bytes from the database header (the first 100 bytes of page 1).
void readHeader(HostFile *f, const unsigned char *header)
{
    const int size = qFromBigEndian<quint16>(header + 16);
    f->pageSize = size == 1 ? 65536 : size;
    f->checksums = header[20] == kChecksumBytes;
}

bool changed(const HostFile *f)
{
#ifdef Q_OS_WIN
    Q_UNUSED(f);
    return false;
#else
    if (f->watch < 0) return false;
    struct stat now;
    if (fstat(f->watch, &now) != 0) return true;
    return now.st_ino != f->opened.st_ino || now.st_size != f->opened.st_size || now.st_mtim.tv_sec != f->opened.st_mtim.tv_sec
        || now.st_mtim.tv_nsec != f->opened.st_mtim.tv_nsec || now.st_ctim.tv_sec != f->opened.st_ctim.tv_sec
        || now.st_ctim.tv_nsec != f->opened.st_ctim.tv_nsec;
#endif
}

int xClose(sqlite3_file *file)
{
    auto *f = reinterpret_cast<HostFile *>(file);
#ifndef Q_OS_WIN
    if (f->watch >= 0) ::close(f->watch);
#endif
    return f->real->pMethods->xClose(f->real);
}

int xRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    auto *f = reinterpret_cast<HostFile *>(file);
    const int rc = f->real->pMethods->xRead(f->real, buffer, amount, offset);
    if (changed(f)) return kChangedUnderneath;
    if (rc != SQLITE_OK) return rc;
    const auto *bytes = static_cast<const unsigned char *>(buffer);
    if (f->isMain && offset == 0 && amount >= 100) readHeader(f, bytes);
    const HostFile *db = f->database;
    // Pages of the main file only: a page in the write-ahead log is covered by the log's own frame
    // checksums, computed before the page comes here.
    if (f->isMain && db && db->checksums && amount == db->pageSize && offset % amount == 0
        && checksum(bytes, amount) != qFromLittleEndian<quint64>(bytes + amount - kChecksumBytes))
        return SQLITE_IOERR_DATA;
    return SQLITE_OK;
}

int xWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    auto *f = reinterpret_cast<HostFile *>(file);
    // SQLite leaves the reserved bytes of its page buffers to the file layer.
    auto *bytes = static_cast<unsigned char *>(const_cast<void *>(buffer));
    if (f->isMain && offset == 0 && amount >= 100) readHeader(f, bytes);
    const HostFile *db = f->database;
    // Not a page written to the write-ahead log: SQLite has already computed that frame's checksum
    // over the page as it is, and stamping it now would make the frame fail recovery after a crash.
    if (f->isMain && db && db->checksums && amount == db->pageSize && offset % amount == 0)
        qToLittleEndian<quint64>(checksum(bytes, amount), bytes + amount - kChecksumBytes);
    return f->real->pMethods->xWrite(f->real, buffer, amount, offset);
}

// The rest goes straight to the underlying file.
int xTruncate(sqlite3_file *f, sqlite3_int64 size) { auto *r = reinterpret_cast<HostFile *>(f)->real; return r->pMethods->xTruncate(r, size); }
int xSync(sqlite3_file *f, int flags) { auto *r = reinterpret_cast<HostFile *>(f)->real; return r->pMethods->xSync(r, flags); }
int xFileSize(sqlite3_file *f, sqlite3_int64 *size) { auto *r = reinterpret_cast<HostFile *>(f)->real; return r->pMethods->xFileSize(r, size); }
int xLock(sqlite3_file *f, int lock) { auto *r = reinterpret_cast<HostFile *>(f)->real; return r->pMethods->xLock(r, lock); }
int xUnlock(sqlite3_file *f, int lock) { auto *r = reinterpret_cast<HostFile *>(f)->real; return r->pMethods->xUnlock(r, lock); }
int xCheckReservedLock(sqlite3_file *f, int *out) { auto *r = reinterpret_cast<HostFile *>(f)->real; return r->pMethods->xCheckReservedLock(r, out); }
int xFileControl(sqlite3_file *f, int op, void *arg) { auto *r = reinterpret_cast<HostFile *>(f)->real; return r->pMethods->xFileControl(r, op, arg); }
int xSectorSize(sqlite3_file *f) { auto *r = reinterpret_cast<HostFile *>(f)->real; return r->pMethods->xSectorSize(r); }
int xDeviceCharacteristics(sqlite3_file *f) { auto *r = reinterpret_cast<HostFile *>(f)->real; return r->pMethods->xDeviceCharacteristics(r); }
int xShmMap(sqlite3_file *f, int page, int size, int extend, void volatile **out) { auto *r = reinterpret_cast<HostFile *>(f)->real; return r->pMethods->xShmMap(r, page, size, extend, out); }
int xShmLock(sqlite3_file *f, int offset, int n, int flags) { auto *r = reinterpret_cast<HostFile *>(f)->real; return r->pMethods->xShmLock(r, offset, n, flags); }
void xShmBarrier(sqlite3_file *f) { auto *r = reinterpret_cast<HostFile *>(f)->real; r->pMethods->xShmBarrier(r); }
int xShmUnmap(sqlite3_file *f, int deleteFlag) { auto *r = reinterpret_cast<HostFile *>(f)->real; return r->pMethods->xShmUnmap(r, deleteFlag); }

// Version 2: no memory-mapped reads, so that every page comes through xRead.
const sqlite3_io_methods kMethods = {2, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock, xCheckReservedLock,
                                     xFileControl, xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier, xShmUnmap,
                                     nullptr, nullptr};

int xOpen(sqlite3_vfs *vfs, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *f = reinterpret_cast<HostFile *>(file);
    *f = HostFile();
    f->real = reinterpret_cast<sqlite3_file *>(f + 1);
    auto *root = static_cast<sqlite3_vfs *>(vfs->pAppData);
    const int rc = root->xOpen(root, name, f->real, flags, outFlags);
    if (f->real->pMethods) file->pMethods = &kMethods; // closed through xClose from now on
    if (rc != SQLITE_OK) return rc;
    f->isMain = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    f->isLog = (flags & SQLITE_OPEN_WAL) != 0;
    if (f->isMain) {
        f->database = f;
#ifndef Q_OS_WIN
        if (name && sqlite3_uri_boolean(name, "immutable", 0)) {
            f->watch = ::open(name, O_RDONLY | O_CLOEXEC);
            if (f->watch < 0 || fstat(f->watch, &f->opened) != 0) return SQLITE_CANTOPEN;
        }
#endif
    } else if (f->isLog) {
        f->database = reinterpret_cast<HostFile *>(sqlite3_database_file_object(name));
    }
    return SQLITE_OK;
}

// The file layer itself: SQLite's own, with our files around its files. Each copy of this code in
// a process (a program and a library it loads may both hold one) registers its own under a name of
// its own, and takes it away again when it is unloaded, before its code goes.
class Registration
{
public:
    Registration()
    {
        sqlite3_vfs *root = underlying();
        m_vfs = *root;
        m_vfs.iVersion = 2; // without the system-call overrides of version 3
        m_vfs.szOsFile = int(sizeof(HostFile)) + root->szOsFile;
        m_name = QByteArrayLiteral("phregister-host-") + QByteArray::number(quintptr(this), 16);
        m_vfs.zName = m_name.constData();
        m_vfs.pNext = nullptr;
        m_vfs.pAppData = root;
        m_vfs.xOpen = xOpen;
        m_vfs.xDelete = [](sqlite3_vfs *v, const char *n, int s) { auto *r = static_cast<sqlite3_vfs *>(v->pAppData); return r->xDelete(r, n, s); };
        m_vfs.xAccess = [](sqlite3_vfs *v, const char *n, int flags, int *out) { auto *r = static_cast<sqlite3_vfs *>(v->pAppData); return r->xAccess(r, n, flags, out); };
        m_vfs.xFullPathname = [](sqlite3_vfs *v, const char *n, int size, char *out) { auto *r = static_cast<sqlite3_vfs *>(v->pAppData); return r->xFullPathname(r, n, size, out); };
        m_vfs.xDlOpen = [](sqlite3_vfs *v, const char *n) { auto *r = static_cast<sqlite3_vfs *>(v->pAppData); return r->xDlOpen(r, n); };
        m_vfs.xDlError = [](sqlite3_vfs *v, int size, char *out) { auto *r = static_cast<sqlite3_vfs *>(v->pAppData); r->xDlError(r, size, out); };
        m_vfs.xDlSym = [](sqlite3_vfs *v, void *h, const char *s) { auto *r = static_cast<sqlite3_vfs *>(v->pAppData); return r->xDlSym(r, h, s); };
        m_vfs.xDlClose = [](sqlite3_vfs *v, void *h) { auto *r = static_cast<sqlite3_vfs *>(v->pAppData); r->xDlClose(r, h); };
        m_vfs.xRandomness = [](sqlite3_vfs *v, int size, char *out) { auto *r = static_cast<sqlite3_vfs *>(v->pAppData); return r->xRandomness(r, size, out); };
        m_vfs.xSleep = [](sqlite3_vfs *v, int us) { auto *r = static_cast<sqlite3_vfs *>(v->pAppData); return r->xSleep(r, us); };
        m_vfs.xCurrentTime = [](sqlite3_vfs *v, double *out) { auto *r = static_cast<sqlite3_vfs *>(v->pAppData); return r->xCurrentTime(r, out); };
        m_vfs.xGetLastError = [](sqlite3_vfs *v, int size, char *out) { auto *r = static_cast<sqlite3_vfs *>(v->pAppData); return r->xGetLastError(r, size, out); };
        m_vfs.xCurrentTimeInt64 = [](sqlite3_vfs *v, sqlite3_int64 *out) { auto *r = static_cast<sqlite3_vfs *>(v->pAppData); return r->xCurrentTimeInt64(r, out); };
        sqlite3_vfs_register(&m_vfs, 0);
    }
    ~Registration() { sqlite3_vfs_unregister(&m_vfs); }
    const char *name() const { return m_vfs.zName; }

private:
    sqlite3_vfs m_vfs;
    QByteArray m_name;
};

} // namespace

const char *hostFileVfs()
{
    static const Registration registration;
    return registration.name();
}

void keepPageChecksums(sqlite3 *db)
{
    int bytes = kChecksumBytes;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_RESERVE_BYTES, &bytes);
}

QString fileDamage(sqlite3 *db)
{
    const int code = sqlite3_extended_errcode(db);
    const QString file = QDir::toNativeSeparators(QString::fromUtf8(sqlite3_db_filename(db, "main")));
    if ((code & 0xff) == SQLITE_CORRUPT || code == SQLITE_IOERR_DATA)
        return QStringLiteral("o arquivo %1 está corrompido").arg(file);
    if (code == kChangedUnderneath)
        return QStringLiteral("o arquivo %1 mudou durante a leitura (outro usuário o gravou); leia-o de novo").arg(file);
    return {};
}

QString statementDamage(sqlite3 *db)
{
    const QString damage = fileDamage(db);
    if (damage.isEmpty()) return {};
    return sqlite3_extended_errcode(db) == kChangedUnderneath
               ? QStringLiteral("ORA-01115: IO error reading block from file (%1)").arg(damage)
               : QStringLiteral("ORA-01578: ORACLE data block corrupted (%1)").arg(damage);
}

} // namespace hostdb
