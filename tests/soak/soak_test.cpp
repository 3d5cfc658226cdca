// The monkey soak: the whole panel of aircraft/panel.cfg, with the aircraft
// model when it runs, under thousands of updates of random use: clicks and
// drags anywhere, token changes, failures, gauges killed and installed again,
// modules unloaded and placed again, platform calls that fail, and preset,
// state and sound files that go missing or come back damaged. After every
// update the panel must still keep its rules: only the module's own message
// boxes, only known key events, every shown value a number, the totalizer's
// drums digits, and every data file that the soak did not damage readable.
//
// PANEL_SOAK_UPDATES sets the length (the tests run a short soak, the `soak`
// target a long one); PANEL_SOAK_SEED the random seed (0: a fresh one),
// printed at the start so that a failing run can be repeated.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/host_error.h"
#include "host/panel.h"
#include "host/token_table.h"
#include "host/working_folder.h"
#include "tests/support/temp_folder.h"
#include "frame/sim_ids.h"

namespace {

namespace fs = std::filesystem;

std::uint64_t environment_number(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 0) : fallback;
}

// A fresh panel (and so fresh module loads and a fresh state-file read) this
// often, which also bounds what the recorder keeps.
constexpr std::uint64_t updates_per_session = 20000;
constexpr std::uint64_t file_check_interval = 8;

// Names saves once wrote through; a user's files of these names stay theirs.
constexpr const char* users_own_files[] = {"test.dat", "fueltotalizer.tmp"};

const char* const preset_files[] = {"comm1.dat", "comm2.dat", "nav1.dat", "nav2.dat", "twinadf1.dat", "twinadf2.dat"};
const char* const totalizer_file = "fueltotalizer.dat";
const char* const sound_files[] = {"Sound/1000Hz.wav", "Sound/360smtog.wav", "Sound/360tinytog.wav",
                                   "Sound/Click4.wav"};
const char* const platform_calls[] = {
    "PlaySoundA", "mmioOpenA", "acmMetrics",         "GlobalAlloc",  "DirectSoundCreate", "CreateSoundBuffer",
    "Lock",       "Unlock",    "SetVolume",          "SetPan",       "GetCaps",           "GetStatus",
    "Play",       "Stop",      "SetCurrentPosition", "FSSound_load", "FSSound_play"};

std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The keys a shipped preset file holds, each a line of its own.
std::set<std::string> preset_keys(const std::string& file_name) {
    if (file_name.starts_with("twinadf")) return {"11", "110", "10", "100", "20", "200", "30", "300", "40", "400"};
    std::set<std::string> keys = {"11000", "1000", "2000", "3000", "4000"};
    if (file_name.starts_with("comm")) keys.insert({"5000", "6000"});
    return keys;
}

// A preset file as the radio heads write it: whole "%d\n" lines, every
// record key present.
std::optional<std::string> preset_file_fault(const std::string& file_name, const std::string& text) {
    static const std::regex line_format("-?[0-9]{1,8}");
    if (text.empty()) return "the file is empty";
    if (text.back() != '\n') return "the last line has no line end";
    std::set<std::string> missing = preset_keys(file_name);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!std::regex_match(line, line_format)) return "\"" + line + "\" is not a whole number";
        missing.erase(line);
    }
    if (!missing.empty()) return "the record " + *missing.begin() + " is missing";
    return std::nullopt;
}

class MonkeySoak {
public:
    MonkeySoak(std::uint64_t seed, const fs::path& folder) : random_(seed), folder_(folder) {
        for (const char* name : preset_files) shipped_[name] = read_text(folder_ / name);
        for (const char* name : sound_files) shipped_[name] = read_text(folder_ / name);
        shipped_[totalizer_file] = read_text(folder_ / totalizer_file);
        for (const auto& token : panelhost::token_table()) tokens_.push_back(token);
    }

    bool model_on() const { return model_on_; }

    // Runs `updates` updates of random use; stops at the first broken rule.
    void run(std::uint64_t updates) {
        for (std::uint64_t done = 0; done < updates; ++done) {
            if (!panel_ || panel_->updates() >= updates_per_session) {
                start_session();
                if (::testing::Test::HasFatalFailure()) return;
            }
            const int actions = pick(0, 3);
            for (int i = 0; i < actions; ++i) act();
            panel_->step();
            check();
            if (::testing::Test::HasFatalFailure()) return;
        }
    }

