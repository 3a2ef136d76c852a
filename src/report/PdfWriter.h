// Writing a document as a PDF/A file through the engine's PDF device: pages recorded on every core,
// then put together in order; the file is written whole or not at all.
#pragma once

#include "Document.h"

#include <QByteArray>

namespace report {

// The whole file, in memory.
QByteArray pdfBytes(const Document &document);
// Writes the whole document, with its information in the file's; throws std::runtime_error, naming
// the file and the reason, when it cannot be written.
void writePdf(const Document &document, const QString &fileName);

} // namespace report
