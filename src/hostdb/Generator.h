// The seeded generator of host databases: small (tests), demo (one plant day) and big (a day of
// 3,000 head in 40 openings, for benchmarks), one day or a history of consecutive days. Each day is
// made from the seed and its own date (its rows, their values and their ids), so a day holds the same
// rows whatever days surround it.
#pragma once

#include "HostDatabase.h"

#include <QDate>

namespace hostdb {

enum class Size { Small, Demo, Big };

struct GeneratorOptions
{
    Size size = Size::Demo;
    quint32 seed = 8431;
    QDate day = QDate::currentDate(); // the last plant day; small and demo add a short day before the first
    int days = 1;                     // consecutive plant days ending at `day`
    Credentials credentials;
};

// Creates the file (it must not exist) and fills it; the file appears whole or not at all. Refuses fewer
// than one day and days before 1900-01-01 (the day's number since then makes its ids).
void generateHostDatabase(const QString &file, const GeneratorOptions &options);

bool parseSize(const QString &text, Size *size);

// The pictures stored as company logos (company 1: with the 8-byte graphic header, company 2: bare).
QByteArray demoLogoBmp();
QByteArray withGraphicHeader(const QByteArray &bmp);

} // namespace hostdb
