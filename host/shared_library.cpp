#include "host/shared_library.h"

#include <string>

#include "host/host_error.h"
#include "host/module_image.h"
#include "host/working_folder.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <link.h>
#endif

namespace panelhost {

namespace fs = std::filesystem;

namespace {

// The copy in a fresh folder, under the module's own name (the simulator and
// the module's messages know it by that name).
// The copy is checked, not the original, which a build may still be writing.
fs::path private_copy(const fs::path& file, const fs::path& folder) {
    fs::path copy = folder / file.filename();
    std::error_code error;
    fs::copy_file(file, copy, error);
    if (error) {
        fs::remove_all(folder, error);
        throw HostError(file.string() + ": cannot copy it to load it (" + error.message() + ")");
    }
    try {
        check_module_image_whole(copy, file.string());
    } catch (const HostError&) {
        fs::remove_all(folder, error);
        throw;
    }
    return copy;
}

}   // namespace

#if defined(_WIN32)

// The libraries the module imports (FSSound.dll) are found beside the
// program, as the simulator's beside FS2002.exe, and beside the original
// file; the copy's folder can only go once the library is freed.
SharedLibrary::SharedLibrary(const fs::path& file) : folder_(make_temporary_folder("panelhost-module")) {
    const fs::path copy = private_copy(file, folder_);
    const fs::path beside = fs::absolute(file).parent_path();
    ::SetDllDirectoryW(beside.wstring().c_str());
    HMODULE library = ::LoadLibraryExW(copy.wstring().c_str(), nullptr, 0);
    const DWORD why = ::GetLastError();
    ::SetDllDirectoryW(nullptr);
    if (library == nullptr) {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        throw HostError(file.string() + ": cannot load the module (Windows error " + std::to_string(why) + ")");
    }
    handle_ = library;
    base_ = library;
    const auto* dos = static_cast<const IMAGE_DOS_HEADER*>(base_);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(static_cast<const char*>(base_) + dos->e_lfanew);
    size_ = nt->OptionalHeader.SizeOfImage;
}

SharedLibrary::~SharedLibrary() {
    if (handle_ != nullptr) ::FreeLibrary(static_cast<HMODULE>(handle_));
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

void* SharedLibrary::symbol(const char* name) const {
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(handle_), name));
}

bool SharedLibrary::owns(const void* address) const {
    const auto* at = static_cast<const char*>(address);
    const auto* base = static_cast<const char*>(base_);
    return base != nullptr && at >= base && at < base + size_;
}

#else

// The libraries beside the module (the ones its $ORIGIN run path names, such
// as libFSSound.so) are linked into the copy's folder so that the copy finds
// them as the original would; once open, the copy is no longer needed.
SharedLibrary::SharedLibrary(const fs::path& file) {
    const fs::path folder = make_temporary_folder("panelhost-module");
    const fs::path copy = private_copy(file, folder);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".so") || name.find(".so.") != std::string::npos) {
            fs::create_symlink(fs::absolute(entry.path()), folder / name, error);
        }
    }
    handle_ = ::dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    const char* why = handle_ == nullptr ? ::dlerror() : nullptr;
    fs::remove_all(folder, error);
    if (handle_ == nullptr) {
        throw HostError(file.string() + ": cannot load the module (" + (why ? why : "unknown reason") + ")");
    }
    // The library's base, found through its own dynamic section.
    link_map* map = nullptr;
    Dl_info info{};
    if (::dlinfo(handle_, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && ::dladdr(map->l_ld, &info) != 0) {
        base_ = info.dli_fbase;
    }
}

SharedLibrary::~SharedLibrary() {
    if (handle_ != nullptr) ::dlclose(handle_);
}

void* SharedLibrary::symbol(const char* name) const { return ::dlsym(handle_, name); }

bool SharedLibrary::owns(const void* address) const {
    Dl_info info{};
    return base_ != nullptr && ::dladdr(address, &info) != 0 && info.dli_fbase == base_;
}

#endif

}   // namespace panelhost
