#include "host/loaded_module.h"

#include <strings.h>

#include <cstdio>

#include "host/host_error.h"
#if defined(_WIN32)
#include "host/win32/platform_calls.h"
#endif

namespace panelhost {

namespace {

std::string hex(std::int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

}   // namespace

LoadedModule::LoadedModule(const std::filesystem::path& file, const PanelServices& services) : file_(file) {
    name_ = file.stem().string();
    if (!std::filesystem::is_regular_file(file)) {
        throw HostError(file.string() + ": no such gauge module (build it, or name the folder with --gauges DIR)");
    }
    library_ = std::make_unique<SharedLibrary>(file);
#if defined(_WIN32)
    // The simulator's platform calls, seen by the recorder as natively.
    win32::record_platform_calls(static_cast<HMODULE>(library_->native_handle()));
#endif
    // Each call throws, so the code after a check may use the pointer it tested; the library is
    // released before the error leaves.
    auto fail = [&](const std::string& what) {
        library_.reset();
        throw HostError(file.string() + ": " + what);
    };
    auto* imports = static_cast<ModuleImports*>(library_->symbol("ImportTable"));
    if (imports == nullptr) fail("the module does not export ImportTable; it is not a gauge module");
    linkage_ = static_cast<ModuleLinkage*>(library_->symbol("Linkage"));
    if (linkage_ == nullptr) fail("the module does not export Linkage; it is not a gauge module");
    if (imports->panels.id != import_panels_identifier) {
        fail("ImportTable's first entry has identifier " + hex(imports->panels.id) + ", a gauge module has 0xF");
    }
    if (linkage_->id != module_identifier) {
        fail("Linkage has module identifier " + hex(linkage_->id) + ", a gauge module has 0x13");
    }
    if (linkage_->gauges == nullptr) fail("Linkage has no gauge list");
    // Written once the identifiers have proved right. The module keeps the address, so services
    // must outlive it.
    imports->panels.table = &services;

    std::filesystem::path catalogue = file;
    catalogue.replace_extension(".bitmaps");
    bitmaps_ = BitmapCatalog::read(catalogue);
}

LoadedModule::~LoadedModule() = default;

GaugeDefinition* LoadedModule::find_gauge(std::string_view name) const {
    GaugeDefinition* loose = nullptr;
    for (GaugeDefinition* const* g = linkage_->gauges; *g != nullptr; ++g) {
        const char* own = (*g)->name ? (*g)->name : "";
        if (name == own) return *g;
        // Lengths are compared first because strncasecmp stops after name.size() characters:
        // without that, "Taliq" would match "Taliq L-RPM". The first loose match is kept while the
        // walk goes on looking for an exact one.
        if (loose == nullptr && name.size() == std::char_traits<char>::length(own) &&
            ::strncasecmp(own, name.data(), name.size()) == 0) {
            loose = *g;
        }
    }
    return loose;
}

std::vector<std::string> LoadedModule::gauge_names() const {
    std::vector<std::string> names;
    for (GaugeDefinition* const* g = linkage_->gauges; *g != nullptr; ++g) names.emplace_back((*g)->name);
    return names;
}

bool LoadedModule::owns(const void* address) const { return library_->owns(address); }

char* LoadedModule::text_buffer(StringElement* element, std::int32_t& size) {
    // Room for what the element declares and for a generous format beyond it.
    auto& buffer = text_buffers_[element];
    // Sized on first use and kept: a char_count of 20 gives 84 bytes, a negative one 64. Later
    // calls return the same pointer.
    if (buffer.empty()) buffer.assign(static_cast<std::size_t>(std::max(element->char_count, 0)) + 64, '\0');
    size = static_cast<std::int32_t>(buffer.size());
    return buffer.data();
}

}   // namespace panelhost
