// Files written whole.
#include "SaveFile.h"

#include <QDir>
#include <QSaveFile>

#include <stdexcept>

namespace sheets {

void saveFile(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    // Any failure (open, a short write, commit) throws; the uncommitted QSaveFile is discarded
    // when it goes out of scope, so the existing file stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(
            QStringLiteral("O arquivo %1 não pôde ser gravado: %2").arg(QDir::toNativeSeparators(fileName), file.errorString()).toStdString());
}

} // namespace sheets
