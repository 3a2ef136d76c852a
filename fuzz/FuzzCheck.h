// What the fuzz targets share: a property that does not hold stops the run with the input that broke
// it, and the Qt application object some targets need.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>

// Aborts, so that libFuzzer keeps the input, with what was expected.
#define FUZZ_CHECK(condition, what)                                                                                     \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "property broken: %s\n  %s\n", #condition, QString(what).toUtf8().constData());        \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)
