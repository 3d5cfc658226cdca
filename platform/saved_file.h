// Finishing a save that was written to a temporary file: its data reaches
// the disk before it replaces the file, and the folder's entry after, so
// that neither a killed process nor a power cut leaves the file empty or
// half written (the old content or the new, whole). On Windows the data is
// flushed with FlushFileBuffers and the move writes through; natively the
// stand-in does the same with fsync, and reports each step.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/win32.h"

#if defined(_WIN32)
#include <io.h>
#endif

// The operating system's handle of an open stream.
inline HANDLE saved_file_handle(std::FILE* stream) {
#if defined(_WIN32)
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
#else
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fileno(stream)));
#endif
}

// Flushes and closes `out` (open on `temporary`) and moves it over `file`.
// On any failure the temporary file is removed and `file` keeps what it had.
inline bool saved_file_replace(std::FILE* out, const char* temporary, const char* file) {
    bool written = std::ferror(out) == 0 && std::fflush(out) == 0;
    written = written && FlushFileBuffers(saved_file_handle(out)) != 0;
    written = std::fclose(out) == 0 && written;
    if (written && MoveFileExA(temporary, file, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) return true;
    std::remove(temporary);
    return false;
}
