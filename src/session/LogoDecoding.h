// A company logo as stored in NIVRA_FIS.EMPRESA.LOGOTIPO: a Windows bitmap, optionally preceded by
// the 8-byte graphic header (16-bit 1, 16-bit 0x0100, 32-bit length of the rest, little-endian).
// Data shorter than its own headers declare (a truncated value), run-length data that leaves pixels
// unpainted (cut short, or with jumps or rows ended early), or pixels naming colours its
// palette lacks, give no picture, never a partly garbled one.
#pragma once

#include <QByteArray>
#include <QImage>

namespace session {

QImage decodeLogo(const QByteArray &value);

} // namespace session
