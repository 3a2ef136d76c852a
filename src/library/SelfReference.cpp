// The library's reference on its own module: one more load count, taken by address.
#include "SelfReference.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace library {

namespace {
void anchor() {}
} // namespace

void SelfReference::take()
{
    if (m_handle) return;
#if defined(_WIN32)
    HMODULE module = nullptr;
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&anchor), &module))
        m_handle = module;
#else
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&anchor), &info) && info.dli_fname)
        m_handle = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
#endif
}

void SelfReference::drop()
{
    if (!m_handle) return;
    void *handle = m_handle;
    m_handle = nullptr;
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(handle));
#else
    dlclose(handle);
#endif
}

} // namespace library
