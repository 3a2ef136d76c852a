// The seeded generator of host databases: small (tests), demo (one plant day) and big (a day of
// 3,000 head in 40 openings, for benchmarks). The same seed and day always give the same rows.
#pragma once

#include "HostDatabase.h"

#include <QDate>

namespace hostdb {

enum class Size { Small, Demo, Big };

struct GeneratorOptions
{
    Size size = Size::Demo;
    quint32 seed = 8431;
    QDate day = QDate::currentDate(); // the plant day; the small size adds the day before
    Credentials credentials;
};

// Creates the file (it must not exist) and fills it; the file appears whole or not at all.
void generateHostDatabase(const QString &file, const GeneratorOptions &options);

bool parseSize(const QString &text, Size *size);

// The pictures stored as company logos (company 1: with the 8-byte graphic header, company 2: bare).
QByteArray demoLogoBmp();
QByteArray withGraphicHeader(const QByteArray &bmp);

} // namespace hostdb
