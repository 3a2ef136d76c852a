// The steps of the C++ test hosts: each loads the report library by file name and calls its exports
// in the order its command line lists, as a host would.
// Steps: load, connect (DBSyncXE with the settings text), company (SetEmpresa 2), report-modeless,
// exit (LibExit), unload. Returns the host's exit code: 0 when every step ran.
#pragma once

#include "library/Exports.h"

#include <cstdint>
#include <cstdio>
#include <dlfcn.h>
#include <fstream>
#include <sstream>
#include <string>

namespace hosts {

inline std::string readFile(const char *name)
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

inline int runSteps(const char *library, const std::string &settings, char **first, char **end)
{
    void *handle = nullptr;
    for (char **arg = first; arg != end; ++arg) {
        const std::string step = *arg;
        if (step == "load") {
            handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                std::fprintf(stderr, "host: %s\n", dlerror());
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
            resolve<Ex_F_RMapaRegistroPHV6Proc>(handle, "Ex_F_RMapaRegistroPHV6")(0, 0);
        } else if (step == "exit") {
            resolve<LibExitProc>(handle, "LibExit")();
        } else {
            std::fprintf(stderr, "host: unknown step %s\n", step.c_str());
            return 2;
        }
    }
    std::printf("steps done\n");
    return 0;
}

} // namespace hosts
