// The win32 build's DLLs as the simulator's loader sees them, read with
// MinGW's objdump: each .gau a PE32 DLL exporting only its two data records,
// importing only Windows system libraries (and FSSound.dll by ordinal for the
// radio stack), carrying every bitmap its .bitmaps lines name; FSSound.dll
// exporting ordinals 1, 7 and 14 without names; and the dist folder holding
// what a user copies, laid out as the simulator's folders, its DLLs without
// their debug data. Without a win32 build the tests fail, saying what to build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/win32/win32_build.h"

namespace {

namespace fs = std::filesystem;

using win32_build::run;
const fs::path win32_build_folder = win32_build::folder;
const fs::path win32_bin = win32_build::bin;
// Empty when no MinGW objdump was found, which skip_reason turns into a skip before any test runs
// it.
const std::string objdump = PANEL_MINGW_OBJDUMP;

// The lambda takes an unsigned char because tolower is undefined for a negative char.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The start is an absolute address with the image base already in it, unlike the export addresses,
// which are relative to that base.
struct Section {
    std::uint32_t start;
    std::uint32_t size;
    bool code;
};

// What objdump -p (and -h, for the sections) says of one image.
struct PeImage {
    std::string dump;
    bool pe32 = false;
    bool dll = false;
    std::uint32_t image_base = 0;
    std::vector<std::string> export_names;
    std::map<int, std::uint32_t> export_rvas;               // ordinal -> address
    std::map<std::string, std::set<std::string>> imports;   // lower-case DLL -> names, "#N" by ordinal
    std::map<int, std::uint32_t> bitmap_sizes;              // BITMAP resource id -> data size
    std::vector<Section> sections;

    // Adds the base, then looks for a code section whose half-open range holds the address. With
    // base 0x10000000, address 0x5000 becomes 0x10005000, which is inside a code section at
    // 0x10001000 of size 0x6000.
    bool exports_code(std::uint32_t rva) const {
        const std::uint32_t address = image_base + rva;
        return std::any_of(sections.begin(), sections.end(), [&](const Section& s) {
            return s.code && address >= s.start && address < s.start + s.size;
        });
    }
};

PeImage read_pe(const fs::path& file) {
    PeImage image;
    image.dump = run(objdump + " -p '" + file.string() + "'");
    std::istringstream lines(image.dump);
    const std::regex import_entry(R"(^\t([0-9a-f]+)\t +(\d+)  (\S+)$)");
    const std::regex export_entry(R"(^\s+\[\s*\d+\] \+base\[\s*(\d+)\] ([0-9a-f]+) Export RVA)");
    const std::regex name_entry(R"(^\s+\[\s*\d+\] (\S+))");
    const std::regex resource_entry(R"(^[0-9a-f]+( +)Entry: ID: 0x([0-9a-f]+))");
    const std::regex resource_leaf(R"(^[0-9a-f]+ +Leaf: Addr: 0x[0-9a-f]+, Size: 0x([0-9a-f]+))");
    enum class Block { none, imports, export_addresses, export_names, resources } block = Block::none;
    std::string dll;
    int resource_type = 0, resource_id = 0;
    std::smatch m;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("Magic") == 0 && line.find("(PE32)") != std::string::npos) image.pe32 = true;
        if (line == "\tDLL") image.dll = true;
        if (line.find("ImageBase") == 0)
            image.image_base = std::stoul(line.substr(line.find_last_of(" \t") + 1), nullptr, 16);
        if (line.find("\tDLL Name: ") == 0) {
            dll = lower(line.substr(11));
            image.imports[dll];
            block = Block::imports;
        } else if (line.find("Export Address Table -- Ordinal Base") == 0) {
            block = Block::export_addresses;
        } else if (line == "[Ordinal/Name Pointer] Table") {
            block = Block::export_names;
        } else if (line.find("The .rsrc Resource Directory section") == 0) {
            block = Block::resources;
        } else if ((line.empty() && block != Block::imports) ||
                   (!line.empty() && !std::isspace(line[0]) && !std::isxdigit(line[0]))) {
            block = Block::none;
        } else if (block == Block::imports && std::regex_search(line, m, import_entry)) {
            image.imports[dll].insert(m[3] == "<none>" ? "#" + m[2].str() : m[3].str());
        } else if (block == Block::export_addresses && std::regex_search(line, m, export_entry)) {
            image.export_rvas[std::stoi(m[1])] = std::stoul(m[2], nullptr, 16);
        } else if (block == Block::export_names && std::regex_search(line, m, name_entry)) {
            image.export_names.push_back(m[1]);
        } else if (block == Block::resources && std::regex_search(line, m, resource_entry)) {
            // Depth by indent: 3 the type, 5 the id, 7 the language.
            const int id = std::stoi(m[2], nullptr, 16);
            if (m[1].length() == 3) resource_type = id;
            if (m[1].length() == 5) resource_id = id;
        } else if (block == Block::resources && std::regex_search(line, m, resource_leaf)) {
            if (resource_type == 2) image.bitmap_sizes[resource_id] = std::stoul(m[1], nullptr, 16);
        }
    }
    std::istringstream headers(run(objdump + " -h '" + file.string() + "'"));
    const std::regex section_line(R"(^\s+\d+ (\S+)\s+([0-9a-f]+)\s+([0-9a-f]+)\s)");
    for (std::string line; std::getline(headers, line);) {
        if (std::regex_search(line, m, section_line)) {
            image.sections.push_back({static_cast<std::uint32_t>(std::stoul(m[3], nullptr, 16)),
                                      static_cast<std::uint32_t>(std::stoul(m[2], nullptr, 16)), false});
        } else if (!image.sections.empty() && line.find("CODE") != std::string::npos) {
            image.sections.back().code = true;
        }
    }
    return image;
}

