// The recording versions of the Windows calls modules import, and the patch
// of a module's import address table that points the module at them. Each
// reports and fails exactly as the native stand-in library does, then calls
// what the module's import table held before: the real function.
#include "host/win32/platform_calls.h"

#include <mmsystem.h>
#include <mmreg.h>
#include <msacm.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "fssound/fssound.h"
#include "host/win32/recorded_dsound.h"
#include "platform/standin/sink.h"

namespace panelhost::win32 {

namespace {

// ---- what the import tables held before -----------------------------------------

decltype(&PlaySoundA) real_play_sound = nullptr;
decltype(&mmioOpenA) real_mmio_open = nullptr;
decltype(&mmioRead) real_mmio_read = nullptr;
decltype(&mmioSeek) real_mmio_seek = nullptr;
decltype(&mmioDescend) real_mmio_descend = nullptr;
decltype(&mmioAscend) real_mmio_ascend = nullptr;
decltype(&mmioGetInfo) real_mmio_get_info = nullptr;
decltype(&mmioSetInfo) real_mmio_set_info = nullptr;
decltype(&mmioAdvance) real_mmio_advance = nullptr;
decltype(&acmMetrics) real_acm_metrics = nullptr;
decltype(&GlobalAlloc) real_global_alloc = nullptr;
decltype(&GlobalLock) real_global_lock = nullptr;
decltype(&GetProcAddress) real_get_proc_address = nullptr;
decltype(&CreateFileA) real_create_file = nullptr;
decltype(&MoveFileExA) real_move_file = nullptr;
decltype(&FlushFileBuffers) real_flush_file = nullptr;
decltype(&std::fopen) real_fopen = nullptr;
decltype(&std::fclose) real_fclose = nullptr;
decltype(&std::rename) real_rename = nullptr;
decltype(&FSSound_load) real_fssound_load = nullptr;
decltype(&FSSound_play) real_fssound_play = nullptr;
decltype(&FSSound_release) real_fssound_release = nullptr;

// ---- files written ------------------------------------------------------------------

std::vector<std::string> files_written;

// Streams open for writing in the working folder, by the file's full path.
struct WriteStream {
    std::FILE* stream;
    // Resolved when the file is opened, so a later change of the current folder does not alter
    // which file is noted at the close.
    std::string path;
};
// Filled by open_file and emptied by close_file, which finds an entry by its stream pointer.
std::vector<WriteStream> write_streams;

// The full path of `file` when it lies in the current folder (the working
// folder while module code runs), else empty: a watch of that folder sees
// nothing of other folders.
std::string path_in_current_folder(const char* file) {
    char full[MAX_PATH];
    char* name = nullptr;
    // A result of MAX_PATH or more is the size needed, not a length, and means the buffer was not
    // filled. The name pointer is null when the path ends in a backslash and so names a folder.
    const DWORD length = file != nullptr ? GetFullPathNameA(file, MAX_PATH, full, &name) : 0;
    if (length == 0 || length >= MAX_PATH || name == nullptr || *name == '\0') return {};
    char current[MAX_PATH];
    const DWORD current_length = GetCurrentDirectoryA(MAX_PATH, current);
    if (current_length == 0 || current_length >= MAX_PATH) return {};
    std::string folder(current, current_length);
    if (folder.back() != '\\') folder += '\\';
    return lstrcmpiA(std::string(full, name).c_str(), folder.c_str()) == 0 ? std::string(full, length) : std::string();
}

// The name as the folder holds it, which may differ in case from the name
// the module gave, as a watch reports it.
void note_file_written(const std::string& path) {
    WIN32_FIND_DATAA found;
    // Used as a lookup of one file, for the spelling on disk. If the file is already gone, the
    // last part of the given path is used instead.
    HANDLE search = FindFirstFileA(path.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
        files_written.emplace_back(found.cFileName);
    } else {
        files_written.push_back(path.substr(path.find_last_of('\\') + 1));
    }
}

// Shared by move_file and rename_file, to be called only after the move succeeded, since the
// lookup needs the file under its new name. A null or outside target is dropped.
void note_file_moved(const char* to) {
    if (const std::string path = path_in_current_folder(to); !path.empty()) note_file_written(path);
}

// ---- the recording calls ---------------------------------------------------------------

BOOL WINAPI play_sound(LPCSTR sound, HMODULE module, DWORD flags) {
    // A true answer means this call is to fail, so the real function is not reached and no sound
    // starts.
    if (standin::report_play_sound(sound, flags)) return FALSE;
    return real_play_sound(sound, module, flags);
}

// Recorded, never shown: panelhost has no one to click it away.
int WINAPI message_box(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    standin::report_message_box(reinterpret_cast<std::uintptr_t>(owner), text, caption, style);
    return IDOK;
}

HWND WINAPI active_window() { return reinterpret_cast<HWND>(standin::active_window()); }

// These two never call the real function, so nothing else checks their types.
static_assert(std::is_same_v<decltype(&message_box), decltype(&MessageBoxA)>);
static_assert(std::is_same_v<decltype(&active_window), decltype(&GetActiveWindow)>);

HMMIO WINAPI mmio_open(LPSTR file, LPMMIOINFO info, DWORD flags) {
    if (standin::fails("mmioOpenA")) return nullptr;
    HMMIO opened = real_mmio_open(file, info, flags);
    // Only a successful open with a name is noted; a null file, as with a memory file described by
    // info, has no name to give.
    if (opened != nullptr && file != nullptr) note_sound_file_opened(file);
    return opened;
}

// Failure is -1 because 0 is mmioRead's normal answer at the end of the file. The real call is
// skipped then, so the file position does not move.
LONG WINAPI mmio_read(HMMIO file, HPSTR buffer, LONG bytes) {
    return standin::fails("mmioRead") ? -1 : real_mmio_read(file, buffer, bytes);
}

// Returns the new position on success, where 0 is valid, so failure has to be -1 here too.
LONG WINAPI mmio_seek(HMMIO file, LONG offset, int origin) {
    return standin::fails("mmioSeek") ? -1 : real_mmio_seek(file, offset, origin);
}

// Success is 0 for this and the other MMRESULT calls below, so each stands in a nonzero code for
// its failure. The chunk record is left untouched in that case.
MMRESULT WINAPI mmio_descend(HMMIO file, LPMMCKINFO chunk, const MMCKINFO* parent, UINT flags) {
    return standin::fails("mmioDescend") ? MMIOERR_CANNOTREAD : real_mmio_descend(file, chunk, parent, flags);
}

MMRESULT WINAPI mmio_ascend(HMMIO file, LPMMCKINFO chunk, UINT flags) {
    return standin::fails("mmioAscend") ? MMIOERR_CANNOTSEEK : real_mmio_ascend(file, chunk, flags);
}

MMRESULT WINAPI mmio_get_info(HMMIO file, LPMMIOINFO info, UINT flags) {
    return standin::fails("mmioGetInfo") ? MMSYSERR_ERROR : real_mmio_get_info(file, info, flags);
}

MMRESULT WINAPI mmio_set_info(HMMIO file, LPCMMIOINFO info, UINT flags) {
    return standin::fails("mmioSetInfo") ? MMSYSERR_ERROR : real_mmio_set_info(file, info, flags);
}

MMRESULT WINAPI mmio_advance(HMMIO file, LPMMIOINFO info, UINT flags) {
    return standin::fails("mmioAdvance") ? MMIOERR_CANNOTREAD : real_mmio_advance(file, info, flags);
}

// When made to fail, the value the caller passed in is not written.
MMRESULT WINAPI acm_metrics(HACMOBJ object, UINT metric, LPVOID value) {
    return standin::fails("acmMetrics") ? MMSYSERR_ERROR : real_acm_metrics(object, metric, value);
}

// Failing here before the real call means no memory is allocated that the module would have to
// free.
HGLOBAL WINAPI global_alloc(UINT flags, SIZE_T bytes) {
    return standin::fails("GlobalAlloc") ? nullptr : real_global_alloc(flags, bytes);
}

LPVOID WINAPI global_lock(HGLOBAL memory) { return standin::fails("GlobalLock") ? nullptr : real_global_lock(memory); }

// DirectSound is found by dsound.dll's first export; that one is ours.
FARPROC WINAPI get_proc_address(HMODULE module, LPCSTR name) {
    const bool direct_sound_create = IS_INTRESOURCE(name)
                                         ? LOWORD(reinterpret_cast<ULONG_PTR>(name)) == 1
                                         : name != nullptr && std::strcmp(name, "DirectSoundCreate") == 0;
    if (direct_sound_create && module != nullptr && module == GetModuleHandleA("dsound.dll")) {
        return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&recorded_direct_sound_create));
    }
    return real_get_proc_address(module, name);
}

