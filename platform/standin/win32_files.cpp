// Native stand-ins of the Windows calls that make a save: CreateFileA of a
// new file as an exclusive open, FlushFileBuffers as fsync of the file's
// data, MoveFileExA as rename, with the folder's entries flushed after it
// when MOVEFILE_WRITE_THROUGH asks for it. Each step is reported to the sink
// in order and can be made to fail from a test.
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/standin/sink.h"
#include "platform/win32.h"

#define STANDIN_API extern "C" __attribute__((visibility("default")))

namespace {

int descriptor_of(HANDLE file) { return static_cast<int>(reinterpret_cast<std::intptr_t>(file)); }

thread_local DWORD last_error = 0;

// The name of the file open under a descriptor, without its folder.
std::string name_of(int descriptor) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    char target[4096];
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    if (length <= 0) return {};
    const std::string path(target, static_cast<std::size_t>(length));
    return path.substr(path.find_last_of('/') + 1);
}

// A Windows name in the working folder: the file as it is there, matching
// case-insensitively, else the name itself (a file about to be made).
std::string path_of(const char* name) {
    std::string path = standin::resolve_windows_path(name);
    if (!path.empty()) return path;
    path = name;
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

bool flush_folder(const std::string& folder, const char* shown_as) {
    // Part of the write-through move on Windows, so no call of its own to fail.
    standin::report_file_call({.op = "flush_folder", .file = shown_as}, nullptr);
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0) return false;
    const bool flushed = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return flushed;
}

}   // namespace

STANDIN_API BOOL WINAPI FlushFileBuffers(HANDLE file) {
    const int descriptor = descriptor_of(file);
    const std::string name = name_of(descriptor);
    if (standin::report_file_call({.op = "flush", .file = name}, "FlushFileBuffers")) return FALSE;
    return descriptor >= 0 && ::fsync(descriptor) == 0 ? TRUE : FALSE;
}

STANDIN_API BOOL WINAPI MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
    if (from == nullptr || to == nullptr) return FALSE;
    if (standin::report_file_call({.op = "replace", .file = to, .from = from}, "MoveFileExA")) return FALSE;
    const std::string source = path_of(from);
    const std::string target = path_of(to);
    if ((flags & MOVEFILE_REPLACE_EXISTING) == 0 && ::access(target.c_str(), F_OK) == 0) return FALSE;
    if (std::rename(source.c_str(), target.c_str()) != 0) return FALSE;
    if ((flags & MOVEFILE_WRITE_THROUGH) != 0 && !flush_folder(folder_of(target), to)) return FALSE;
    return TRUE;
}

STANDIN_API HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD, LPVOID, DWORD disposition, DWORD, HANDLE) {
    if (name == nullptr || access != GENERIC_WRITE || disposition != CREATE_NEW) {
        last_error = ERROR_ACCESS_DENIED;
        return INVALID_HANDLE_VALUE;
    }
    if (standin::report_file_call({.op = "create", .file = name}, "CreateFileA")) {
        last_error = ERROR_ACCESS_DENIED;
        return INVALID_HANDLE_VALUE;
    }
    const int descriptor = ::open(path_of(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        last_error = errno == EEXIST ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED;
        return INVALID_HANDLE_VALUE;
    }
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(descriptor));
}

STANDIN_API BOOL WINAPI CloseHandle(HANDLE handle) { return ::close(descriptor_of(handle)) == 0 ? TRUE : FALSE; }

STANDIN_API DWORD WINAPI GetLastError() { return last_error; }

STANDIN_API int rand_s(unsigned int* value) {
    if (value == nullptr) return EINVAL;
    return ::getrandom(value, sizeof *value, 0) == static_cast<ssize_t>(sizeof *value) ? 0 : EINVAL;
}
