// Whole files: a locked temporary file beside the target, renamed over it at the end.
#include "WholeFile.h"

#include <stdexcept>

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace files {

namespace {

// What a writer that opens the temporary file by name (SQLite) may leave beside it.
const QStringList kCompanions{QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};

#ifndef Q_OS_WIN
// The writer's lock is one byte far beyond any content, so that it never meets the locks a writer
// such as SQLite takes on the file's own bytes. An open file description's lock: it belongs to this
// writer alone, even among the threads of one process, and goes when the process does.
bool lockWriter(int fd, bool wait)
{
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(1) << 62;
    lock.l_len = 1;
    return fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0;
}

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }
#endif

// Removes a leftover temporary file whose writer is gone, with its companions.
void removeIfAbandoned(const QString &path)
{
#ifdef Q_OS_WIN
    if (!QFile::remove(path)) return; // a writer at work still has it open
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return;
    const bool abandoned = lockWriter(fd, false);
    if (abandoned) ::unlink(QFile::encodeName(path).constData());
    ::close(fd);
    if (!abandoned) return;
#endif
    for (const QString &companion : kCompanions) QFile::remove(path + companion);
}

} // namespace

WholeFile::WholeFile(QString target) : m_target(std::move(target)) {}

WholeFile::~WholeFile()
{
    if (m_temporary.isEmpty()) return;
    m_file.close();
    QFile::remove(m_temporary);
    for (const QString &companion : kCompanions) QFile::remove(m_temporary + companion);
}

bool WholeFile::open()
{
    const QFileInfo target(m_target);
    if (target.exists() && !target.isWritable()) {
        m_error = QStringLiteral("o arquivo existente %1 não pode ser gravado").arg(QDir::toNativeSeparators(m_target));
        return false;
    }
    const QDir folder = target.absoluteDir();
    const QString prefix = u'.' + target.fileName() + u'.';
    const QRegularExpression leftover(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(prefix) + QStringLiteral("[a-z0-9]{6}\\.tmp")));
    for (const QString &name : folder.entryList({prefix + QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden | QDir::System))
        if (leftover.match(name).hasMatch()) removeIfAbandoned(folder.filePath(name));

    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString random;
        for (int i = 0; i < 6; ++i) random += QChar::fromLatin1(kAlphabet[QRandomGenerator::global()->bounded(36)]);
        const QString path = folder.filePath(prefix + random + QStringLiteral(".tmp"));
#ifdef Q_OS_WIN
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFile::exists(path)) continue;
            m_error = m_file.errorString();
            return false;
        }
#else
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            m_error = systemError();
            return false;
        }
        if (!lockWriter(fd, true)) {
            m_error = systemError();
            ::close(fd);
            ::unlink(QFile::encodeName(path).constData());
            return false;
        }
        // Between its making and its lock, another writer may have taken the file for a leftover and
        // removed it: then it is no file of the folder any more, and another name is tried.
        struct stat made;
        if (::fstat(fd, &made) == 0 && made.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        if (!m_file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            m_error = m_file.errorString();
            ::close(fd);
            ::unlink(QFile::encodeName(path).constData());
            return false;
        }
        // A file that replaces another keeps its permissions.
        struct stat existing;
        if (::stat(QFile::encodeName(m_target).constData(), &existing) == 0) ::fchmod(fd, existing.st_mode & 07777);
#endif
        m_temporary = path;
        return true;
    }
    m_error = QStringLiteral("nenhum nome livre para o arquivo temporário");
    return false;
}

bool WholeFile::commit(Replace replace)
{
    if (m_temporary.isEmpty()) return false;
    bool done = m_file.flush() && m_file.error() == QFileDevice::NoError;
#ifndef Q_OS_WIN
    done = done && ::fsync(m_file.handle()) == 0;
    if (!done && m_file.error() == QFileDevice::NoError) m_error = systemError();
#endif
    if (!done && m_error.isEmpty()) m_error = m_file.errorString();
#ifdef Q_OS_WIN
    m_file.close(); // Windows moves no open file
#endif
    if (done) {
#ifdef Q_OS_WIN
        const QString from = QDir::toNativeSeparators(m_temporary), to = QDir::toNativeSeparators(m_target);
        const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace == ReplaceExisting ? MOVEFILE_REPLACE_EXISTING : 0);
        done = MoveFileExW(reinterpret_cast<const wchar_t *>(from.utf16()), reinterpret_cast<const wchar_t *>(to.utf16()), flags);
        if (!done) m_error = QStringLiteral("o arquivo não pôde ser posto no lugar de %1").arg(QDir::toNativeSeparators(m_target));
#else
        if (replace == KeepExisting) {
            // link() never replaces: it fails when the target exists.
            done = ::link(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) == 0;
            if (done) ::unlink(QFile::encodeName(m_temporary).constData());
        } else {
            done = ::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) == 0;
        }
        if (!done) m_error = errno == EEXIST ? QStringLiteral("%1 já existe").arg(QDir::toNativeSeparators(m_target)) : systemError();
#endif
    }
    // Closed once in place: the writer's lock, which keeps other writers from taking the temporary
    // file for a leftover, holds until then.
    m_file.close();
    if (done) m_temporary.clear(); // in place: nothing left to remove
    return done;
}

void writeWholeFile(const QString &fileName, const QByteArray &bytes)
{
    WholeFile file(fileName);
    if (!file.open() || file.device().write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(
            QStringLiteral("O arquivo %1 não pôde ser gravado: %2").arg(QDir::toNativeSeparators(fileName), file.errorString()).toStdString());
}

} // namespace files
