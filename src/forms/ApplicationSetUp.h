// What an application object needs for the library's windows: the windows' font, "MS Sans Serif",
// which Linux machines lack, mapped once to an installed family with close metrics (so captions fit
// as they do on Windows), and Qt's own dialogs and buttons in Brazilian Portuguese.
#pragma once

#include <QFont>

class QCoreApplication;

namespace forms {

// Maps the windows' fonts to installed families; idempotent, process-wide.
void mapWindowFonts();
// Installs Qt's Portuguese (Brazil) translation on an application object; false when the
// translation files are not installed (package qt6-translations-l10n).
bool installPortugueseTranslation(QCoreApplication &application);

// The windows' font: MS Sans Serif at a pixel height (8 pt is 11 px).
QFont windowFont(int pixelSize = 11, bool bold = false);

} // namespace forms