// id -> (width, height) from a module's joined .bitmaps lines.
std::map<int, std::pair<int, int>> read_bitmap_lines(const fs::path& file) {
    std::map<int, std::pair<int, int>> sizes;
    std::ifstream in(file);
    const std::regex line_form(R"(^\s*(\d+)\s+(\d+)\s*x\s*(\d+))");
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
        if (std::regex_search(line, m, line_form))
            sizes.emplace(std::stoi(m[1]), std::pair{std::stoi(m[2]), std::stoi(m[3])});
    }
    return sizes;
}

// A 24-bit bitmap resource: the info header and rows padded to four bytes.
std::uint32_t dib24_size(int width, int height) { return 40 + ((width * 3 + 3) & ~3) * height; }

bool system_dll(const std::string& dll) {
    static const std::set<std::string> system = {"kernel32.dll", "user32.dll", "winmm.dll", "msacm32.dll",
                                                 "msvcrt.dll"};
    return system.count(dll) != 0 || dll.rfind("api-ms-win-", 0) == 0;
}

// What the machine lacks to check the PE32 files, or nothing. These files
// are what a pilot installs, so without them the checks fail rather than pass.
std::string missing() {
    if (!fs::is_directory(win32_bin)) {
        return "no win32 build in " + win32_build_folder.string() +
               ": cmake --preset win32 && cmake --build --preset win32, as ./panel.sh test does";
    }
    if (objdump.empty()) {
        return "no i686-w64-mingw32-objdump: apt-get install binutils-mingw-w64-i686, then configure build/ again";
    }
    return "";
}

#define REQUIRE_WIN32_BUILD()                                \
    if (const std::string lack = missing(); !lack.empty()) { \
        FAIL() << lack;                                      \
    }

struct ModuleCase {
    const char* name;
    bool links_fssound;
    std::vector<std::pair<const char*, const char*>> calls;   // (DLL, function) it must import
};

