// What a PDF/A file says of itself, said twice and alike: the document information dictionary and
// the XMP metadata, with the file's PDF/A-2b identification. The creation date is the document's
// emission moment, with its offset from UTC, so the same document gives the same bytes anywhere.
#pragma once

#include "Document.h"

#include <QByteArray>

namespace report::pdf {

// The program named as the file's producer.
inline constexpr char kProducer[] = "phregister";

// The document information dictionary, "<< ... >>".
QByteArray informationDictionary(const DocumentInfo &info);
// The XMP packet, UTF-8.
QByteArray xmpMetadata(const DocumentInfo &info);

// A date as the document information writes it: D:YYYYMMDDHHmmSS+HH'mm'.
QByteArray pdfDate(const QDateTime &moment);
// The same as XMP writes it: YYYY-MM-DDTHH:mm:SS+HH:mm.
QByteArray xmpDate(const QDateTime &moment);

} // namespace report::pdf
