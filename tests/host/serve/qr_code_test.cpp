// The QR codes serve prints: each read back by an independent decoder
// (zbarimg), at the lengths where the version changes.
#include "host/serve/qr_code.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

namespace panelhost::serve {
namespace {

namespace fs = std::filesystem;

// The code as a grey-scale picture of 3 pixels a module, quiet zone included.
void write_pgm(const QrCode& code, const fs::path& file) {
    constexpr int pixels = 3, quiet = 4;
    const int side = (code.size() + 2 * quiet) * pixels;
    std::ofstream out(file, std::ios::binary);
    out << "P5 " << side << " " << side << " 255\n";
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int mx = x / pixels - quiet, my = y / pixels - quiet;
            const bool dark = mx >= 0 && my >= 0 && mx < code.size() && my < code.size() && code.dark(mx, my);
            out.put(dark ? '\0' : '\xff');
        }
    }
}

std::string read_back(const fs::path& picture) {
    const std::string command = "zbarimg --raw -q '" + picture.string() + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    std::string text;
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    ::pclose(pipe);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

bool have_zbarimg() { return std::system("command -v zbarimg >/dev/null 2>&1") == 0; }

std::string text_of_length(std::size_t length, unsigned seed) {
    static constexpr char characters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:/?=.-_&%";
    std::mt19937 random(seed);
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += characters[random() % (sizeof characters - 1)];
    return text;
}

TEST(QrCode, EachVersionsLastFittingTextIsReadBackWhole) {
    if (!have_zbarimg()) GTEST_SKIP() << "no zbarimg (Debian's zbar-tools; ./panel.sh test installs it)";
    // The longest text of each version at level M, and one byte more.
    struct Case {
        std::size_t length;
        int version;
    };
    const Case cases[] = {{1, 1},  {14, 1},  {15, 2},  {26, 2},  {42, 3},  {62, 4},  {63, 5},
                          {84, 5}, {106, 6}, {122, 7}, {123, 8}, {152, 8}, {180, 9}, {213, 10}};
    const fs::path folder = fs::temp_directory_path() / ("qr_code_test_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    for (const Case& c : cases) {
        const std::string text = text_of_length(c.length, static_cast<unsigned>(c.length));
        const auto code = QrCode::encode(text);
        ASSERT_TRUE(code) << c.length << " bytes";
        EXPECT_EQ(code->version(), c.version) << c.length << " bytes";
        EXPECT_EQ(code->size(), 17 + 4 * c.version);
        const fs::path picture = folder / ("code-" + std::to_string(c.length) + ".pgm");
        write_pgm(*code, picture);
        EXPECT_EQ(read_back(picture), text) << "version " << code->version() << ", mask " << code->mask();
    }
    // A pairing address as serve prints it.
    const std::string address = "http://192.168.178.23:8018/?pair=7k3m9q2x5w8r4t6v";
    const auto code = QrCode::encode(address);
    ASSERT_TRUE(code);
    write_pgm(*code, folder / "address.pgm");
    EXPECT_EQ(read_back(folder / "address.pgm"), address);
    fs::remove_all(folder);
}

TEST(QrCode, TooLongATextIsRefused) {
    EXPECT_TRUE(QrCode::encode(std::string(213, 'x')));
    EXPECT_FALSE(QrCode::encode(std::string(214, 'x')));
}

TEST(QrCode, TheTerminalTextHasTwoModulesALineAndTheQuietZoneAround) {
    const auto code = QrCode::encode("http://127.0.0.2:8018/?pair=0123456789abcdef");
    ASSERT_TRUE(code);
    const int side = code->size() + 8;
    for (const bool colour : {false, true}) {
        const std::string text = code->terminal_text(colour);
        std::vector<std::string> lines;
        for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
            lines.push_back(text.substr(at, end - at));
        }
        ASSERT_EQ(lines.size(), static_cast<std::size_t>((side + 1) / 2)) << "colour " << colour;
        for (const std::string& line : lines) {
            std::string bare = line;
            if (colour) {
                ASSERT_TRUE(bare.starts_with("\x1b[30;47m") && bare.ends_with("\x1b[0m")) << line;
                bare = bare.substr(8, bare.size() - 12);
            }
            // Each module column one character: a space or a three-byte block.
            int columns = 0;
            for (std::size_t i = 0; i < bare.size(); i += bare[i] == ' ' ? 1 : 3) ++columns;
            EXPECT_EQ(columns, side) << line;
        }
        // The top left finder's first two rows past the quiet zone: its dark
        // edge, then its top dark over its light ring.
        const std::string finder = colour ? "\x1b[30;47m    \u2588\u2580\u2580\u2580\u2580\u2580\u2588"
                                          : "\u2588\u2588\u2588\u2588 \u2584\u2584\u2584\u2584\u2584 ";
        EXPECT_TRUE(lines[2].starts_with(finder)) << lines[2];
    }
}

}   // namespace
}   // namespace panelhost::serve