// clang-format off
const ModuleCase modules[] = {
    {"taliq", false,
     {{"winmm.dll", "PlaySoundA"}, {"winmm.dll", "mmioOpenA"}, {"winmm.dll", "mmioDescend"},
      {"msacm32.dll", "acmMetrics"}, {"user32.dll", "MessageBoxA"}, {"user32.dll", "GetActiveWindow"},
      {"kernel32.dll", "GlobalAlloc"}, {"kernel32.dll", "LoadLibraryA"}, {"kernel32.dll", "GetProcAddress"}}},
    {"brel_radiostack", true, {}},
    {"taliq.Stallwarning", false, {}},
    {"taliq.OAT", false, {}},
    {"taliq.fueltotalizer_FS2K2", false, {{"winmm.dll", "PlaySoundA"}, {"kernel32.dll", "MoveFileExA"}}},
    {"taliq.wiper", false, {{"winmm.dll", "PlaySoundA"}}},
    {"ZOLT_MX4_STBY_AI", false, {}},
};
// clang-format on

void PrintTo(const ModuleCase& module, std::ostream* out) { *out << module.name; }

class GaugeModuleImage : public ::testing::TestWithParam<ModuleCase> {
protected:
    void SetUp() override {
        REQUIRE_WIN32_BUILD();
        file = win32_bin / (std::string(GetParam().name) + ".gau");
        ASSERT_TRUE(fs::exists(file)) << file << " is missing from the win32 build";
        image = read_pe(file);
    }
    fs::path file;
    PeImage image;
};

TEST_P(GaugeModuleImage, IsAPe32DllExportingOnlyItsTwoDataRecords) {
    EXPECT_TRUE(image.pe32) << image.dump;
    EXPECT_TRUE(image.dll) << image.dump;
    // Compares in the order of the name table, which a PE file keeps sorted by name.
    EXPECT_EQ(image.export_names, (std::vector<std::string>{"ImportTable", "Linkage"})) << image.dump;
    // An export by ordinal alone would not show among the names, so the addresses are counted as
    // well.
    EXPECT_EQ(image.export_rvas.size(), 2u) << image.dump;
    for (const auto& [ordinal, rva] : image.export_rvas) {
        EXPECT_FALSE(image.exports_code(rva)) << "export ordinal " << ordinal << " is in a code section";
    }
}

TEST_P(GaugeModuleImage, ImportsOnlyWindowsLibrariesAndFSSoundByOrdinal) {
    ASSERT_FALSE(image.imports.empty()) << image.dump;
    for (const auto& [dll, names] : image.imports) {
        if (dll == "fssound.dll" && GetParam().links_fssound) {
            EXPECT_EQ(names, (std::set<std::string>{"#1", "#7", "#14"}))
                << "FSSound.dll is linked by ordinals 1, 7, 14";
        } else {
            EXPECT_TRUE(system_dll(dll)) << GetParam().name << " imports " << dll;
        }
    }
    EXPECT_EQ(image.imports.count("fssound.dll") != 0, GetParam().links_fssound);
    for (const auto& [dll, function] : GetParam().calls) {
        EXPECT_EQ(image.imports[dll].count(function), 1u)
            << GetParam().name << " does not import " << function << " from " << dll;
    }
}

