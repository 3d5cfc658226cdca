// Our declarations of the basic Windows calls the modules use, for the
// native build. Only what the panel needs; values as Windows defines them.
#pragma once

#include <cstdint>

#define WINAPI

using BOOL = int;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using WORD = std::uint16_t;
using BYTE = std::uint8_t;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
// The handle types under windows.h's own names.
// NOLINTBEGIN(bugprone-reserved-identifier)
struct HWND__;
using HWND = HWND__*;
struct HINSTANCE__;
using HMODULE = HINSTANCE__*;
// NOLINTEND(bugprone-reserved-identifier)
using HANDLE = void*;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// PlaySoundA flags
constexpr DWORD SND_SYNC = 0x0;
constexpr DWORD SND_ASYNC = 0x1;
constexpr DWORD SND_NODEFAULT = 0x2;
constexpr DWORD SND_LOOP = 0x8;
constexpr DWORD SND_PURGE = 0x40;
constexpr DWORD SND_FILENAME = 0x20000;

// MessageBoxA styles and results
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_ICONERROR = 0x10;
constexpr int IDOK = 1;

// MoveFileExA flags
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

// CreateFileA: access, disposition and attributes; its failure; last errors
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(-1);
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;

extern "C" {
BOOL WINAPI PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags);
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
HWND WINAPI GetActiveWindow();
// At most 1024 characters are written, as on Windows; no floating-point formats.
int wsprintfA(LPSTR buffer, LPCSTR format, ...);
// Files in the working folder. A HANDLE here is a file descriptor (see
// platform/saved_file.h); FlushFileBuffers is fsync, and MoveFileExA with
// MOVEFILE_WRITE_THROUGH flushes the folder after the rename.
BOOL WINAPI FlushFileBuffers(HANDLE file);
BOOL WINAPI MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags);
// Only a new file for writing (GENERIC_WRITE, CREATE_NEW): made exclusively,
// never through a link, like open with O_CREAT | O_EXCL | O_NOFOLLOW.
HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD share, LPVOID security, DWORD disposition, DWORD attributes,
                          HANDLE template_file);
BOOL WINAPI CloseHandle(HANDLE handle);
DWORD WINAPI GetLastError();
// The C library's random numbers for secrets, as Microsoft's rand_s.
int rand_s(unsigned int* value);
}
