// Fonts and translation of the application object.
#include "ApplicationSetUp.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QTranslator>

namespace forms {

namespace {
const QString kWindowFamily = QStringLiteral("MS Sans Serif");
} // namespace

void mapWindowFonts()
{
    // Liberation Sans has Arial's metrics, the closest of the installed families to the Windows
    // dialog fonts; the other families stay as the system resolves them.
    static const bool mapped = [] {
        for (const QString &family : {kWindowFamily, QStringLiteral("Tahoma")})
            if (!QFontDatabase::hasFamily(family)) QFont::insertSubstitution(family, QStringLiteral("Liberation Sans"));
        return true;
    }();
    Q_UNUSED(mapped);
}

bool installPortugueseTranslation(QCoreApplication &application)
{
    auto *translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

QFont windowFont(int pixelSize, bool bold)
{
    QFont f(kWindowFamily);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

} // namespace forms
