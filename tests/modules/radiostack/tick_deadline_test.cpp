// The radio deadlines over a long flight: each falls due once, N ticks after
// its press, wherever the tick counter stands (before, across and long
// after 65532, 70000 and 131064), whether the counter grows or comes back to
// 1 after 65532, and however long the gauge was off the panel meanwhile; and
// nothing falls due that no press set.
#include <map>

#include "tests/modules/radiostack/radio_fixture.h"
#include "frame/sim_ids.h"

namespace radiostack_testing {
namespace {

enum class Counter { grows, comes_round };

// How a running deadline shows: a pressed image, a text, or a file's record
// not yet saved.
enum class Sign { shown, text, file_line };

struct Timed {
    const char* what;
    const char* gauge;
    At press;
    int ticks;
    Sign sign;
    int element;         // shown, text: the element; file_line: the line of the file
    const char* value;   // text: the text while running; file_line: the line while running
    const char* file = nullptr;
};

constexpr At xpndr_ident = {98, 145};
constexpr At xpndr_recall = {175, 198};
constexpr At xpndr_preset = {150, 198};
constexpr At rmi_selector_a = {180, 176};

// clang-format off
const Timed timed[] = {
    {"xpndr ident period", "xpndr", xpndr_ident, 270, Sign::text, 2, " id "},
    {"xpndr ident image", "xpndr", xpndr_ident, 9, Sign::shown, 5, nullptr},
    {"xpndr recall image", "xpndr", xpndr_recall, 9, Sign::shown, 4, nullptr},
    {"comm1 rocker lock", "comm1", transfer_rocker, 5, Sign::shown, 9, nullptr},
    {"comm1 store button image", "comm1", store_button, 7, Sign::shown, 7, nullptr},
    {"comm1 channel display", "comm1", channel_rocker, 90, Sign::text, 6, "Ch."},
    {"nav1 save", "nav1", channel_rocker, 90, Sign::file_line, 1, "110", "nav1.dat"},
    {"adf1 channel display", "adf1", channel_rocker, 90, Sign::text, 10, "h"},
    {"adf1 rocker lock", "adf1", channel_rocker, 5, Sign::shown, 13, nullptr},
    {"rmi button image", "rmi", rmi_selector_a, 9, Sign::shown, 2, nullptr},
};
// clang-format on

const int growing_starts[] = {1000, 65262, 65263, 65450, 65530, 65532, 65533, 69990, 70000, 131060, 131064, 200000};
const int round_starts[] = {1000, 65262, 65263, 65450, 65530, 65531, 65532};

class TickDeadlines : public RadioFixture {
protected:
    // The counter reads `tick` at the next update.
    void counter_at(int tick) { set(token::tick_count, tick - 1); }

    // n updates; a counter that comes round reads 1 after 65532.
    void tick_on(Counter counter, int n) {
        for (int i = 0; i < n; ++i) {
            if (counter == Counter::comes_round && get(token::tick_count) >= 65532) set(token::tick_count, 0);
            step();
        }
    }

    bool running(const Timed& t, const Gauge& g) {
        switch (t.sign) {
            case Sign::shown: return !g.element(t.element).hidden;
            case Sign::text: return text(g, t.element) == t.value;
            case Sign::file_line: return lines(t.file).at(static_cast<std::size_t>(t.element)) == t.value;
        }
        return false;
    }

