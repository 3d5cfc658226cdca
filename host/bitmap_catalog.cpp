#include "host/bitmap_catalog.h"

#include <fstream>
#include <sstream>

#include "host/host_error.h"

namespace panelhost {

BitmapCatalog BitmapCatalog::read(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        BitmapCatalog catalog;
        catalog.file_ = file;
        return catalog;
    }
    return read(in, file);
}

BitmapCatalog BitmapCatalog::read(std::istream& in, const std::filesystem::path& file) {
    BitmapCatalog catalog;
    catalog.file_ = file;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Line numbers count blank and comment lines too, so an error names the line an editor
        // shows.
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream fields(line);
        std::int32_t id = 0;
        std::string size;
        char x = 0;
        Size pixels{};
        std::istringstream size_fields;
        if (fields >> id >> size) {
            size_fields.str(size);
            size_fields >> pixels.width >> x >> pixels.height;
        }
        if (!fields || x != 'x' || size_fields.fail() || pixels.width <= 0 || pixels.height <= 0) {
            throw HostError(file.string() + ":" + std::to_string(number) +
                            ": cannot read this bitmap line (expected: id WIDTHxHEIGHT what it shows)");
        }
        std::string description;
        std::getline(fields >> std::ws, description);
        // A later line with the same id replaces the earlier one.
        catalog.bitmaps_[id] = {pixels, description};
    }
    return catalog;
}

const BitmapInfo* BitmapCatalog::find(std::int32_t id) const {
    auto it = bitmaps_.find(id);
    // The pointer refers into the map and lasts no longer than the catalogue.
    return it == bitmaps_.end() ? nullptr : &it->second;
}

}   // namespace panelhost
