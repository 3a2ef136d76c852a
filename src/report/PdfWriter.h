// Writing a document as a PDF file through the engine's PDF device: pages recorded on every core,
// then assembled in order into a file written whole or not at all.
#pragma once

#include "Document.h"

namespace report {

// Writes the whole document, with its information in the file's; throws std::runtime_error, naming
// the file and the reason, when it cannot be written.
void writePdf(const Document &document, const QString &fileName);

} // namespace report
