/*
 * Provides the Windows module calls over dlopen, dlsym and dlclose, with the dlopen handle itself
 * serving as the HMODULE.
 */
#include "platform/module/Module.h"

#include "platform/files/FileResolver.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>

HMODULE LoadLibraryA(const char* name) {
    if (!name || !*name) return nullptr;
    std::string path = std::strchr(name, '/') ? std::string(name) : platform::files::ModuleFile(name);
    // RTLD_NOW makes unresolved symbols fail here instead of at a first call; RTLD_LOCAL keeps the
    // module's exports from resolving symbols of libraries loaded later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        std::fprintf(stderr, "LoadLibraryA(%s): %s\n", name, why ? why : "not loaded");
        return nullptr;
    }
    return reinterpret_cast<HMODULE>(handle);
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
    if (!module || !name) return nullptr;
    return reinterpret_cast<FARPROC>(dlsym(reinterpret_cast<void*>(module), name));
}

int FreeLibrary(HMODULE module) {
    if (!module) return 0;
    return dlclose(reinterpret_cast<void*>(module)) == 0 ? 1 : 0;
}