// A save's steps, reported as the native stand-in reports them; the
// write-through move flushes the folder as part of it.
HANDLE WINAPI create_file(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                          DWORD attributes, HANDLE template_file) {
    if (standin::report_file_call({.op = "create", .file = name ? name : ""}, "CreateFileA")) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return real_create_file(name, access, share, security, disposition, attributes, template_file);
}

BOOL WINAPI move_file(LPCSTR from, LPCSTR to, DWORD flags) {
    // Reported before the move is tried. A true answer makes the call fail with neither file
    // touched and nothing noted as written.
    if (standin::report_file_call({.op = "replace", .file = to ? to : "", .from = from ? from : ""}, "MoveFileExA")) {
        return FALSE;
    }
    const BOOL moved = real_move_file(from, to, flags);
    if (moved) note_file_moved(to);
    // The folder flush is reported only after a move that succeeded with the write-through flag,
    // which keeps the order replace, then flush_folder.
    if (moved && (flags & MOVEFILE_WRITE_THROUGH) != 0) {
        standin::report_file_call({.op = "flush_folder", .file = to}, nullptr);
    }
    return moved;
}

BOOL WINAPI flush_file(HANDLE file) {
    char path[MAX_PATH] = "";
    // The call receives only a handle, so the name is asked of Windows. If that fails or the path
    // does not fit, the flush is still reported, with an empty name.
    const DWORD length = GetFinalPathNameByHandleA(file, path, MAX_PATH, 0);
    const std::string full = length > 0 && length < MAX_PATH ? std::string(path, length) : std::string();
    // Keeps the last part: \\?\C:\panel\a.tmp becomes a.tmp. With no separator find_last_of gives
    // npos, and adding 1 wraps to 0, so an empty path stays empty.
    const std::string name = full.substr(full.find_last_of("\\/") + 1);
    if (standin::report_file_call({.op = "flush", .file = name}, "FlushFileBuffers")) return FALSE;
    return real_flush_file(file);
}

