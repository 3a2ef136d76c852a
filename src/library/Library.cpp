// Load, release and the C boundary.
#include "Library.h"

#include "db/Error.h"
#include "forms/Messages.h"
#include "lookup/TF_PesquisaGlobal7.h"
#include "lookup/TF_PesquisaGlobal7Report.h"
#include "session/InstallationSettings.h"
#include "session/ShortDate.h"
#include "session/TGlobal_Library.h"

#include <QApplication>
#include <cstdio>

namespace library {

namespace {
QApplication *ownApplication = nullptr;

void showError(const QString &message)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        forms::Messages::error(nullptr, message);
    } else {
        // A host without widgets has no message box to show: the message goes to its error output.
        std::fprintf(stderr, "phregister: %s\n", message.toLocal8Bit().constData());
    }
}
} // namespace

void load()
{
    session::ShortDateFormat() = QStringLiteral("dd/MM/yyyy");
    session::Global_Library = new session::TGlobal_Library(session::InstallationSettings::load());
}

void release()
{
    // Each global reference is cleared before the object it held is destroyed.
    lookup::TF_PesquisaGlobal7 *single = lookup::F_PesquisaGlobal7;
    lookup::F_PesquisaGlobal7 = nullptr;
    delete single;
    lookup::TF_PesquisaGlobal7Report *multiple = lookup::F_PesquisaGlobal7Report;
    lookup::F_PesquisaGlobal7Report = nullptr;
    delete multiple;
    session::TGlobal_Library *module = session::Global_Library;
    session::Global_Library = nullptr;
    delete module;
}

void unload()
{
    release();
    if (ownApplication && QCoreApplication::instance() == ownApplication) {
        delete ownApplication;
        ownApplication = nullptr;
    }
}

void ensureApplication()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "phregister";
        static char *argv[] = {name, nullptr};
        ownApplication = new QApplication(argc, argv);
    }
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
