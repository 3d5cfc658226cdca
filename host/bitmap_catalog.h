// The bitmaps a module draws, by id: their sizes and what they show. Read
// from <module>.bitmaps beside the .gau, one line per bitmap:
//     4096  150x150  lamp body with the lamp dark
#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <map>
#include <optional>
#include <string>

#include "frame/gauge.h"

namespace panelhost {

struct BitmapInfo {
    Size size;
    std::string description;
};

class BitmapCatalog {
public:
    BitmapCatalog() = default;
    // A missing file gives an empty catalogue; a line that cannot be read
    // throws HostError with file and line.
    static BitmapCatalog read(const std::filesystem::path& file);
    // The same over text from elsewhere (the fuzz target's memory), named `file` in errors.
    static BitmapCatalog read(std::istream& in, const std::filesystem::path& file);

    const BitmapInfo* find(std::int32_t id) const;
    const std::filesystem::path& file() const { return file_; }
    bool empty() const { return bitmaps_.empty(); }

private:
    std::filesystem::path file_;
    std::map<std::int32_t, BitmapInfo> bitmaps_;
};

}   // namespace panelhost
