// The library's C exports. DBSyncXE connects the library to the host's database with the
// connection settings text (the first two arguments are ignored), SetEmpresa switches the session's
// company, Ex_F_RMapaRegistroPHV6 opens the pH register window (modal when the low byte of its
// second argument is not zero; the first is ignored), LibExit releases the library. No export returns a value; an error that reaches the
// boundary is shown in the standard error box and the export returns (see the README).
#pragma once

#include <cstdint>

#if defined(_WIN32)
#define PH_EXPORT extern "C" __declspec(dllexport)
#if defined(_M_IX86) || defined(__i386__)
#define PH_CALL __stdcall
#else
#define PH_CALL
#endif
#else
#define PH_EXPORT extern "C" __attribute__((visibility("default")))
#define PH_CALL
#endif

PH_EXPORT void PH_CALL DBSyncXE(std::intptr_t ignored1, std::intptr_t ignored2, const char *settingsText);
PH_EXPORT void PH_CALL SetEmpresa(double company);
PH_EXPORT void PH_CALL Ex_F_RMapaRegistroPHV6(std::int32_t ignored, std::int32_t modal);
PH_EXPORT void PH_CALL LibExit();

// The exports' types, for hosts that load the library by file name and resolve them by name.
typedef void(PH_CALL *DBSyncXEProc)(std::intptr_t, std::intptr_t, const char *);
typedef void(PH_CALL *SetEmpresaProc)(double);
typedef void(PH_CALL *Ex_F_RMapaRegistroPHV6Proc)(std::int32_t, std::int32_t);
typedef void(PH_CALL *LibExitProc)();
