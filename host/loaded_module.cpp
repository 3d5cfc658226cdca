#include "host/loaded_module.h"

#include <dlfcn.h>
#include <link.h>
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "host/host_error.h"

namespace panelhost {

namespace {

// A private copy of the module file, in a folder of its own: the dynamic
// loader shares a library opened twice under one name, and every load must
// start from fresh state. The libraries beside the module (the ones its
// $ORIGIN run path names, such as libFSSound.so) are linked into the folder
// so that the copy finds them as the original would.
class PrivateCopy {
public:
    explicit PrivateCopy(const std::filesystem::path& file) {
        std::string pattern = (std::filesystem::temp_directory_path() / "panelhost-module-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw HostError(file.string() + ": cannot make a private folder to load it from");
        }
        folder_ = pattern;
        path_ = (folder_ / file.filename()).string();
        std::error_code error;
        std::filesystem::copy_file(file, path_, error);
        if (error) {
            remove();
            throw HostError(file.string() + ": cannot copy it to load it (" + error.message() + ")");
        }
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error)) {
            const std::string name = entry.path().filename().string();
            if (name.ends_with(".so") || name.find(".so.") != std::string::npos) {
                std::filesystem::create_symlink(std::filesystem::absolute(entry.path()), folder_ / name, error);
            }
        }
    }
    ~PrivateCopy() { remove(); }
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;
    const std::string& path() const { return path_; }

private:
    void remove() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    std::filesystem::path folder_;
    std::string path_;
};

std::string hex(std::int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

}  // namespace

LoadedModule::LoadedModule(const std::filesystem::path& file, const PanelServices& services) : file_(file) {
    name_ = file.stem().string();
    if (!std::filesystem::is_regular_file(file)) {
        throw HostError(file.string() + ": no such gauge module (build it, or name the folder with --gauges DIR)");
    }
    {
        PrivateCopy copy(file);
        handle_ = ::dlopen(copy.path().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) {
            const char* why = ::dlerror();
            throw HostError(file.string() + ": cannot load the module (" + (why ? why : "unknown reason") + ")");
        }
    }
    auto fail = [&](const std::string& what) {
        ::dlclose(handle_);
        handle_ = nullptr;
        throw HostError(file.string() + ": " + what);
    };
    auto* imports = static_cast<ModuleImports*>(::dlsym(handle_, "ImportTable"));
    if (imports == nullptr) fail("the module does not export ImportTable; it is not a gauge module");
    linkage_ = static_cast<ModuleLinkage*>(::dlsym(handle_, "Linkage"));
    if (linkage_ == nullptr) fail("the module does not export Linkage; it is not a gauge module");
    if (imports->panels.id != import_panels_identifier) {
        fail("ImportTable's first entry has identifier " + hex(imports->panels.id) + ", a gauge module has 0xF");
    }
    if (linkage_->id != module_identifier) {
        fail("Linkage has module identifier " + hex(linkage_->id) + ", a gauge module has 0x13");
    }
    if (linkage_->gauges == nullptr) fail("Linkage has no gauge list");
    imports->panels.table = &services;

    Dl_info info{};
    if (::dladdr(linkage_, &info) != 0) base_ = info.dli_fbase;

    std::filesystem::path catalogue = file;
    catalogue.replace_extension(".bitmaps");
    bitmaps_ = BitmapCatalog::read(catalogue);
}

LoadedModule::~LoadedModule() {
    if (handle_ != nullptr) ::dlclose(handle_);
}

GaugeDefinition* LoadedModule::find_gauge(std::string_view name) const {
    GaugeDefinition* loose = nullptr;
    for (GaugeDefinition* const* g = linkage_->gauges; *g != nullptr; ++g) {
        const char* own = (*g)->name ? (*g)->name : "";
        if (name == own) return *g;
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

bool LoadedModule::owns(const void* address) const {
    Dl_info info{};
    return base_ != nullptr && ::dladdr(address, &info) != 0 && info.dli_fbase == base_;
}

char* LoadedModule::text_buffer(StringElement* element, std::int32_t& size) {
    // Room for what the element declares and for a generous format beyond it.
    auto& buffer = text_buffers_[element];
    if (buffer.empty()) buffer.assign(static_cast<std::size_t>(std::max(element->char_count, 0)) + 64, '\0');
    size = static_cast<std::int32_t>(buffer.size());
    return buffer.data();
}

}  // namespace panelhost