std::FILE* __cdecl open_file(const char* name, const char* mode) {
    std::FILE* stream = real_fopen(name, mode);
    // Any of w, a or + allows writing, so "wb", "ab" and "r+b" are tracked while "r" and "rb" are
    // not.
    if (stream != nullptr && mode != nullptr && std::strpbrk(mode, "wa+") != nullptr) {
        if (std::string path = path_in_current_folder(name); !path.empty()) {
            write_streams.push_back({.stream = stream, .path = std::move(path)});
        }
    }
    return stream;
}

int __cdecl close_file(std::FILE* stream) {
    std::string written;
    for (auto it = write_streams.begin(); it != write_streams.end(); ++it) {
        if (it->stream == stream) {
            // The entry is taken out before the real close, because the runtime may give the same
            // stream pointer to the next file opened.
            written = std::move(it->path);
            write_streams.erase(it);
            break;
        }
    }
    const int result = real_fclose(stream);
    // Noted only after the close, when the runtime has handed its buffered data to the system.
    // Streams that were not tracked leave the path empty and note nothing.
    if (!written.empty()) note_file_written(written);
    return result;
}

int __cdecl rename_file(const char* from, const char* to) {
    const int result = real_rename(from, to);
    // The C rename returns 0 for success, the opposite of MoveFileExA's nonzero.
    if (result == 0) note_file_moved(to);
    return result;
}

// FSSound handles are the library's own; the file each names is kept here
// to report it as natively.
std::map<FSSoundHandle, std::string> fssound_files;

// Does nothing when no sink is set, so the calls below can report without checking.
void report_fssound(const char* op, const std::string& file, bool failed) {
    if (standin::Sink* sink = standin::sink()) {
        sink->sound({.api = "FSSound", .op = op, .file = file, .failed = failed});
    }
}

// Uses find because operator[] would add an empty entry for an unknown handle, and fssound_release
// would then take that handle for a loaded one.
std::string fssound_file(FSSoundHandle handle) {
    const auto it = fssound_files.find(handle);
    return it != fssound_files.end() ? it->second : std::string();
}

int fssound_load(FSSoundHandle* handle, const char* file) {
    const std::string name = file ? file : "";
    // The library is not called on this path, so the caller's handle is left as it was and no file
    // is recorded for it.
    if (standin::fails("FSSound_load")) {
        report_fssound("load", name, true);
        return 0;
    }
    const int result = real_fssound_load(handle, file);
    // The handle is read only after a result of 1, the one value counted as a successful load.
    // Assigning replaces the old name if the library gives out the same handle value again.
    if (result == 1) fssound_files[*handle] = name;
    report_fssound("load", name, result != 1);
    return result;
}

