// A save through a temporary file. The temporary is new, beside the file it
// replaces, under a name made for this one save from the system's random
// numbers, and created exclusively: a file, folder or link already holding
// the name is never opened, so a save writes nothing but its own temporary
// and then the file it replaces, and two processes saving in one folder each
// write their own. Its data reaches the disk before it replaces the file,
// and the folder's entry after, so that neither a killed process nor a power
// cut leaves the file empty or half written (the old content or the new,
// whole). On Windows: rand_s, CreateFileA with CREATE_NEW, FlushFileBuffers
// and a write-through MoveFileExA; natively the stand-in does the same with
// getrandom, an O_EXCL | O_NOFOLLOW open, fsync and rename, and reports each
// step.
#pragma once

#if defined(_WIN32) && !defined(_CRT_RAND_S)
#define _CRT_RAND_S   // rand_s in <stdlib.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/win32.h"

#if defined(_WIN32)
#include <fcntl.h>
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

// The temporary's name: the file's, a dot, 16 random hex digits, ".tmp".
struct SavedFileName {
    char text[260];
};

// A text stream on a new file's handle; null (and the handle closed) if none.
inline std::FILE* saved_file_stream(HANDLE file) {
#if defined(_WIN32)
    const int descriptor = _open_osfhandle(reinterpret_cast<std::intptr_t>(file), _O_WRONLY | _O_TEXT);
    if (descriptor < 0) {
        CloseHandle(file);
        return nullptr;
    }
    std::FILE* stream = _fdopen(descriptor, "w");
    if (stream == nullptr) _close(descriptor);
#else
    std::FILE* stream = fdopen(static_cast<int>(reinterpret_cast<std::intptr_t>(file)), "w");
    if (stream == nullptr) CloseHandle(file);
#endif
    return stream;
}

// Opens the temporary for a save of `file`, its name in `temporary`; null
// when none can be made (the caller keeps the old file and saves nothing).
inline std::FILE* saved_file_create(const char* file, SavedFileName& temporary) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        unsigned int high = 0;
        unsigned int low = 0;
        if (rand_s(&high) != 0 || rand_s(&low) != 0) return nullptr;
        const int length = std::snprintf(temporary.text, sizeof temporary.text, "%s.%08x%08x.tmp", file, high, low);
        if (length <= 0 || length >= static_cast<int>(sizeof temporary.text)) return nullptr;
        const HANDLE created =
            CreateFileA(temporary.text, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created != INVALID_HANDLE_VALUE) return saved_file_stream(created);
        // Only a name someone else holds is worth another try.
        const DWORD why = GetLastError();
        if (why != ERROR_FILE_EXISTS && why != ERROR_ALREADY_EXISTS) return nullptr;
    }
    return nullptr;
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
