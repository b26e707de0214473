// The console the program was started from, on Windows.
#pragma once

namespace platform {

// kometrix.exe is a program of Windows' desktop, which gets no console of
// its own: when started from one (cmd, PowerShell), its output goes there,
// so that --help and --version are read where they were asked for. Output
// already led elsewhere (a file, a pipe) stays where it goes. Call first
// thing in main().
void ShowOutputInParentConsole();

}  // namespace platform