int fssound_play(FSSoundHandle handle, std::uint32_t flags) {
    const std::string file = fssound_file(handle);
    if (standin::fails("FSSound_play")) {
        report_fssound("play", file, true);
        return 0;
    }
    const int result = real_fssound_play(handle, flags);
    // Here only 0 counts as failure, unlike loading, where anything but 1 does.
    report_fssound("play", file, result == 0);
    return result;
}

int fssound_release(FSSoundHandle* handle) {
    // An empty file name cannot tell an unknown handle from a known one, so the map itself is
    // asked. Null and unknown handles are reported as failed but still passed to the library,
    // whose answer the module gets.
    const bool loaded = handle != nullptr && fssound_files.count(*handle) != 0;
    report_fssound("release", loaded ? fssound_file(*handle) : std::string(), !loaded);
    // Erased before the real call, which gets a pointer to the handle and may change its value,
    // after which the entry could not be found.
    if (loaded) fssound_files.erase(*handle);
    return real_fssound_release(handle);
}

// ---- the import table patch ---------------------------------------------------------------

// One import a module may have: by name, or by ordinal when `name` is null.
struct Interposition {
    // Compared without regard to case, since modules may spell a library WINMM.dll or winmm.dll.
    const char* dll;
    const char* name;
    WORD ordinal;
    void* recording;
    // Where the address found in the slot is saved; null for a recording call that never goes on
    // to the real function.
    void** real;
};

// Deduces one function type from both, so that a recording call can only
// stand in for an import of its exact type and calling convention.
template <typename Call>
Interposition by_name(const char* dll, const char* name, Call recording, Call* real = nullptr) {
    return {.dll = dll,
            .name = name,
            .ordinal = 0,
            .recording = reinterpret_cast<void*>(recording),
            .real = reinterpret_cast<void**>(real)};
}

// Unlike by_name, real has no default here, so an import patched by ordinal must have a place to
// save its real function.
template <typename Call>
Interposition by_ordinal(const char* dll, WORD ordinal, Call recording, Call* real) {
    return {.dll = dll,
            .name = nullptr,
            .ordinal = ordinal,
            .recording = reinterpret_cast<void*>(recording),
            .real = reinterpret_cast<void**>(real)};
}

const std::vector<Interposition>& interpositions() {
    static const std::vector<Interposition> table = {
        by_name("winmm.dll", "PlaySoundA", &play_sound, &real_play_sound),
        by_name("user32.dll", "MessageBoxA", &message_box),
        by_name("user32.dll", "GetActiveWindow", &active_window),
        by_name("winmm.dll", "mmioOpenA", &mmio_open, &real_mmio_open),
        by_name("winmm.dll", "mmioRead", &mmio_read, &real_mmio_read),
        by_name("winmm.dll", "mmioSeek", &mmio_seek, &real_mmio_seek),
        by_name("winmm.dll", "mmioDescend", &mmio_descend, &real_mmio_descend),
        by_name("winmm.dll", "mmioAscend", &mmio_ascend, &real_mmio_ascend),
        by_name("winmm.dll", "mmioGetInfo", &mmio_get_info, &real_mmio_get_info),
        by_name("winmm.dll", "mmioSetInfo", &mmio_set_info, &real_mmio_set_info),
        by_name("winmm.dll", "mmioAdvance", &mmio_advance, &real_mmio_advance),
        by_name("msacm32.dll", "acmMetrics", &acm_metrics, &real_acm_metrics),
        by_name("kernel32.dll", "GlobalAlloc", &global_alloc, &real_global_alloc),
        by_name("kernel32.dll", "GlobalLock", &global_lock, &real_global_lock),
        by_name("kernel32.dll", "GetProcAddress", &get_proc_address, &real_get_proc_address),
        by_name("kernel32.dll", "CreateFileA", &create_file, &real_create_file),
        by_name("kernel32.dll", "MoveFileExA", &move_file, &real_move_file),
        by_name("kernel32.dll", "FlushFileBuffers", &flush_file, &real_flush_file),
        by_name("msvcrt.dll", "fopen", &open_file, &real_fopen),
        by_name("msvcrt.dll", "fclose", &close_file, &real_fclose),
        by_name("msvcrt.dll", "rename", &rename_file, &real_rename),
        by_ordinal("fssound.dll", 1, &fssound_load, &real_fssound_load),
        by_ordinal("fssound.dll", 7, &fssound_play, &real_fssound_play),
        by_ordinal("fssound.dll", 14, &fssound_release, &real_fssound_release),
    };
    return table;
}