TEST_P(GaugeModuleImage, CarriesEveryBitmapOfItsLinesAt24BitsAndItsSize) {
    const auto lines = read_bitmap_lines(win32_bin / (std::string(GetParam().name) + ".bitmaps"));
    ASSERT_FALSE(lines.empty()) << "no .bitmaps lines beside " << file;
    // Stands after the check of the lines, so a missing .bitmaps file fails even where the module
    // has no art.
    if (image.bitmap_sizes.empty()) {
        const std::string reason = std::string("SKIPPED: ") + GetParam().name +
                                   ".gau was built without bitmaps (the win32 configure found no native art)";
        GTEST_SKIP() << reason;
    }
    std::set<int> carried, listed;
    for (const auto& [id, size] : image.bitmap_sizes) carried.insert(id);
    for (const auto& [id, size] : lines) listed.insert(id);
    // Equality works both ways: a listed bitmap that is missing and a carried one that is not
    // listed both fail.
    EXPECT_EQ(carried, listed);
    for (const auto& [id, size] : lines) {
        // Already reported by the comparison above; going on would only add a second failure for a
        // size of 0.
        if (!image.bitmap_sizes.count(id)) continue;
        // A 59x29 picture has rows of 177 bytes padded to 180, so its resource is 40 + 180 * 29 =
        // 5260 bytes.
        EXPECT_EQ(image.bitmap_sizes[id], dib24_size(size.first, size.second))
            << "bitmap " << id << " is not a 24-bit " << size.first << "x" << size.second << " picture";
    }
}

INSTANTIATE_TEST_SUITE_P(Win32, GaugeModuleImage, ::testing::ValuesIn(modules), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
});

TEST(FSSoundImage, IsAPe32DllExportingOrdinals1_7_14WithoutNames) {
    REQUIRE_WIN32_BUILD();
    const fs::path file = win32_bin / "FSSound.dll";
    ASSERT_TRUE(fs::exists(file)) << file << " is missing from the win32 build";
    PeImage image = read_pe(file);
    EXPECT_TRUE(image.pe32 && image.dll) << image.dump;
    EXPECT_TRUE(image.export_names.empty()) << image.dump;
    std::set<int> ordinals;
    for (const auto& [ordinal, rva] : image.export_rvas) {
        if (rva != 0) ordinals.insert(ordinal);
    }
    EXPECT_EQ(ordinals, (std::set<int>{1, 7, 14})) << image.dump;
    for (const auto& [dll, names] : image.imports) EXPECT_TRUE(system_dll(dll)) << "FSSound.dll imports " << dll;
    EXPECT_EQ(image.imports["winmm.dll"].count("PlaySoundA"), 1u) << "FSSound.dll plays through PlaySoundA";
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string file_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One level deep, subfolders' names included; a missing folder gives an empty set.
std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    if (fs::is_directory(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    }
    return names;
}

// Drops every CR, not just those before an LF, so stray ones have to be counted separately.
std::string without_cr(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

class DistFolder : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WIN32_BUILD();
        ASSERT_TRUE(fs::is_directory(dist)) << "no " << dist << ": cmake --build build-win32 --target dist";
    }
    // Every DLL of the package, by its place in the simulator's folder.
    std::vector<fs::path> dlls() const {
        std::vector<fs::path> places = {"FSSound.dll"};
        for (const auto& module : modules) places.push_back(fs::path("Gauges") / (std::string(module.name) + ".gau"));
        return places;
    }
    const fs::path dist = win32_build_folder / "dist";
    const fs::path symbols = win32_build_folder / "dist-symbols";
    const fs::path aircraft = fs::path(PANEL_SOURCE_DIR) / "aircraft";
};

