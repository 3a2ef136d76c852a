// The anomaly codes of a half carcass's anomaly text, split as a delimited list with ',' as the
// delimiter: items are separated by commas, and blanks (every character up to the space) separate
// items too and never belong to one; a text in double quotes is one item (a doubled quote inside it
// stands for one); a comma at the very end adds one empty item.
#pragma once

#include <QStringList>

namespace ph_register {

QStringList splitDelimited(const QString &text);

// The items of an anomaly text that the staging table's text column can hold: it holds 100 bytes
// in the database's character set (UTF-8), so a longer item, which would fail the whole batch, is
// left out.
QStringList stagedAnomalyCodes(const QString &text);

} // namespace ph_register
