// A host in C++ for the boundary tests: loads the report library by file name and runs a list of
// steps, then lets the process end. With --host-app it has a QApplication of its own (message boxes
// are answered and their text goes to the error output); without it the library makes its own.
//   cpp_host LIBRARY SETTINGS_FILE [--host-app] STEP...
// Steps: load, connect (DBSyncXE with the file's text), company (SetEmpresa 2), report-modeless,
// exit (LibExit), unload.
#include "library/Exports.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdint>
#include <cstdio>
#include <dlfcn.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

std::string readFile(const char *name)
{
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

template <class F>
F resolve(void *handle, const char *name)
{
    return reinterpret_cast<F>(dlsym(handle, name));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: cpp_host LIBRARY SETTINGS_FILE [--host-app] STEP...\n");
        return 2;
    }
    const std::string settings = readFile(argv[2]);
    int first = 3;
    std::unique_ptr<QApplication> app;
    QTimer answerer;
    if (argc > 3 && std::string(argv[3]) == "--host-app") {
        app = std::make_unique<QApplication>(argc, argv);
        QObject::connect(&answerer, &QTimer::timeout, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                std::fprintf(stderr, "message: %s\n", box->text().toLocal8Bit().constData());
                box->accept();
            }
        });
        answerer.start(20);
        ++first;
    }
    void *handle = nullptr;
    for (int i = first; i < argc; ++i) {
        const std::string step = argv[i];
        if (step == "load") {
            handle = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                std::fprintf(stderr, "cpp_host: %s\n", dlerror());
                return 3;
            }
        } else if (step == "unload") {
            if (dlclose(handle) != 0) return 4;
            handle = nullptr;
        } else if (step == "connect") {
            resolve<DBSyncXEProc>(handle, "DBSyncXE")(0, 0, settings.c_str());
        } else if (step == "company") {
            resolve<SetEmpresaProc>(handle, "SetEmpresa")(2);
        } else if (step == "report-modeless") {
            resolve<void (*)(std::int32_t, std::int32_t)>(handle, "Ex_F_RMapaRegistroPHV6")(0, 0);
        } else if (step == "exit") {
            resolve<LibExitProc>(handle, "LibExit")();
        } else {
            std::fprintf(stderr, "cpp_host: unknown step %s\n", step.c_str());
            return 2;
        }
    }
    std::printf("steps done\n");
    return 0;
}
