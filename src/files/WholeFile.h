// A file written whole or not at all. The bytes go to a temporary file beside the target, hidden and
// named so that it never looks like one ('.<name>.<random>.tmp'), locked for as long as its writer
// lives; commit() puts it in place with one rename, so a reader sees the old file or the new one,
// never a part. A temporary file that a killed run left behind is removed by the next WholeFile of
// the same target: its lock went with its process, while the file of a writer still at work keeps
// its lock and stays.
#pragma once

#include <QFile>
#include <QString>

namespace files {

class WholeFile
{
public:
    explicit WholeFile(QString target);
    ~WholeFile(); // an uncommitted temporary file is removed
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    // Removes the leftovers of earlier writers of the target, then makes the temporary file. An
    // existing target that may not be written is refused, as it would be by writing it directly.
    bool open();
    bool isOpen() const { return m_file.isOpen(); }
    QFile &device() { return m_file; }
    // The temporary file, for a writer that opens it by name (it exists, empty, after open()).
    QString temporaryPath() const { return m_temporary; }

    enum Replace { ReplaceExisting, KeepExisting };
    // Puts the written file in place: with KeepExisting an existing target is left as it is and the
    // commit fails. False, and no file, when the file could not be completed or moved.
    bool commit(Replace replace = ReplaceExisting);
    QString errorString() const { return m_error; }

private:
    QString m_target;
    QString m_temporary;
    QFile m_file;
    QString m_error;
};

// Writes the bytes as the file, whole or not at all; throws std::runtime_error, naming the file and
// the reason, when it cannot be written.
void writeWholeFile(const QString &fileName, const QByteArray &bytes);

} // namespace files
