"""A host in Python for the boundary tests: loads the report library with ctypes, as plant tools
and test harnesses call a C library, runs a list of steps and lets the process end.
    ctypes_host.py LIBRARY SETTINGS_FILE STEP...
Steps: load, connect, company, report-modeless, exit (LibExit), unload."""
import _ctypes
import ctypes
import sys

library_file, settings_file, steps = sys.argv[1], sys.argv[2], sys.argv[3:]
with open(settings_file, "rb") as f:
    settings = f.read()
lib = None
for step in steps:
    if step == "load":
        lib = ctypes.CDLL(library_file)
    elif step == "unload":
        handle = lib._handle
        lib = None
        _ctypes.dlclose(handle)
    elif step == "connect":
        lib.DBSyncXE(ctypes.c_ssize_t(0), ctypes.c_ssize_t(0), ctypes.c_char_p(settings))
    elif step == "company":
        lib.SetEmpresa(ctypes.c_double(2))
    elif step == "report-modeless":
        lib.Ex_F_RMapaRegistroPHV6(ctypes.c_int32(0), ctypes.c_int32(0))
    elif step == "exit":
        lib.LibExit()
    else:
        print("ctypes_host: unknown step " + step, file=sys.stderr)
        sys.exit(2)
print("steps done")