TEST_F(DistFolder, IsLaidOutAsTheSimulatorsFoldersWithWindowsLineEnds) {
    std::set<std::string> top = {"FSSound.dll", "Gauges", "Sound", "panel", "INSTALL.txt"};
    std::vector<std::pair<fs::path, fs::path>> texts = {
        {"panel/panel.cfg", aircraft / "panel.cfg"}, {"INSTALL.txt", fs::path(PANEL_SOURCE_DIR) / "dist/INSTALL.txt"}};
    for (const auto& name : names_in(aircraft)) {
        if (fs::path(name).extension() == ".dat") {
            top.insert(name);
            texts.push_back({name, aircraft / name});
        }
    }
    EXPECT_EQ(names_in(dist), top);
    std::set<std::string> gauges;
    for (const auto& module : modules) gauges.insert(std::string(module.name) + ".gau");
    EXPECT_EQ(names_in(dist / "Gauges"), gauges);
    EXPECT_EQ(names_in(dist / "panel"), std::set<std::string>{"panel.cfg"});
    EXPECT_EQ(names_in(dist / "Sound"), names_in(aircraft / "Sound"));
    for (const auto& name : names_in(aircraft / "Sound")) {
        EXPECT_EQ(file_bytes(dist / "Sound" / name), file_bytes(aircraft / "Sound" / name)) << name;
    }
    for (const auto& [place, source] : texts) {
        const std::string text = file_bytes(dist / place);
        const std::string original = file_bytes(source);
        EXPECT_EQ(without_cr(text), without_cr(original)) << place;
        std::size_t crlf = 0;
        for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++crlf;
        EXPECT_EQ(crlf, static_cast<std::size_t>(std::count(original.begin(), original.end(), '\n')))
            << place << ": every line ends in CR LF";
        EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r')), crlf) << place;
    }
}

TEST_F(DistFolder, InstallTxtNamesEveryFileItPutsSomewhere) {
    const std::string install = file_bytes(dist / "INSTALL.txt");
    for (const auto& entry : fs::recursive_directory_iterator(dist)) {
        if (!entry.is_regular_file() || entry.path().filename() == "INSTALL.txt") continue;
        EXPECT_NE(install.find(entry.path().filename().string()), std::string::npos)
            << fs::relative(entry.path(), dist) << " is not in INSTALL.txt";
    }
    for (const char* words :
         {"Gauges\\", "Sound\\", "panel\\panel.cfg", "FSSound.dll", "Taking the panel out", "backup"}) {
        EXPECT_NE(install.find(words), std::string::npos) << words;
    }
}

TEST_F(DistFolder, DllsComeWithoutDebugDataAndNameTheirSymbolsKeptApart) {
    const std::regex debug_section(R"(^\s+\d+ \.debug_)");
    auto has_debug_sections = [&](const fs::path& file) {
        std::istringstream headers(run(objdump + " -h '" + file.string() + "'"));
        for (std::string line; std::getline(headers, line);) {
            if (std::regex_search(line, debug_section)) return true;
        }
        return false;
    };
    for (const fs::path& place : dlls()) {
        SCOPED_TRACE(place.string());
        // The build's bin folder is flat while the package has subfolders: Gauges/taliq.gau is
        // compared with bin/taliq.gau, and its symbols are dist-symbols/Gauges/taliq.gau.debug.
        const fs::path shipped = dist / place, built = win32_bin / place.filename();
        const fs::path kept = symbols / (place.string() + ".debug");
        ASSERT_TRUE(fs::exists(shipped));
        // Without this, a build made with no debug data would let the next check pass while
        // proving nothing about stripping.
        EXPECT_TRUE(has_debug_sections(built)) << "the build's own DLL has its debug data";
        EXPECT_FALSE(has_debug_sections(shipped));
        EXPECT_LT(fs::file_size(shipped), fs::file_size(built));
        ASSERT_TRUE(fs::exists(kept));
        EXPECT_TRUE(has_debug_sections(kept));
        // The link section holds the symbol file's name without a folder, so only that name is
        // searched for in the DLL's bytes.
        EXPECT_NE(file_bytes(shipped).find(kept.filename().string()), std::string::npos)
            << "the DLL names its symbol file (.gnu_debuglink)";
        // What the simulator's loader reads is untouched.
        const PeImage before = read_pe(built), after = read_pe(shipped);
        EXPECT_TRUE(after.pe32 && after.dll);
        EXPECT_EQ(after.export_names, before.export_names);
        // Both the ordinals and their addresses must match, so stripping may not move an exported
        // record.
        EXPECT_EQ(after.export_rvas, before.export_rvas);
        EXPECT_EQ(after.imports, before.imports);
        EXPECT_EQ(after.bitmap_sizes, before.bitmap_sizes);
    }
}

}   // namespace
