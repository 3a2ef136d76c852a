// The library-wide short date format.
#include "ShortDate.h"

namespace session {

QString &ShortDateFormat()
{
    static QString format = QStringLiteral("dd/MM/yyyy");
    return format;
}

} // namespace session
