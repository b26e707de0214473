// Loading a library while the program runs, for a part the game can do
// without (the music's synthesizer): the program starts and plays when the
// library is not installed.
#pragma once

#include <string>

namespace platform {

// Loads the library of that name for the rest of the run (it is never
// unloaded). Null, with the reason in *error, when it cannot be loaded.
void* LoadLibrary(const char* name, std::string* error);

// The address of a function of a loaded library, or null.
void* LibraryFunction(void* library, const char* name);

}  // namespace platform
