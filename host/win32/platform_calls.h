// How panelhost.exe sees the Windows calls of a loaded module: the module's
// imports are pointed at recording versions that report to standin::sink()
// exactly as the native stand-in library does, fail when the sink asks for it
// with the native stand-in's failure results, and otherwise call the real
// Windows function (or the real FSSound.dll).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace panelhost::win32 {

// Points the module's imports of the platform calls at the recording versions.
// wsprintfA is left alone: the real one is part of what the panel tests.
// Throws std::runtime_error naming the module when its import table cannot be patched.
void record_platform_calls(HMODULE module);

// The files the modules wrote since the last call (closed after being opened
// for writing, or moved into place by MoveFileExA or rename), by name without
// its folder, in order. Only files in the current folder count, the working
// folder while module code runs, as an inotify watch of that folder would see them.
std::vector<std::string> take_files_written();

}   // namespace panelhost::win32
