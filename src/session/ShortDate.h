// The library's own short date format ("dd/mm/yyyy" from the load on). The host's locale is never
// touched: the library formats its dates through this setting.
#pragma once

#include <QDate>
#include <QString>

namespace session {

QString &ShortDateFormat();

} // namespace session
