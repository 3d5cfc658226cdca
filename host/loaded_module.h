// One .gau module loaded as the simulator loads it: a private copy of the
// file opened as a shared library, its services table written into
// ImportTable, its gauges read from Linkage. Every load is fresh: two loads
// of one file, even in one process, have separate module state.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/gauge.h"
#include "host/bitmap_catalog.h"
#include "host/shared_library.h"

namespace panelhost {

class LoadedModule {
public:
    // Throws HostError naming the file for a missing file, a missing export,
    // a wrong identifier or a library that cannot be opened.
    LoadedModule(const std::filesystem::path& file, const PanelServices& services);
    ~LoadedModule();
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    const std::filesystem::path& file() const { return file_; }
    const std::string& name() const { return name_; }
    ModuleLinkage& linkage() const { return *linkage_; }

    // Exact name first, then ignoring case as the simulator does.
    GaugeDefinition* find_gauge(std::string_view name) const;
    std::vector<std::string> gauge_names() const;

    const BitmapCatalog& bitmaps() const { return bitmaps_; }

    // Whether an address lies in this module's memory.
    bool owns(const void* address) const;

    // The text buffer the panel attaches to a string element of this module.
    char* text_buffer(StringElement* element, std::int32_t& size);

private:
    std::filesystem::path file_;
    std::string name_;
    std::unique_ptr<SharedLibrary> library_;
    ModuleLinkage* linkage_ = nullptr;
    BitmapCatalog bitmaps_;
    std::map<const StringElement*, std::vector<char>> text_buffers_;
};

}   // namespace panelhost
