// What every fuzz target shares: a private folder to run in (the readers
// open their files by bare name in the current folder) and a check that
// stops the run with the broken rule, so libFuzzer keeps the input.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

// Made once per process, named for it. libFuzzer ends some runs without
// running exit handlers, so each process first removes the folders of fuzz
// processes that are gone.
inline const std::filesystem::path& private_folder() {
    static const std::filesystem::path folder = [] {
        namespace fs = std::filesystem;
        const std::string prefix = "panel-fuzz-";
        std::error_code ignored;
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::temp_directory_path(), ignored)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) != 0) continue;
            const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ignored);
        }
        const fs::path mine = fs::temp_directory_path() / (prefix + std::to_string(::getpid()));
        fs::create_directories(mine);
        return mine;
    }();
    return folder;
}

// The private folder as the current one for one input. libFuzzer reads its
// corpus files by relative names between inputs, so the folder is left again.
class InPrivateFolder {
public:
    InPrivateFolder() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(private_folder());
    }
    ~InPrivateFolder() { std::filesystem::current_path(previous_); }
    InPrivateFolder(const InPrivateFolder&) = delete;
    InPrivateFolder& operator=(const InPrivateFolder&) = delete;

private:
    std::filesystem::path previous_;
};

inline void write_file(const char* name, const std::uint8_t* data, std::size_t size) {
    std::FILE* out = std::fopen(name, "wb");
    if (out == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, out) != size) std::abort();
    std::fclose(out);
}

inline std::string read_file(const char* name) {
    std::string text;
    std::FILE* in = std::fopen(name, "rb");
    if (in == nullptr) return text;
    char chunk[4096];
    while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, in)) text.append(chunk, n);
    std::fclose(in);
    return text;
}

[[noreturn]] inline void broken(const char* rule, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: broken: %s\n", file, line, rule);
    std::abort();
}

}  // namespace fuzz

#define FUZZ_CHECK(condition) \
    do { \
        if (!(condition)) ::fuzz::broken(#condition, __FILE__, __LINE__); \
    } while (0)
