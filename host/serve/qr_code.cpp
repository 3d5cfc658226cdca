#include "host/serve/qr_code.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

namespace panelhost::serve {

namespace {

constexpr int max_version = 10;
constexpr int quiet_zone = 4;
constexpr int mask_count = 8;
constexpr unsigned level_m_bits = 0;   // the format's two level bits: L 01, M 00, Q 11, H 10
constexpr unsigned format_generator = 0x537;
constexpr unsigned format_xor = 0x5412;
constexpr unsigned version_generator = 0x1F25;
constexpr unsigned field_polynomial = 0x11D;   // GF(256) of the Reed-Solomon codes
constexpr std::uint8_t pad_bytes[2] = {0xEC, 0x11};

// Level M's blocks: error correction codewords per block, then the blocks
// of the first group with their data codewords, then the second group's.
struct Blocks {
    int ec_per_block;
    int count1, data1;
    int count2, data2;
    int data_total() const { return count1 * data1 + count2 * data2; }
};
constexpr std::array<Blocks, max_version + 1> level_m = {{
    {},
    {.ec_per_block = 10, .count1 = 1, .data1 = 16, .count2 = 0, .data2 = 0},
    {.ec_per_block = 16, .count1 = 1, .data1 = 28, .count2 = 0, .data2 = 0},
    {.ec_per_block = 26, .count1 = 1, .data1 = 44, .count2 = 0, .data2 = 0},
    {.ec_per_block = 18, .count1 = 2, .data1 = 32, .count2 = 0, .data2 = 0},
    {.ec_per_block = 24, .count1 = 2, .data1 = 43, .count2 = 0, .data2 = 0},
    {.ec_per_block = 16, .count1 = 4, .data1 = 27, .count2 = 0, .data2 = 0},
    {.ec_per_block = 18, .count1 = 4, .data1 = 31, .count2 = 0, .data2 = 0},
    {.ec_per_block = 22, .count1 = 2, .data1 = 38, .count2 = 2, .data2 = 39},
    {.ec_per_block = 22, .count1 = 3, .data1 = 36, .count2 = 2, .data2 = 37},
    {.ec_per_block = 26, .count1 = 4, .data1 = 43, .count2 = 1, .data2 = 44},
}};

// The alignment patterns' centres on each axis (none in version 1).
constexpr std::array<std::array<int, 3>, max_version + 1> alignment_centres = {{
    {},
    {},
    {6, 18},
    {6, 22},
    {6, 26},
    {6, 30},
    {6, 34},
    {6, 22, 38},
    {6, 24, 42},
    {6, 26, 46},
    {6, 28, 50},
}};

int character_count_bits(int version) { return version <= 9 ? 8 : 16; }

std::uint8_t field_multiply(std::uint8_t a, std::uint8_t b) {
    unsigned product = 0;
    for (int bit = 7; bit >= 0; --bit) {
        product = (product << 1) ^ ((product >> 7) * field_polynomial);
        if ((b >> bit) & 1) product ^= a;
    }
    return static_cast<std::uint8_t>(product);
}

// The generator polynomial (x - 1)(x - 2)...(x - 2^(degree-1)), highest
// coefficient left out.
std::vector<std::uint8_t> generator_polynomial(int degree) {
    std::vector<std::uint8_t> result(static_cast<std::size_t>(degree), 0);
    result.back() = 1;
    std::uint8_t root = 1;
    for (int i = 0; i < degree; ++i) {
        for (std::size_t j = 0; j < result.size(); ++j) {
            result[j] = field_multiply(result[j], root);
            if (j + 1 < result.size()) result[j] ^= result[j + 1];
        }
        root = field_multiply(root, 2);
    }
    return result;
}

std::vector<std::uint8_t> error_correction(const std::vector<std::uint8_t>& data,
                                           const std::vector<std::uint8_t>& generator) {
    std::vector<std::uint8_t> remainder(generator.size(), 0);
    for (std::uint8_t byte : data) {
        const std::uint8_t factor = byte ^ remainder.front();
        remainder.erase(remainder.begin());
        remainder.push_back(0);
        for (std::size_t i = 0; i < generator.size(); ++i) remainder[i] ^= field_multiply(generator[i], factor);
    }
    return remainder;
}

// The data codewords of `text` in byte mode, padded to the version's capacity.
std::vector<std::uint8_t> data_codewords(std::string_view text, int version) {
    const int capacity_bits = level_m[static_cast<std::size_t>(version)].data_total() * 8;
    std::vector<bool> bits;
    const auto put = [&bits](unsigned value, int count) {
        for (int i = count - 1; i >= 0; --i) bits.push_back(((value >> i) & 1) != 0);
    };
    put(0b0100, 4);   // byte mode
    put(static_cast<unsigned>(text.size()), character_count_bits(version));
    for (unsigned char c : text) put(c, 8);
    put(0, std::min(4, capacity_bits - static_cast<int>(bits.size())));   // the terminator
    while (bits.size() % 8 != 0) bits.push_back(false);
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < bits.size(); i += 8) {
        std::uint8_t b = 0;
        for (std::size_t j = 0; j < 8; ++j) b = static_cast<std::uint8_t>(b << 1 | (bits[i + j] ? 1 : 0));
        bytes.push_back(b);
    }
    for (std::size_t i = 0; bytes.size() * 8 < static_cast<std::size_t>(capacity_bits); ++i)
        bytes.push_back(pad_bytes[i % 2]);
    return bytes;
}

// The data split into blocks, each with its error correction, interleaved
// as the symbol carries them.
std::vector<std::uint8_t> interleaved_codewords(const std::vector<std::uint8_t>& data, int version) {
    const Blocks& b = level_m[static_cast<std::size_t>(version)];
    const auto generator = generator_polynomial(b.ec_per_block);
    std::vector<std::vector<std::uint8_t>> blocks, corrections;
    std::size_t at = 0;
    for (int i = 0; i < b.count1 + b.count2; ++i) {
        const std::size_t length = static_cast<std::size_t>(i < b.count1 ? b.data1 : b.data2);
        blocks.emplace_back(data.begin() + static_cast<std::ptrdiff_t>(at),
                            data.begin() + static_cast<std::ptrdiff_t>(at + length));
        corrections.push_back(error_correction(blocks.back(), generator));
        at += length;
    }
    std::vector<std::uint8_t> out;
    const std::size_t longest = static_cast<std::size_t>(std::max(b.data1, b.data2));
    for (std::size_t i = 0; i < longest; ++i) {
        for (const auto& block : blocks) {
            if (i < block.size()) out.push_back(block[i]);
        }
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(b.ec_per_block); ++i) {
        for (const auto& c : corrections) out.push_back(c[i]);
    }
    return out;
}

bool masked(int mask, int x, int y) {
    switch (mask) {
        case 0: return (x + y) % 2 == 0;
        case 1: return y % 2 == 0;
        case 2: return x % 3 == 0;
        case 3: return (x + y) % 3 == 0;
        case 4: return (x / 3 + y / 2) % 2 == 0;
        case 5: return x * y % 2 + x * y % 3 == 0;
        case 6: return (x * y % 2 + x * y % 3) % 2 == 0;
        default: return ((x + y) % 2 + x * y % 3) % 2 == 0;
    }
}

class Symbol {
public:
    explicit Symbol(int version)
        : version_(version),
          size_(17 + 4 * version),
          dark_(static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_), false),
          function_(static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_), false) {
        draw_function_patterns();
    }

    int size() const { return size_; }
    bool dark(int x, int y) const { return dark_[index(x, y)]; }
    const std::vector<bool>& modules() const { return dark_; }

    // The codewords in the two-column zigzag from the bottom right corner;
    // modules left over (the remainder bits) stay light.
    void place(const std::vector<std::uint8_t>& codewords) {
        std::size_t bit = 0;
        for (int right = size_ - 1; right >= 1; right -= 2) {
            if (right == 6) right = 5;   // the vertical timing pattern
            const bool upward = ((right + 1) & 2) == 0;
            for (int step = 0; step < size_; ++step) {
                const int y = upward ? size_ - 1 - step : step;
                for (int x = right; x > right - 2; --x) {
                    if (function_[index(x, y)] || bit >= codewords.size() * 8) continue;
                    dark_[index(x, y)] = ((codewords[bit / 8] >> (7 - bit % 8)) & 1) != 0;
                    ++bit;
                }
            }
        }
    }

    void apply_mask(int mask) {
        for (int y = 0; y < size_; ++y) {
            for (int x = 0; x < size_; ++x) {
                if (!function_[index(x, y)] && masked(mask, x, y)) dark_[index(x, y)] = !dark_[index(x, y)];
            }
        }
    }

    void draw_format(int mask) {
        const unsigned data = level_m_bits << 3 | static_cast<unsigned>(mask);
        unsigned remainder = data;
        for (int i = 0; i < 10; ++i) remainder = (remainder << 1) ^ ((remainder >> 9) * format_generator);
        const unsigned bits = ((data << 10) | remainder) ^ format_xor;
        const auto bit = [bits](int i) { return ((bits >> i) & 1) != 0; };
        // Beside the top left finder...
        for (int i = 0; i <= 5; ++i) set_function(8, i, bit(i));
        set_function(8, 7, bit(6));
        set_function(8, 8, bit(7));
        set_function(7, 8, bit(8));
        for (int i = 9; i < 15; ++i) set_function(14 - i, 8, bit(i));
        // ...and again beside the other two.
        for (int i = 0; i < 8; ++i) set_function(size_ - 1 - i, 8, bit(i));
        for (int i = 8; i < 15; ++i) set_function(8, size_ - 15 + i, bit(i));
        set_function(8, size_ - 8, true);   // the dark module
    }

    // The standard's penalty: long runs, 2 × 2 blocks, finder-like rows and
    // an uneven share of dark modules.
    long penalty() const {
        long score = 0;
        for (int pass = 0; pass < 2; ++pass) {
            for (int a = 0; a < size_; ++a) {
                int run = 0;
                bool colour = false;
                for (int b = 0; b < size_; ++b) {
                    const bool d = pass == 0 ? dark(b, a) : dark(a, b);
                    if (b > 0 && d == colour) {
                        ++run;
                    } else {
                        if (run >= 5) score += 3 + (run - 5);
                        colour = d;
                        run = 1;
                    }
                }
                if (run >= 5) score += 3 + (run - 5);
                // 1:1:3:1:1 with four light modules on one side; outside the symbol is light.
                static constexpr bool finder[7] = {true, false, true, true, true, false, true};
                for (int b = -4; b < size_; ++b) {
                    const auto at = [&](int k) {
                        if (k < 0 || k >= size_) return false;
                        return pass == 0 ? dark(k, a) : dark(a, k);
                    };
                    bool like = true;
                    for (int k = 0; k < 7 && like; ++k) like = at(b + k) == finder[k];
                    if (!like) continue;
                    bool light_before = true, light_after = true;
                    for (int k = 1; k <= 4; ++k) {
                        light_before = light_before && !at(b - k);
                        light_after = light_after && !at(b + 6 + k);
                    }
                    score += 40L * (int{light_before} + int{light_after});
                }
            }
        }
        for (int y = 0; y + 1 < size_; ++y) {
            for (int x = 0; x + 1 < size_; ++x) {
                const bool d = dark(x, y);
                if (d == dark(x + 1, y) && d == dark(x, y + 1) && d == dark(x + 1, y + 1)) score += 3;
            }
        }
        const long total = static_cast<long>(size_) * size_;
        const long darks = std::count(dark_.begin(), dark_.end(), true);
        score += 10 * (std::labs(darks * 100 / total - 50) / 5);
        return score;
    }

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(size_) + static_cast<std::size_t>(x);
    }

    void set_function(int x, int y, bool dark) {
        dark_[index(x, y)] = dark;
        function_[index(x, y)] = true;
    }

    void draw_function_patterns() {
        for (int i = 0; i < size_; ++i) {
            set_function(6, i, i % 2 == 0);
            set_function(i, 6, i % 2 == 0);
        }
        // The finders, each with its light separator.
        for (const auto& [cx, cy] : {std::pair{3, 3}, std::pair{size_ - 4, 3}, std::pair{3, size_ - 4}}) {
            for (int dy = -4; dy <= 4; ++dy) {
                for (int dx = -4; dx <= 4; ++dx) {
                    const int x = cx + dx, y = cy + dy;
                    if (x < 0 || y < 0 || x >= size_ || y >= size_) continue;
                    const int ring = std::max(std::abs(dx), std::abs(dy));
                    set_function(x, y, ring != 2 && ring != 4);
                }
            }
        }
        const auto& centres = alignment_centres[static_cast<std::size_t>(version_)];
        const int count = version_ == 1 ? 0 : (version_ < 7 ? 2 : 3);
        for (int i = 0; i < count; ++i) {
            for (int j = 0; j < count; ++j) {
                const bool on_finder = (i == 0 && j == 0) || (i == 0 && j == count - 1) || (i == count - 1 && j == 0);
                if (on_finder) continue;
                for (int dy = -2; dy <= 2; ++dy) {
                    for (int dx = -2; dx <= 2; ++dx) {
                        set_function(centres[static_cast<std::size_t>(i)] + dx,
                                     centres[static_cast<std::size_t>(j)] + dy,
                                     std::max(std::abs(dx), std::abs(dy)) != 1);
                    }
                }
            }
        }
        draw_format(0);   // reserves its modules; drawn for real once the mask is chosen
        if (version_ >= 7) {
            unsigned remainder = static_cast<unsigned>(version_);
            for (int i = 0; i < 12; ++i) remainder = (remainder << 1) ^ ((remainder >> 11) * version_generator);
            const unsigned bits = static_cast<unsigned>(version_) << 12 | remainder;
            for (int i = 0; i < 18; ++i) {
                const bool d = ((bits >> i) & 1) != 0;
                const int a = size_ - 11 + i % 3, b = i / 3;
                set_function(a, b, d);
                set_function(b, a, d);
            }
        }
    }

    int version_, size_;
    std::vector<bool> dark_, function_;
};

}   // namespace

