// A reference the library holds on its own module, so that a host unloading it (dlclose,
// FreeLibrary) cannot take its code away while Qt objects made by it are alive. Taken at the first
// export that works, dropped by LibExit once those objects are gone; a library still holding it at
// its static unload is in a process that is exiting.
#pragma once

namespace library {

class SelfReference
{
public:
    SelfReference() = default;
    SelfReference(const SelfReference &) = delete;
    SelfReference &operator=(const SelfReference &) = delete;

    bool held() const { return m_handle != nullptr; }
    void take();
    void drop();

private:
    void *m_handle = nullptr;
};

} // namespace library
