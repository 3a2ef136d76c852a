// A host in C++ for the boundary tests: loads the report library by file name and runs a list of
// steps, then lets the process end. With --host-app it has a QApplication of its own (message boxes
// are answered and their text goes to the error output); without it the library makes its own.
//   cpp_host LIBRARY SETTINGS_FILE [--host-app] STEP...
// Steps: see HostSteps.h.
#include "HostSteps.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <memory>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: cpp_host LIBRARY SETTINGS_FILE [--host-app] STEP...\n");
        return 2;
    }
    const std::string settings = hosts::readFile(argv[2]);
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
    return hosts::runSteps(argv[1], settings, argv + first, argv + argc);
}
