// A module file opened as the platform's shared library (dlopen natively,
// LoadLibrary on Windows) from a private copy of its own: a library opened
// twice under one name would be shared, and every load must start from
// fresh state.
#pragma once

#include <cstddef>
#include <filesystem>

namespace panelhost {

class SharedLibrary {
public:
    // Throws HostError naming the file when it cannot be copied or opened.
    explicit SharedLibrary(const std::filesystem::path& file);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The exported symbol, or null.
    void* symbol(const char* name) const;
    // Whether an address lies in the library's memory.
    bool owns(const void* address) const;
    void* native_handle() const { return handle_; }

private:
    std::filesystem::path folder_;   // the private copy's folder while it must stay
    void* handle_ = nullptr;
    const void* base_ = nullptr;
#if defined(_WIN32)
    std::size_t size_ = 0;   // of the image from base_
#endif
};

}   // namespace panelhost
