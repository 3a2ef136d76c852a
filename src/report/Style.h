// Text style of report elements and documents: the font (Arial by default) and the alignment.
#pragma once

#include <QString>

namespace report {

struct Font
{
    QString family = QStringLiteral("Arial");
    double pointSize = 8;
    bool bold = false;
    bool italic = false;

    bool operator==(const Font &o) const
    {
        return pointSize == o.pointSize && bold == o.bold && italic == o.italic && family == o.family;
    }
};

enum class Align { Left, Center, Right };

} // namespace report