    // A fresh module with the gauge's first update at `start`; the press
    // follows that update.
    Gauge& pressed_at(const Timed& t, int start) {
        if (loaded_) panel().unload(module_name);
        loaded_ = true;
        if (t.file != nullptr) {
            if (!shipped_.contains(t.file)) shipped_[t.file] = panel().read_file(t.file);
            panel().write_file(t.file, shipped_[t.file]);
        }
        Gauge& g = place_radio(t.gauge);
        counter_at(start);
        step();
        click(g, t.press);
        return g;
    }

private:
    bool loaded_ = false;
    std::map<std::string, std::string> shipped_;   // the files as the aircraft ships them
};

TEST_F(TickDeadlines, EachFallsDueOnceNTicksAfterItsPress) {
    const auto run = [&](Counter counter, int start) {
        for (const Timed& t : timed) {
            SCOPED_TRACE(std::string(t.what) + " pressed at tick " + std::to_string(start) +
                         (counter == Counter::grows ? ", counter growing" : ", counter coming round"));
            Gauge& g = pressed_at(t, start);
            tick_on(counter, 1);
            ASSERT_TRUE(running(t, g)) << "the press has its effect";
            tick_on(counter, t.ticks - 2);
            EXPECT_TRUE(running(t, g)) << "still running one tick before its end";
            tick_on(counter, 1);
            EXPECT_FALSE(running(t, g)) << "ended " << t.ticks << " ticks after the press";
        }
    };
    for (int start : growing_starts) run(Counter::grows, start);
    for (int start : round_starts) run(Counter::comes_round, start);
}

// The ident period is the one that left the transponder dead: knobs and
// recall work again when it ends.
TEST_F(TickDeadlines, TransponderWorksAgainAfterAnIdentPressedLateInTheFirstHour) {
    for (int start : {65262, 65400, 65531}) {
        SCOPED_TRACE("ident at tick " + std::to_string(start));
        set(token::transponder_code, 0x1200);
        Gauge& g = pressed_at(timed[0], start);
        tick_on(Counter::grows, 270);
        click(g, {160, 120});   // left pair up
        step();
        EXPECT_EQ(text(g, 3), "1300");
        click(g, xpndr_recall);
        step();
        EXPECT_FALSE(g.element(4).hidden) << "recall shows the preset lamp";
    }
}

// Killed across its deadline, for a few ticks or for hours, the gauge comes
// back with the deadline over.
TEST_F(TickDeadlines, GaugeKilledAcrossADeadlineComesBackWithItEnded) {
    for (const int more : {0, 300, 70000, 500000}) {
        for (const Timed& t : timed) {
            const int away = t.ticks + more;
            SCOPED_TRACE(std::string(t.what) + ", gauge away " + std::to_string(away) + " ticks");
            Gauge& g = pressed_at(t, 1000);
            step();
            ASSERT_TRUE(running(t, g));
            g.kill();
            set(token::tick_count, get(token::tick_count) + away - 1);
            step();
            g.install();
            step();
            EXPECT_FALSE(running(t, g));
        }
    }
}

TEST_F(TickDeadlines, ComebackRockerLockLetsTheNextTransferThrough) {
    Gauge& g = pressed_at(timed[3], 1000);   // comm1 transfer: locked for 5 ticks
    step();
    g.kill();
    step(10);
    g.install();
    step();
    events();
    click(g, transfer_rocker);
    EXPECT_EQ(events().size(), 1u) << "the rocker is unlocked";
}

// With every head on the panel, the preset lamp lit by programming and no
// deadline set, the counter passing 65532, 70000 and 131064 fires nothing:
// no click, no event, no file written, the lamp stays lit.
TEST_F(TickDeadlines, NothingFallsDueThatNoPressSet) {
    const std::vector<std::string> heads = {"adf1", "adf2", "nav1", "nav2", "comm1", "comm2", "xpndr", "rmi"};
    std::map<std::string, Gauge*> g;
    for (const std::string& head : heads) g[head] = &place_radio(head.c_str());
    step();
    click(*g["xpndr"], xpndr_preset);
    step();
    ASSERT_FALSE(g["xpndr"]->element(4).hidden);
    std::map<std::string, std::string> files;
    for (const char* f : {"twinadf1.dat", "twinadf2.dat", "nav1.dat", "nav2.dat", "comm1.dat", "comm2.dat"}) {
        files[f] = panel().read_file(f);
    }
    sounds();
    events();
    for (int start : {65520, 69990, 131050, 196600}) {
        counter_at(start);
        step(30);
    }
    EXPECT_TRUE(fssound("play").empty());
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(g["xpndr"]->element(4).hidden) << "the preset lamp stays lit while programming";
    for (const auto& [name, text] : files) EXPECT_EQ(panel().read_file(name), text) << name;
    EXPECT_FALSE(panel().exists("test.dat"));
}

}   // namespace
}   // namespace radiostack_testing
