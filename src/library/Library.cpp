// Load, release and the C boundary.
#include "Library.h"

#include "DriverChoice.h"
#include "SelfReference.h"
#include "db/Value.h"
#include "forms/ApplicationSetUp.h"
#include "forms/Messages.h"
#include "lookup/TF_PesquisaGlobal7.h"
#include "lookup/TF_PesquisaGlobal7Report.h"
#include "reports/ph_register/TF_RMapaRegistroPHV6.h"
#include "session/InstallationSettings.h"
#include "session/SharedRoutines.h"
#include "session/TGlobal_Library.h"

#include <QApplication>
#include <QPointer>
#include <cstdio>

namespace library {

namespace {
QApplication *ownApplication = nullptr;
SelfReference selfReference;
QList<QPointer<QWidget>> modelessWindows;

bool windowsRemain()
{
    modelessWindows.removeAll(nullptr);
    return !modelessWindows.isEmpty();
}

// The server's clock may differ from the local one by 3 hours (0.125 day) either way, both bounds
// included; both are compared in whole seconds, the server clock's resolution.
bool clocksAgree(const QDateTime &server, const QDateTime &local)
{
    const qint64 seconds = local.secsTo(server);
    return std::abs(seconds) <= 3 * 3600;
}

void showError(const std::exception &e)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        forms::Messages::error(nullptr, e);
    } else {
        // A host without widgets has no message box to show: the message goes to its error output.
        std::fprintf(stderr, "phregister: %s\n", e.what());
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
    session::Global_Library = new session::TGlobal_Library(makeDriver(settings.driver), settings.role(), settings.diagnosticFolder);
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
    if (windowsRemain()) return;
    if (ownApplication && QCoreApplication::instance() == ownApplication) destroy(ownApplication);
    selfReference.drop();
}

void openReportWindow(bool modal)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        throw std::runtime_error("A janela do relatório precisa de uma aplicação com interface gráfica (QApplication) no "
                                 "programa hospedeiro; este tem apenas um QCoreApplication.");
    auto *window = new ph_register::TF_RMapaRegistroPHV6;
    ph_register::F_RMapaRegistroPHV6 = window;
    if (!modal) {
        modelessWindows << window;
        window->show();
        return;
    }
    const std::unique_ptr<ph_register::TF_RMapaRegistroPHV6> owned(window);
    const QDateTime server = session::DataHoraServidor();
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime local(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    if (!clocksAgree(server, local)) {
        forms::Messages::warning(nullptr, QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        return;
    }
    window->exec();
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
    // A host's application object without widgets (a QCoreApplication) has no fonts and no windows:
    // errors then go to the error output.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) return;
    forms::mapWindowFonts();
    // The lookup dialogs' single instances live from the first export that has windows until LibExit.
    if (!session::Global_Library) return;
    if (!lookup::F_PesquisaGlobal7) lookup::F_PesquisaGlobal7 = new lookup::TF_PesquisaGlobal7;
    if (!lookup::F_PesquisaGlobal7Report) lookup::F_PesquisaGlobal7Report = new lookup::TF_PesquisaGlobal7Report;
}

void atBoundary(const std::function<void()> &work)
{
    try {
        work();
    } catch (const std::exception &e) {
        showError(e);
    } catch (...) {
        showError(std::runtime_error("Erro inesperado na biblioteca de relatórios."));
    }
}

} // namespace library