    std::uint64_t sessions() const { return sessions_; }
    const std::map<std::string, int>& counts() const { return counts_; }

private:
    struct Placed {
        std::string module;
        std::string name;
        panelhost::Gauge* gauge;
    };

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    double pick_real(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }
    template <typename T>
    const T& pick_of(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(pick(0, static_cast<int>(items.size()) - 1))];
    }

    void start_session() {
        held_.reset();
        panel_.reset();
        // The model runs when it can; a tree without a working one soaks with it off.
        try {
            panel_ = std::make_unique<panelhost::Panel>(panelhost::PanelOptions{.model = true, .folder = folder_});
            model_on_ = true;
        } catch (const std::exception& error) {
            if (sessions_ == 0)
                std::cout << "soak: the aircraft model does not run (" << error.what() << "); model off\n";
            panel_ = std::make_unique<panelhost::Panel>(panelhost::PanelOptions{.model = false, .folder = folder_});
            model_on_ = false;
        }
        ++sessions_;
        leftover_files_seen_ = 0;
        gauges_.clear();
        for (const auto& [name, gauge] : panel_->open(folder_ / "panel.cfg")) {
            gauges_.push_back({gauge->module(), name, gauge});
        }
        ASSERT_FALSE(gauges_.empty());
        // The radios run only with power.
        panel_->set(token::radio_power, 1.0);
    }

    void act() {
        const int what = pick(0, 99);
        if (what < 30) return click();
        if (what < 42) return hold_and_drag();
        if (what < 67) return set_token();
        if (what < 72) return fail_or_mend();
        if (what < 78) return kill_or_install();
        if (what < 79) return unload_and_place_again();
        if (what < 84) return damage_a_file();
        if (what < 88) return fail_a_platform_call();
        if (what < 90) return move_the_clock();
        return click();
    }

    Placed& some_gauge() { return gauges_[static_cast<std::size_t>(pick(0, static_cast<int>(gauges_.size()) - 1))]; }

    // Anywhere on or just beside a root bitmap; most gauges are under 500 pixels.
    int some_coordinate() { return pick(-8, 520); }

    void click() {
        ++counts_["click"];
        Placed& p = some_gauge();
        if (!p.gauge->installed()) return;
        held_.reset();
        p.gauge->click(some_coordinate(), some_coordinate());
        (void)p.gauge->tooltip(some_coordinate(), some_coordinate());
    }

    void hold_and_drag() {
        ++counts_["drag"];
        if (held_ && held_->gauge->installed()) {
            if (pick(0, 3) == 0) {
                held_->gauge->release();
                held_.reset();
            } else {
                held_->gauge->drag(pick(-200, 700), pick(-200, 700));
            }
            return;
        }
        Placed& p = some_gauge();
        if (!p.gauge->installed()) return;
        p.gauge->press(some_coordinate(), some_coordinate());
        held_ = p;
    }

    // Values the simulator could report: small whole numbers, fractions,
    // large engine and fuel figures, any 32-bit word for integer tokens.
    void set_token() {
        ++counts_["token"];
        const panelhost::TokenInfo& token = pick_of(tokens_);
        if (token.number == token::tick_count) return;   // the clock has its own action
        if (token.storage == panelhost::TokenStorage::integer) {
            const std::uint32_t word =
                pick(0, 3) == 0 ? static_cast<std::uint32_t>(random_()) : static_cast<std::uint32_t>(pick(0, 16));
            panel_->set_raw(token.number, word);
            return;
        }
        double value = 0.0;
        if (const auto range = documented_range(token)) {
            // Within the simulator's range, now and then a little beyond it.
            const double margin = 0.25 * (range->second - range->first);
            value = pick(0, 3) == 0 ? pick_real(range->first - margin, range->second + margin)
                                    : pick_real(range->first, range->second);
            if (pick(0, 3) == 0) value = std::round(value);
            panel_->set(token.number, value);
            return;
        }
        switch (pick(0, 4)) {
            case 0: value = pick(-2, 4); break;
            case 1: value = pick_real(-1.0, 1.0); break;
            case 2: value = pick_real(0.0, 2000.0); break;
            case 3: value = pick_real(-200.0, 200.0); break;
            default: value = pick_real(0.0, 60000.0); break;
        }
        panel_->set(token.number, value);
    }

    // The range a token's meaning gives ("-1 .. 1", "-4096 full reverse .. 16384").
    static std::optional<std::pair<double, double>> documented_range(const panelhost::TokenInfo& token) {
        static const std::regex range_format("(-?[0-9]+(\\.[0-9]+)?)[^.(]*\\.\\. (-?[0-9]+(\\.[0-9]+)?)");
        std::cmatch match;
        if (!std::regex_search(token.meaning, match, range_format)) return std::nullopt;
        return std::make_pair(std::stod(match[1].str()), std::stod(match[3].str()));
    }

    void fail_or_mend() {
        ++counts_["failure"];
        const int failure = pick(0, 40);
        if (pick(0, 1) == 0) {
            panel_->fail(failure);
        } else {
            panel_->unfail(failure);
        }
    }

    void kill_or_install() {
        ++counts_["kill/install"];
        Placed& p = some_gauge();
        if (held_ && held_->gauge == p.gauge) held_.reset();
        if (p.gauge->installed()) {
            p.gauge->kill();
        } else {
            p.gauge->install();
        }
    }

    // Its gauges go with it; they come back fresh, where they were.
    void unload_and_place_again() {
        ++counts_["unload"];
        const std::string module = some_gauge().module;
        held_.reset();
        panel_->unload(module);
        for (Placed& p : gauges_) {
            if (p.module == module) p.gauge = &panel_->place(p.module, p.name);
        }
    }

    void damage_a_file() {
        ++counts_["file"];
        std::vector<std::string> names(std::begin(preset_files), std::end(preset_files));
        names.insert(names.end(), std::begin(sound_files), std::end(sound_files));
        names.push_back(totalizer_file);
        const std::string name = pick_of(names);
        const std::string& shipped = shipped_[name];
        switch (pick(0, 4)) {
            case 0:
                panel_->remove(name);
                damaged_.insert(name);
                break;
            case 1:
                panel_->write_file(
                    name, shipped.substr(0, static_cast<std::size_t>(pick(0, static_cast<int>(shipped.size())))));
                damaged_.insert(name);
                break;
            case 2: {
                std::string bytes = shipped;
                for (int i = pick(1, 8); i > 0 && !bytes.empty(); --i) {
                    bytes[static_cast<std::size_t>(pick(0, static_cast<int>(bytes.size()) - 1))] =
                        static_cast<char>(pick(0, 255));
                }
                panel_->write_file(name, bytes);
                damaged_.insert(name);
                break;
            }
            case 3:
                // Files a user keeps under the names saves once went through: no
                // save may touch them. Seldom, as the check reads them every update.
                if (pick(0, 5) != 0) break;
                for (const char* kept : users_own_files)
                    panel_->write_file(kept, shipped.substr(0, shipped.size() / 2));
                users_own_text_ = shipped.substr(0, shipped.size() / 2);
                leftover_files_seen_ = panel_->recorder().files().size();
                break;
            default:
                panel_->write_file(name, shipped);
                damaged_.erase(name);
                break;
        }
    }

    void fail_a_platform_call() {
        ++counts_["platform"];
        panel_->fail_next(platform_calls[pick(0, static_cast<int>(std::size(platform_calls)) - 1)]);
    }

    void move_the_clock() {
        ++counts_["clock"];
        if (pick(0, 2) == 0) {
            panel_->hold_clock(pick(0, 1) == 0);
        } else {
            panel_->set(token::tick_count, pick(0, 70000));
        }
    }

    void check() {
        const std::uint64_t update = panel_->updates();
        for (const panelhost::MessageRecord& m : panel_->messages()) {
            ASSERT_TRUE(m.caption == "Soundlib-Fehler" || m.caption == "Direct Sound Error")
                << "update " << update << ": a message box \"" << m.caption << "\": " << m.text;
        }
        for (const panelhost::KeyEventRecord& e : panel_->events()) {
            ASSERT_NE(panelhost::find_key_event(e.id), nullptr)
                << "update " << update << ": unknown key event 0x" << std::hex << e.id;
        }
        for (const Placed& p : gauges_) {
            if (!p.gauge->installed()) continue;
            for (int i = 0; i < p.gauge->element_count(); ++i) {
                const panelhost::ElementView e = p.gauge->element(i);
                ASSERT_TRUE(std::isfinite(e.value)) << "update " << update << ": " << p.name << " element " << i;
                for (const std::optional<double>& shown : {e.x, e.y, e.angle}) {
                    ASSERT_TRUE(!shown || std::isfinite(*shown))
                        << "update " << update << ": " << p.name << " element " << i;
                }
                ASSERT_TRUE(!e.text || e.text->size() <= 64) << p.name << " element " << i;
            }
            if (p.module == "taliq.fueltotalizer_FS2K2") {
                for (int drum = 1; drum <= 4; ++drum) {
                    const double digit = p.gauge->element(drum).value;
                    ASSERT_TRUE(digit >= 0.0 && digit <= 9.0 && digit == std::trunc(digit))
                        << "update " << update << ": drum " << drum << " shows " << digit;
                }
            }
        }
        // No save touches a file of the user's.
        if (users_own_text_) {
            for (const char* kept : users_own_files) {
                ASSERT_EQ(panel_->read_file(kept), *users_own_text_) << "update " << update << ": " << kept;
            }
            const auto& files = panel_->recorder().files();
            if (files.size() > leftover_files_seen_) ++counts_["saves beside the user's own files"];
            leftover_files_seen_ = files.size();
        }
        // Files change only when a module saves; reading them every few updates
        // still sees every save that went wrong, since nothing mends a file.
        if (update % file_check_interval != 0) return;
        // A save that failed or went through leaves no temporary behind.
        for (const auto& entry : fs::directory_iterator(panel_->folder())) {
            const std::string entry_name = entry.path().filename().string();
            ASSERT_FALSE(entry_name.ends_with(".tmp") && entry_name.find(".dat.") != std::string::npos)
                << "update " << update << ": " << entry_name << " left behind";
        }
        for (const char* name : preset_files) {
            if (damaged_.count(name) != 0) continue;
            const std::optional<std::string> fault = preset_file_fault(name, panel_->read_file(name));
            ASSERT_FALSE(fault) << "update " << update << ": " << name << ": " << *fault;
        }
        if (damaged_.count(totalizer_file) == 0 && panel_->exists(totalizer_file)) {
            static const std::regex count_format("(-?[0-9]+\\.[0-9]{6}|-?nan|-?inf)?");
            const std::string text = panel_->read_file(totalizer_file);
            ASSERT_TRUE(std::regex_match(text, count_format))
                << "update " << update << ": " << totalizer_file << " holds \"" << text << "\"";
        }
    }

    std::mt19937_64 random_;
    fs::path folder_;
    std::unique_ptr<panelhost::Panel> panel_;
    bool model_on_ = false;
    std::uint64_t sessions_ = 0;
    std::vector<Placed> gauges_;
    std::optional<Placed> held_;
    std::vector<panelhost::TokenInfo> tokens_;
    std::map<std::string, std::string> shipped_;
    std::set<std::string> damaged_;
    std::optional<std::string> users_own_text_;   // what the user's own files hold, once planted
    std::size_t leftover_files_seen_ = 0;
    std::map<std::string, int> counts_;
};

TEST(MonkeySoak, ThePanelKeepsItsRulesUnderRandomUse) {
    const std::uint64_t updates = environment_number("PANEL_SOAK_UPDATES", 3000);
    std::uint64_t seed = environment_number("PANEL_SOAK_SEED", 1);
    if (seed == 0) seed = std::random_device{}();
    panel_testing::TempFolder soak_folder("panel-soak");
    const fs::path& folder = soak_folder.path;
    fs::copy(panelhost::default_aircraft_folder(), folder, fs::copy_options::recursive);
    std::cout << "soak: " << updates << " updates, seed " << seed << ", in " << folder << "\n";
    {
        MonkeySoak soak(seed, folder);
        soak.run(updates);
        std::cout << "soak: model " << (soak.model_on() ? "on" : "off") << ", " << soak.sessions() << " sessions;";
        for (const auto& [what, count] : soak.counts()) std::cout << " " << what << " " << count;
        std::cout << "\n";
    }
    // A failed run's folder stays, to be looked at.
    if (::testing::Test::HasFailure()) soak_folder.keep();
}

}   // namespace
