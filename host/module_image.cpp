#include "host/module_image.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "host/host_error.h"

namespace panelhost {

namespace {

// Reads little- or big-endian fields at file offsets; a read past the end
// gives 0 and marks the image as short.
class ImageReader {
public:
    explicit ImageReader(const std::filesystem::path& file) : in_(file, std::ios::binary) {
        in_.seekg(0, std::ios::end);
        size_ = in_ ? static_cast<std::uint64_t>(in_.tellg()) : 0;
    }
    std::uint64_t size() const { return size_; }
    bool short_read() const { return short_read_; }
    void set_big_endian(bool big) { big_endian_ = big; }

    std::uint64_t field(std::uint64_t offset, int bytes) {
        unsigned char raw[8] = {};
        if (offset > size_ || static_cast<std::uint64_t>(bytes) > size_ - offset) {
            short_read_ = true;
            return 0;
        }
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(offset));
        in_.read(reinterpret_cast<char*>(raw), bytes);
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            const int shift = 8 * (big_endian_ ? bytes - 1 - i : i);
            value |= static_cast<std::uint64_t>(raw[i]) << shift;
        }
        return value;
    }

private:
    std::ifstream in_;
    std::uint64_t size_ = 0;
    bool big_endian_ = false;
    bool short_read_ = false;
};

// offset + count × each, saturating: a header that names more than any file
// holds is simply not whole.
std::uint64_t end_of(std::uint64_t offset, std::uint64_t count, std::uint64_t each) {
    constexpr std::uint64_t most = ~std::uint64_t{0};
    if (each != 0 && count > (most - offset) / each) return most;
    return offset + count * each;
}

std::uint64_t elf_needs(ImageReader& image) {
    const bool wide = image.field(4, 1) == 2;   // ELFCLASS64
    image.set_big_endian(image.field(5, 1) == 2);
    const int word = wide ? 8 : 4;
    const std::uint64_t header_size = wide ? 64 : 52;
    const std::uint64_t program_offset = image.field(wide ? 0x20 : 0x1C, word);
    const std::uint64_t section_offset = image.field(wide ? 0x28 : 0x20, word);
    const std::uint64_t program_entry = image.field(wide ? 0x36 : 0x2A, 2);
    const std::uint64_t program_count = image.field(wide ? 0x38 : 0x2C, 2);
    const std::uint64_t section_entry = image.field(wide ? 0x3A : 0x2E, 2);
    const std::uint64_t section_count = image.field(wide ? 0x3C : 0x30, 2);
    std::uint64_t needs = std::max({header_size, end_of(program_offset, program_count, program_entry),
                                    end_of(section_offset, section_count, section_entry)});
    if (needs > image.size()) return needs;
    for (std::uint64_t i = 0; i < program_count; ++i) {
        const std::uint64_t at = program_offset + i * program_entry;
        const std::uint64_t offset = image.field(at + (wide ? 8 : 4), word);
        const std::uint64_t file_size = image.field(at + (wide ? 0x20 : 0x10), word);
        needs = std::max(needs, end_of(offset, 1, file_size));
    }
    constexpr std::uint64_t no_bits = 8;   // SHT_NOBITS: takes no room in the file
    for (std::uint64_t i = 0; i < section_count; ++i) {
        const std::uint64_t at = section_offset + i * section_entry;
        if (image.field(at + 4, 4) == no_bits) continue;
        const std::uint64_t offset = image.field(at + (wide ? 0x18 : 0x10), word);
        const std::uint64_t size = image.field(at + (wide ? 0x20 : 0x14), word);
        needs = std::max(needs, end_of(offset, 1, size));
    }
    return needs;
}

std::uint64_t pe_needs(ImageReader& image) {
    const std::uint64_t nt = image.field(0x3C, 4);
    if (end_of(nt, 1, 24) > image.size()) return end_of(nt, 1, 24);   // cut before its file header
    if (image.field(nt, 4) != 0x00004550) return 0;                   // "PE\0\0": else not a DLL
    const std::uint64_t coff = nt + 4;
    const std::uint64_t section_count = image.field(coff + 2, 2);
    const std::uint64_t symbol_table = image.field(coff + 8, 4);
    const std::uint64_t symbol_count = image.field(coff + 12, 4);
    const std::uint64_t optional_size = image.field(coff + 16, 2);
    const std::uint64_t optional = coff + 20;
    const std::uint64_t headers_size = image.field(optional + 60, 4);   // SizeOfHeaders, PE32 and PE32+
    const std::uint64_t sections = optional + optional_size;
    std::uint64_t needs = std::max(headers_size, end_of(sections, section_count, 40));
    if (needs > image.size()) return needs;
    for (std::uint64_t i = 0; i < section_count; ++i) {
        const std::uint64_t raw_size = image.field(sections + i * 40 + 16, 4);
        const std::uint64_t raw_offset = image.field(sections + i * 40 + 20, 4);
        if (raw_size > 0) needs = std::max(needs, end_of(raw_offset, 1, raw_size));
    }
    if (symbol_table != 0) {
        // The COFF symbols (18 bytes each), then the string table, which starts with its own size.
        const std::uint64_t strings = end_of(symbol_table, symbol_count, 18);
        needs = std::max(needs, end_of(strings, 1, 4));
        if (needs <= image.size()) needs = std::max(needs, end_of(strings, 1, image.field(strings, 4)));
    }
    return needs;
}

}   // namespace

std::uint64_t module_image_needs(const std::filesystem::path& file) {
    ImageReader image(file);
    const std::uint64_t magic = image.field(0, 4);
    if (image.short_read()) {
        // Too short to be any module.
        return 4;
    }
    if (magic == 0x464C457F) return elf_needs(image);         // "\x7F" "ELF"
    if ((magic & 0xFFFF) == 0x5A4D) return pe_needs(image);   // "MZ"
    return 0;
}

void check_module_image_whole(const std::filesystem::path& file, const std::string& shown_as) {
    const std::uint64_t needs = module_image_needs(file);
    std::error_code error;
    const std::uint64_t size = std::filesystem::file_size(file, error);
    if (error || needs <= size) return;
    throw HostError(shown_as + ": the module file is cut short (" + std::to_string(size) +
                    " bytes where its headers need " + std::to_string(needs) + "; build or copy it again)");
}

}   // namespace panelhost
