// A fresh temporary folder of a test's own, removed with everything in it
// when the folder goes (kept instead where the test asks, to be looked at).
// Made by name with a random part, so that tests run at once never share one;
// the same on Linux and in the win32 tests under Wine.
#pragma once

#include <filesystem>
#include <random>
#include <utility>
#include <stdexcept>
#include <string>
#include <system_error>

namespace panel_testing {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "panel-test") {
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        std::random_device seed;
        std::mt19937_64 pick(seed());
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::filesystem::path candidate = base / (prefix + "-" + std::to_string(pick() % 1000000000));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) {
                path = std::move(candidate);
                return;
            }
        }
        throw std::runtime_error("no fresh folder " + prefix + "-<number> could be made in " + base.string() +
                                 ": is it writable and not full?");
    }
    ~TempFolder() {
        if (kept_) return;
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Leaves the folder and what is in it in place.
    void keep() { kept_ = true; }

    std::filesystem::path path;

private:
    bool kept_ = false;
};

}   // namespace panel_testing
