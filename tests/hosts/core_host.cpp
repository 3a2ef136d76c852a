// A host in C++ without widgets for the boundary tests: a console program with a QCoreApplication
// of its own (it links Qt Core only), as batch tools and services that load the report library are.
// The library may not make an application object of its own in it and has no window to show, so
// every error an export meets goes to the error output.
//   core_host LIBRARY SETTINGS_FILE STEP...
// Steps: see HostSteps.h.
#include "HostSteps.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: core_host LIBRARY SETTINGS_FILE STEP...\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    return hosts::runSteps(argv[1], hosts::readFile(argv[2]), argv + 3, argv + argc);
}
