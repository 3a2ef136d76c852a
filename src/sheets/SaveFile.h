// Writing a spreadsheet's bytes to a file, whole or not at all: a temporary file beside it, renamed
// over it at the end, so an existing file is replaced only whole.
#pragma once

#include <QByteArray>
#include <QString>

namespace sheets {

// Throws std::runtime_error, naming the file and the reason, when it cannot be written.
void saveFile(const QString &fileName, const QByteArray &bytes);

} // namespace sheets