QrCode::QrCode(int version, int mask, std::vector<bool> modules)
    : version_(version), size_(17 + 4 * version), mask_(mask), modules_(std::move(modules)) {}

std::optional<QrCode> QrCode::encode(std::string_view text) {
    int version = 1;
    // The mode (4 bits) and the count before the bytes.
    while (version <= max_version && 4 + character_count_bits(version) + 8 * static_cast<int>(text.size()) >
                                         level_m[static_cast<std::size_t>(version)].data_total() * 8) {
        ++version;
    }
    if (version > max_version) return std::nullopt;
    const auto codewords = interleaved_codewords(data_codewords(text, version), version);
    Symbol base(version);
    base.place(codewords);
    std::optional<Symbol> best;
    long best_penalty = 0;
    int best_mask = 0;
    for (int mask = 0; mask < mask_count; ++mask) {
        Symbol s = base;
        s.apply_mask(mask);
        s.draw_format(mask);
        const long p = s.penalty();
        if (!best || p < best_penalty) {
            best = s;
            best_penalty = p;
            best_mask = mask;
        }
    }
    return QrCode(version, best_mask, best->modules());
}

std::string QrCode::terminal_text(bool colour) const {
    const int side = size_ + 2 * quiet_zone;
    const auto dark_at = [&](int x, int y) {
        x -= quiet_zone;
        y -= quiet_zone;
        return x >= 0 && y >= 0 && x < size_ && y < size_ && dark(x, y);
    };
    std::string out;
    for (int y = 0; y < side; y += 2) {
        if (colour) out += "\x1b[30;47m";   // black on white
        for (int x = 0; x < side; ++x) {
            // The character's own colour draws dark modules in colour, light ones without.
            const bool has_bottom = y + 1 < side;   // the last line's lower half is past the code
            bool top = dark_at(x, y), bottom = has_bottom && dark_at(x, y + 1);
            if (!colour) {
                top = !top;
                bottom = has_bottom && !bottom;
            }
            out += top && bottom ? "\u2588" : top ? "\u2580" : bottom ? "\u2584" : " ";
        }
        if (colour) out += "\x1b[0m";
        out += '\n';
    }
    return out;
}

}   // namespace panelhost::serve