const Interposition* find_interposition(const char* dll, const char* name, WORD ordinal) {
    for (const Interposition& entry : interpositions()) {
        if (lstrcmpiA(entry.dll, dll) != 0) continue;
        // Export names are case-sensitive, hence strcmp. A named import matches only named entries
        // and an ordinal one only ordinal entries: ordinal 7 of fssound.dll finds fssound_play,
        // but PlaySoundA imported by ordinal finds nothing.
        if (name != nullptr ? entry.name != nullptr && std::strcmp(entry.name, name) == 0
                            : entry.name == nullptr && entry.ordinal == ordinal) {
            return &entry;
        }
    }
    return nullptr;
}

// Tells a library worth an error from one that can be skipped, when its imports cannot be
// identified.
bool interposes_from(const char* dll) {
    for (const Interposition& entry : interpositions()) {
        if (lstrcmpiA(entry.dll, dll) == 0) return true;
    }
    return false;
}

[[noreturn]] void cannot_patch(HMODULE module, const std::string& why) {
    char file[MAX_PATH];
    // With a null module GetModuleFileNameA would name the host's own program, so the address is
    // shown instead. It also serves when the path cannot be had or does not fit.
    const DWORD length = module != nullptr ? GetModuleFileNameA(module, file, MAX_PATH) : 0;
    char address[32];
    std::snprintf(address, sizeof address, "the module at %p", static_cast<void*>(module));
    throw std::runtime_error("cannot record the platform calls of " +
                             (length > 0 && length < MAX_PATH ? std::string(file, length) : std::string(address)) +
                             ": " + why);
}

// The import address table's entries are read-only once the loader is done.
void write_slot(HMODULE module, void** slot, void* value) {
    DWORD protection = 0;
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection)) {
        cannot_patch(module, "its import address table cannot be made writable");
    }
    *slot = value;
    // Puts the old protection back. VirtualProtect needs somewhere to store the previous value
    // even when it is not wanted, so the same variable is passed.
    VirtualProtect(slot, sizeof *slot, protection, &protection);
}

// The simulator links the system libraries itself, so they stay when a
// module goes, and with them a sound the module started (PlaySoundA plays on
// in winmm's own thread).
void keep_loaded(const void* function) {
    HMODULE library = nullptr;
    // The first flag makes the argument an address inside the library, not a name; the pin then
    // keeps that library loaded until the process ends, whatever FreeLibrary calls follow.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       static_cast<LPCSTR>(function), &library);
}

const IMAGE_NT_HEADERS* headers_of(HMODULE module) {
    if (module == nullptr) cannot_patch(module, "no module");
    const auto* base = reinterpret_cast<const BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) cannot_patch(module, "no executable image there");
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    // The optional header's magic differs between 32-bit and 64-bit images, so this also rejects
    // an image the host's own structure layouts would misread.
    if (nt->Signature != IMAGE_NT_SIGNATURE || nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR_MAGIC) {
        cannot_patch(module, "no executable image there");
    }
    return nt;
}

}   // namespace

void record_platform_calls(HMODULE module) {
    const IMAGE_NT_HEADERS* nt = headers_of(module);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0 || imports.Size == 0) return;   // it calls nothing outside
    auto* base = reinterpret_cast<BYTE*>(module);
    for (auto* library = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         library->Name != 0; ++library) {
        const char* dll = reinterpret_cast<const char*>(base + library->Name);
        if (library->OriginalFirstThunk == 0) {
            // Without its names an import cannot be told apart from the others.
            if (interposes_from(dll)) cannot_patch(module, std::string("no import names for ") + dll);
            continue;
        }
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            const Interposition* entry =
                IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)
                    ? find_interposition(dll, nullptr, static_cast<WORD>(IMAGE_ORDINAL(names->u1.Ordinal)))
                    : find_interposition(
                          dll,
                          reinterpret_cast<const char*>(
                              reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name),
                          0);
            auto** slot = reinterpret_cast<void**>(&slots->u1.Function);
            if (entry == nullptr || *slot == entry->recording) continue;   // not ours, or patched before
            if (entry->real != nullptr) *entry->real = *slot;
            if (entry->name != nullptr) keep_loaded(*slot);
            write_slot(module, slot, entry->recording);
        }
    }
}

// Swapping leaves the list empty, so each note is handed out once. Names come in the order they
// were noted, and a file written twice appears twice.
std::vector<std::string> take_files_written() {
    std::vector<std::string> taken;
    taken.swap(files_written);
    return taken;
}

}   // namespace panelhost::win32
