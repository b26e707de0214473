/*
 * Loads libraries through dlopen, binding every symbol at load time and keeping them out of the
 * global namespace.
 */
#include "platform/os/library.h"

#include <dlfcn.h>

namespace platform {

void* LoadLibrary(const char* name, std::string* error) {
    void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr && error) {
        // When dlerror has no text, the library's name is given as the reason.
        const char* why = dlerror();
        *error = why != nullptr ? why : name;
    }
    return library;
}

void* LibraryFunction(void* library, const char* name) { return library ? dlsym(library, name) : nullptr; }

}  // namespace platform
