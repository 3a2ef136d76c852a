// Load, release and the C boundary.
#include "Library.h"

#include "DriverChoice.h"
#include "SelfReference.h"
#include "db/Error.h"
#include "db/Value.h"
#include "forms/ApplicationSetUp.h"
#include "forms/Messages.h"
#include "lookup/TF_PesquisaGlobal7.h"
#include "lookup/TF_PesquisaGlobal7Report.h"
#include "session/InstallationSettings.h"
#include "session/TGlobal_Library.h"

#include <QApplication>
#include <cstdio>

namespace library {

namespace {
QApplication *ownApplication = nullptr;
SelfReference selfReference;

void showError(const QString &message)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        forms::Messages::error(nullptr, message);
    } else {
        // A host without widgets has no message box to show: the message goes to its error output.
        std::fprintf(stderr, "phregister: %s\n", message.toLocal8Bit().constData());
    }
}

template <class T>
void destroy(T *&instance)
{
    // Each global reference is cleared before the object it held is destroyed.
    T *object = instance;
    instance = nullptr;
    delete object;
}

void releaseModule() { destroy(session::Global_Library); }
} // namespace

void load()
{
    db::setShortDateFormat(QStringLiteral("dd/MM/yyyy"));
    const session::InstallationSettings settings = session::InstallationSettings::load();
    session::Global_Library = new session::TGlobal_Library(makeDriver(settings.driver), settings.role());
}

session::TGlobal_Library &module()
{
    if (!session::Global_Library)
        throw db::Error(QStringLiteral("A biblioteca de relatórios não foi inicializada."));
    return *session::Global_Library;
}

void release()
{
    // Widgets outlive a host's application object only when the host destroyed it first; they are
    // then left alone, as deleting them without one is not safe.
    if (QCoreApplication::instance()) {
        destroy(lookup::F_PesquisaGlobal7);
        destroy(lookup::F_PesquisaGlobal7Report);
    }
    releaseModule();
    if (ownApplication && QCoreApplication::instance() == ownApplication) destroy(ownApplication);
    selfReference.drop();
}

void unload()
{
    // Still referenced by itself: the host never called LibExit and the process is ending. Qt's own
    // statics may be gone already, so nothing made with Qt is destroyed; the system takes it all.
    if (selfReference.held()) return;
    releaseModule();
}

void ensureApplication()
{
    selfReference.take();
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "phregister";
        static char *argv[] = {name, nullptr};
        ownApplication = new QApplication(argc, argv);
        forms::installPortugueseTranslation(*ownApplication);
    }
    forms::mapWindowFonts();
    // The lookup dialogs' single instances live from the first export that has windows until LibExit.
    if (!session::Global_Library || !qobject_cast<QApplication *>(QCoreApplication::instance())) return;
    if (!lookup::F_PesquisaGlobal7) lookup::F_PesquisaGlobal7 = new lookup::TF_PesquisaGlobal7;
    if (!lookup::F_PesquisaGlobal7Report) lookup::F_PesquisaGlobal7Report = new lookup::TF_PesquisaGlobal7Report;
}

void atBoundary(const std::function<void()> &work)
{
    try {
        work();
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    } catch (...) {
        showError(QStringLiteral("Erro inesperado na biblioteca de relatórios."));
    }
}

} // namespace library
