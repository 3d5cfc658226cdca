// `panelhost serve` driven over loopback as pages drive it: the real
// panelhost in a process of its own, the aircraft model on and both engines
// started through the page's own requests (and the wiper on, so that its
// window changes in every update), then pages that watch it. Each
// benchmark is one measuring window of `window_seconds`; its counters are
// the server's CPU (from /proc, as a share of one core), what the pages
// received and how late a press showed.
//
// SERVE_BENCH_SCALE sets serve's --scale. "Old page" is the page as it was: every window fetched as a whole PNG in
// turn, 60 ms apart, and the status polled five times a second; the server
// still answers /api/window.png the way it did.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <lua.hpp>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/script/sim_names.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Json = nlohmann::json;

// SERVE_BENCH_WINDOW_SECONDS shortens the window (the test run's smoke run
// takes half a second).
const double window_seconds = [] {
    const char* seconds = std::getenv("SERVE_BENCH_WINDOW_SECONDS");
    return seconds != nullptr && std::atof(seconds) > 0.0 ? std::atof(seconds) : 10.0;
}();

// Where the pilot clicks to start an engine and the Ng readings the start
// waits for, read from scenarios/lib/cockpit.lua, whose start_engine the
// bench flies through the page: one way of starting an engine for the
// stories and the bench.
struct Spot {
    int x, y;
};
struct StartControls {
    Spot pump1, guard, start, centre, condition;
    int pump1_on_picture;
};
struct CockpitStart {
    double light_up_ng = 0.0;   // percent: the condition lever goes to the idle gate past it
    StartControls sides[2]{};   // left, right
    std::string error;
};

CockpitStart read_cockpit_start() {
    CockpitStart start;
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    panelhost::script::open_sim_names(L);
    if (luaL_dofile(L, COCKPIT_LUA_PATH) != LUA_OK) {
        start.error = lua_tostring(L, -1);
        lua_close(L);
        return start;
    }
    auto number = [&](const char* field) {
        lua_getfield(L, -1, field);
        const double n = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return n;
    };
    auto spot = [&](const char* field) {
        lua_getfield(L, -1, field);
        lua_rawgeti(L, -1, 1);
        lua_rawgeti(L, -2, 2);
        const Spot s{static_cast<int>(lua_tointeger(L, -2)), static_cast<int>(lua_tointeger(L, -1))};
        lua_pop(L, 3);
        return s;
    };
    start.light_up_ng = number("light_up_ng");
    lua_getfield(L, -1, "sides");
    const char* names[2] = {"left", "right"};
    for (int i = 0; i < 2; ++i) {
        lua_getfield(L, -1, names[i]);
        start.sides[i] = {.pump1 = spot("pump1"),
                          .guard = spot("guard"),
                          .start = spot("start"),
                          .centre = spot("centre"),
                          .condition = spot("condition"),
                          .pump1_on_picture = static_cast<int>(number("pump1_on_picture"))};
        lua_pop(L, 1);
    }
    lua_close(L);
    if (start.light_up_ng <= 0.0) start.error = std::string(COCKPIT_LUA_PATH) + " gives no light_up_ng";
    return start;
}

// The served panel: one panelhost serve for every benchmark of the run.
class Server {
public:
    Server() {
        folder_ = fs::temp_directory_path() / ("serve-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        const std::string out = (folder_ / "serve.out").string();
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, (folder_ / "serve.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addchdir_np(&files, folder_.c_str());
        // SERVE_BENCH_PANELHOST measures another build (an older one, for the old page).
        const char* other = std::getenv("SERVE_BENCH_PANELHOST");
        const std::string panelhost = other != nullptr ? other : PANELHOST_PATH;
        std::vector<std::string> args = {panelhost, "serve", "--panel", PANEL_CFG_PATH, "--port", "0"};
        // SERVE_BENCH_SCALE: the pictures' scale (serve's --scale).
        if (const char* scale = std::getenv("SERVE_BENCH_SCALE")) args.insert(args.end(), {"--scale", scale});
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, panelhost.c_str(), &files, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
        for (int i = 0; i < 300 && port_ == 0 && pid_ > 0; ++i) {
            std::this_thread::sleep_for(50ms);
            std::ifstream in(out);
            std::string line;
            std::getline(in, line);
            const std::size_t at = line.find("http://127.0.0.1:");
            if (at != std::string::npos) port_ = std::stoi(line.substr(at + 17));
        }
        if (port_ == 0) return;
        httplib::Client c = client();
        auto page = c.Get("/");
        const std::string marker = "name=\"panel-token\" content=\"";
        if (page && page->body.find(marker) != std::string::npos) {
            token_ = page->body.substr(page->body.find(marker) + marker.size(), 32);
        }
        layout_ = Json::parse(c.Get("/api/layout")->body);
    }
    ~Server() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    bool ready() const { return port_ != 0; }
    bool has_stream() const { return !token_.empty(); }   // an older server has neither
    bool engines_started() const { return engines_started_; }
    int port() const { return port_; }
    const std::string& token() const { return token_; }
    const Json& layout() const { return layout_; }

    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port_);
        c.set_read_timeout(30, 0);
        c.set_default_headers({{"X-Panel-Token", token_}});
        return c;
    }
    Json post(const std::string& path) const {
        auto r = client().Post(path.c_str());
        return r && r->status == 200 ? Json::parse(r->body) : Json();
    }
    Json get(const std::string& path) const {
        auto r = client().Get(path.c_str());
        return r && r->status == 200 ? Json::parse(r->body) : Json();
    }

    // Seconds of CPU the server has used.
    double cpu_seconds() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        unsigned long long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14) utime = std::stoull(field);
            if (i == 15) stime = std::stoull(field);
        }
        return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }

    // The window picture pixel of a gauge's root-bitmap pixel.
    std::string at(const std::string& gauge, int gx, int gy) const {
        for (const Json& g : layout_["gauges"]) {
            if (g["name"] != gauge) continue;
            const int x = static_cast<int>(g["x"].get<double>() +
                                           (gx + 0.5) * g["width"].get<double>() / g["pixels"][0].get<double>());
            const int y = static_cast<int>(g["y"].get<double>() +
                                           (gy + 0.5) * g["height"].get<double>() / g["pixels"][1].get<double>());
            return "window=" + std::to_string(g["window"].get<int>()) + "&x=" + std::to_string(x) +
                   "&y=" + std::to_string(y);
        }
        return {};
    }
    int gauge_index(const std::string& gauge) const {
        for (const Json& g : layout_["gauges"]) {
            if (g["name"] == gauge) return g["index"].get<int>();
        }
        return -1;
    }
    void click(const std::string& gauge, int gx, int gy) const {
        post("/api/press?" + at(gauge, gx, gy));
        std::this_thread::sleep_for(80ms);
        post("/api/release");
        std::this_thread::sleep_for(100ms);
    }
    Json element(const char* gauge, int index) const {
        const Json e = get("/api/elements?gauge=" + std::to_string(gauge_index(gauge)));
        return e.is_null() ? Json() : e["elements"][static_cast<std::size_t>(index)];
    }
    double ng(const char* gauge) const {   // percent
        const Json e = element(gauge, 1);
        return e.is_null() ? 0.0 : e["value"].get<double>() / 10.0;
    }
    // Waits, in the panel's time, until `done` holds; false after `seconds`.
    template <class Done>
    bool wait(double seconds, Done done) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }

    // Both engines started one after the other as scenarios/lib/cockpit.lua's
    // start_engine starts one: boost pump 1 on, guard up, START, the
    // condition lever to the idle gate once the Ng reads past light-off,
    // then, at idle, the start switch back and the guard down. The panel
    // runs at the page's fastest speed meanwhile.
    bool start_engines() {
        if (engines_started_) return true;
        const CockpitStart cockpit = read_cockpit_start();
        if (!cockpit.error.empty()) {
            start_error_ = cockpit.error;
            return false;
        }
        constexpr double idle_ng = 51.49;
        constexpr int speed = 8;
        constexpr double limit = 20.0 * 3 / speed;   // cockpit.lua's 20 s a wait, with room for a loaded machine
        post("/api/speed?speed=" + std::to_string(speed));
        const char* ng_gauges[2] = {"Taliq L-NG", "Taliq R-NG"};
        for (int side = 0; side < 2 && start_error_.empty(); ++side) {
            const StartControls& c = cockpit.sides[side];
            const char* ng_gauge = ng_gauges[side];
            const Json pump = element("Taliq Fuel Panel", c.pump1_on_picture);
            if (!pump.is_null() && pump["hidden"].get<bool>()) click("Taliq Fuel Panel", c.pump1.x, c.pump1.y);
            click("Taliq Starter Panel", c.guard.x, c.guard.y);
            click("Taliq Starter Panel", c.start.x, c.start.y);
            if (!wait(limit, [&] { return ng(ng_gauge) > cockpit.light_up_ng; })) {
                start_error_ = std::string(ng_gauge) + " never read past light-off";
                break;
            }
            click("Taliq Throttle", c.condition.x, c.condition.y);
            if (!wait(limit, [&] { return ng(ng_gauge) >= idle_ng; })) {
                start_error_ = std::string(ng_gauge) + " never reached idle";
                break;
            }
            click("Taliq Starter Panel", c.centre.x, c.centre.y);
            click("Taliq Starter Panel", c.guard.x, c.guard.y);
        }
        post("/api/speed?speed=1");
        // And the wiper on, so that one window changes in every update.
        click("Taliq wiper switch", 38, 15);
        std::this_thread::sleep_for(1s);
        engines_started_ = start_error_.empty() && ng("Taliq L-NG") >= idle_ng && ng("Taliq R-NG") >= idle_ng;
        if (!engines_started_ && start_error_.empty()) start_error_ = "an engine left idle after its start";
        return engines_started_;
    }
    const std::string& start_error() const { return start_error_; }

private:
    fs::path folder_;
    pid_t pid_ = -1;
    int port_ = 0;
    std::string token_;
    Json layout_;
    bool engines_started_ = false;
    std::string start_error_;
};

Server& server() {
    static Server s;
    return s;
}

// A page's stream, read on its own thread; each message parsed once.
class Page {
public:
    // `asked`: more of the stream's query ("&scale=2&window=2").
    explicit Page(const Server& s, const std::string& asked = "") : client_(s.client()) {
        thread_ = std::thread([this, path = "/api/stream?token=" + s.token() + asked] {
            client_.Get(path.c_str(), [this](const char* data, std::size_t n) {
                pending_.append(data, n);
                bytes_ += n;
                for (std::size_t end; (end = pending_.find("\n\n")) != std::string::npos;) {
                    const std::string event = pending_.substr(0, end);
                    pending_.erase(0, end + 2);
                    if (event.starts_with("data: ")) take(Json::parse(event.substr(6)));
                }
                return !done_;
            });
        });
    }
    ~Page() {
        done_ = true;
        client_.stop();
        thread_.join();
    }

    struct Tally {
        std::uint64_t messages = 0, bytes = 0;
        std::map<int, std::uint64_t> window_messages;   // messages with a picture of the window
        std::map<int, std::uint64_t> gauge_pictures;
        std::vector<std::pair<std::uint64_t, std::set<int>>> updates;   // update, gauges pictured
    };
    Tally take_tally() {
        std::lock_guard lock(mutex_);
        Tally t = std::move(tally_);
        t.bytes = bytes_.exchange(0);
        tally_ = {};
        return t;
    }

private:
    void take(const Json& m) {
        std::lock_guard lock(mutex_);
        ++tally_.messages;
        if (m["whole"].get<bool>()) return;
        std::set<int> windows, gauges;
        for (const Json& p : m["pictures"]) {
            windows.insert(p["window"].get<int>());
            gauges.insert(p["gauge"].get<int>());
            ++tally_.gauge_pictures[p["gauge"].get<int>()];
        }
        for (int w : windows) ++tally_.window_messages[w];
        tally_.updates.emplace_back(m["status"]["update"].get<std::uint64_t>(), gauges);
    }

    httplib::Client client_;
    std::thread thread_;
    std::string pending_;
    std::atomic<bool> done_{false};
    std::atomic<std::uint64_t> bytes_{0};
    std::mutex mutex_;
    Tally tally_;
};

// What the panel does while measured.
enum class Flight { cold, paused, engines_running };

bool ready(benchmark::State& state, Flight flight, bool stream = true) {
    if (!server().ready()) {
        state.SkipWithError("panelhost serve did not start");
        return false;
    }
    if (stream && !server().has_stream()) {
        state.SkipWithError("this panelhost serves no stream");
        return false;
    }
    server().post(std::string("/api/pause?paused=") + (flight == Flight::paused ? "1" : "0"));
    if (flight == Flight::cold && server().engines_started()) {
        state.SkipWithError("the engines run already: a cold panel is measured first");
        return false;
    }
    if (flight == Flight::engines_running && !server().start_engines()) {
        state.SkipWithError(("the engines did not start: " + server().start_error()).c_str());
        return false;
    }
    return true;
}

// The server's CPU over one measuring window, as a share of one core.
template <class During>
double cpu_share(During during) {
    const double cpu0 = server().cpu_seconds();
    const auto t0 = std::chrono::steady_clock::now();
    during();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return (server().cpu_seconds() - cpu0) / wall;
}

void pages_watching(benchmark::State& state, Flight flight) {
    if (!ready(state, flight)) return;
    const int pages = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<std::unique_ptr<Page>> open;
        open.reserve(static_cast<std::size_t>(pages));
        for (int i = 0; i < pages; ++i) open.push_back(std::make_unique<Page>(server()));
        std::this_thread::sleep_for(2s);   // past each page's whole windows
        for (auto& p : open) p->take_tally();
        double share = cpu_share([] { std::this_thread::sleep_for(std::chrono::duration<double>(window_seconds)); });
        const Page::Tally t = open.empty() ? Page::Tally{} : open.front()->take_tally();
        state.counters["server_cpu_percent"] = 100.0 * share;
        state.counters["cpu_percent_per_page"] = pages > 0 ? 100.0 * share / pages : 0.0;
        state.counters["messages_per_s"] = static_cast<double>(t.messages) / window_seconds;
        state.counters["kbytes_per_s"] = static_cast<double>(t.bytes) / 1024.0 / window_seconds;
        // Each window's pictures a second: as often as it changed, at most 18.
        for (const auto& [w, n] : t.window_messages) {
            state.counters["window" + std::to_string(w) + "_pictures_per_s"] = static_cast<double>(n) / window_seconds;
        }
        state.counters["changing_gauges"] = static_cast<double>(t.gauge_pictures.size());
    }
}

// A cold and dark panel running: little changes.
void BM_ServeColdPanel(benchmark::State& state) { pages_watching(state, Flight::cold); }
BENCHMARK(BM_ServeColdPanel)->ArgName("pages")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// One page (or four) watching the panel with both engines running.
void BM_ServePagesEnginesRunning(benchmark::State& state) { pages_watching(state, Flight::engines_running); }
BENCHMARK(BM_ServePagesEnginesRunning)
    ->ArgName("pages")
    ->Arg(1)
    ->Arg(4)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// A paused panel, engines running: nothing changes, with one page or none.
void BM_ServeIdlePanel(benchmark::State& state) { pages_watching(state, Flight::paused); }
BENCHMARK(BM_ServeIdlePanel)->ArgName("pages")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The engines running and no page at all.
void BM_ServeNoPageEnginesRunning(benchmark::State& state) {
    if (!ready(state, Flight::engines_running, false)) return;
    for (auto _ : state) {
        state.counters["server_cpu_percent"] =
            100.0 * cpu_share([] { std::this_thread::sleep_for(std::chrono::duration<double>(window_seconds)); });
    }
}
BENCHMARK(BM_ServeNoPageEnginesRunning)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Presses of boost pump 1: the updates from the press to the first picture
// of the fuel panel after it, over 20 presses.
void BM_ServePressToPicture(benchmark::State& state) {
    if (!ready(state, Flight::engines_running)) return;
    const int fuel_panel = server().gauge_index("Taliq Fuel Panel");
    for (auto _ : state) {
        Page page(server());
        std::this_thread::sleep_for(2s);
        double worst = 0.0, sum = 0.0;
        int seen = 0;
        for (int i = 0; i < 20; ++i) {
            page.take_tally();
            const Json answer = server().post("/api/press?" + server().at("Taliq Fuel Panel", 100, 92));
            server().post("/api/release");
            std::this_thread::sleep_for(400ms);
            const std::uint64_t pressed = answer["update"].get<std::uint64_t>();
            for (const auto& [update, gauges] : page.take_tally().updates) {
                if (update > pressed && gauges.contains(fuel_panel)) {
                    const double late = static_cast<double>(update - pressed);
                    worst = std::max(worst, late);
                    sum += late;
                    ++seen;
                    break;
                }
            }
        }
        state.counters["presses_seen"] = seen;
        state.counters["updates_to_picture_mean"] = seen ? sum / seen : -1.0;
        state.counters["updates_to_picture_worst"] = worst;
    }
}
BENCHMARK(BM_ServePressToPicture)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The old page against the same server: each window polled as a whole PNG.
void BM_ServeOldPollingPage(benchmark::State& state) {
    if (!ready(state, Flight::engines_running, false)) return;
    const int windows = static_cast<int>(server().layout()["windows"].size());
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::vector<std::uint64_t> pictures(static_cast<std::size_t>(windows), 0);
        std::vector<std::thread> pollers;
        pollers.reserve(static_cast<std::size_t>(windows));
        for (int w = 0; w < windows; ++w) {
            pollers.emplace_back([&, w] {
                httplib::Client c = server().client();
                for (std::uint64_t frame = 0; !stop; ++frame) {
                    auto r = c.Get(
                        ("/api/window.png?window=" + std::to_string(w) + "&frame=" + std::to_string(frame)).c_str());
                    if (r && r->status == 200) ++pictures[static_cast<std::size_t>(w)];
                    std::this_thread::sleep_for(60ms);
                }
            });
        }
        pollers.emplace_back([&] {
            httplib::Client c = server().client();
            while (!stop) {
                c.Get("/api/status");
                std::this_thread::sleep_for(200ms);
            }
        });
        std::this_thread::sleep_for(2s);
        std::vector<std::uint64_t> before = pictures;
        const double share =
            cpu_share([] { std::this_thread::sleep_for(std::chrono::duration<double>(window_seconds)); });
        double slowest = 1e9;
        for (int w = 0; w < windows; ++w) {
            slowest = std::min(slowest, static_cast<double>(pictures[static_cast<std::size_t>(w)] -
                                                            before[static_cast<std::size_t>(w)]) /
                                            window_seconds);
        }
        stop = true;
        for (auto& t : pollers) t.join();
        state.counters["server_cpu_percent"] = 100.0 * share;
        state.counters["slowest_window_pictures_per_s"] = slowest;
    }
}
BENCHMARK(BM_ServeOldPollingPage)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Pages at their own device pixels, as a home cockpit's screens ask for
// them: `pages` pages with the engines running, each with the whole panel
// at `scale` quarters (4: the panel's own size, 8: twice it, as at
// devicePixelRatio 2).
void BM_ServePagesAtScale(benchmark::State& state) {
    if (!ready(state, Flight::engines_running)) return;
    const int pages = static_cast<int>(state.range(0));
    const double scale = static_cast<double>(state.range(1)) / 4.0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<Page>> open;
        open.reserve(static_cast<std::size_t>(pages));
        const std::string asked = "&scale=" + std::to_string(scale);
        for (int i = 0; i < pages; ++i) open.push_back(std::make_unique<Page>(server(), asked));
        std::this_thread::sleep_for(2s);   // past each page's whole windows
        for (auto& p : open) p->take_tally();
        const double share =
            cpu_share([] { std::this_thread::sleep_for(std::chrono::duration<double>(window_seconds)); });
        const Page::Tally t = open.front()->take_tally();
        state.counters["server_cpu_percent"] = 100.0 * share;
        state.counters["cpu_percent_per_page"] = 100.0 * share / pages;
        state.counters["messages_per_s"] = static_cast<double>(t.messages) / window_seconds;
        state.counters["kbytes_per_s"] = static_cast<double>(t.bytes) / 1024.0 / window_seconds;
    }
}
BENCHMARK(BM_ServePagesAtScale)
    ->ArgNames({"pages", "scale_quarters"})
    ->Args({1, 4})
    ->Args({1, 8})
    ->Args({4, 4})
    ->Args({4, 8})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// Four pages of one cockpit (the whole panel at two sizes, the pedestal's
// window alone at two more): boost pump 1 pressed 20 times, and for every
// page the updates from the press to its first picture of the fuel panel.
void BM_ServePressReachesEveryPage(benchmark::State& state) {
    if (!ready(state, Flight::engines_running)) return;
    const int fuel_panel = server().gauge_index("Taliq Fuel Panel");
    const std::string pedestal =
        "&window=" + std::to_string(server().layout()["gauges"][fuel_panel]["window"].get<int>());
    for (auto _ : state) {
        std::vector<std::unique_ptr<Page>> pages;
        for (const std::string& asked :
             {std::string("&scale=1"), std::string("&scale=2"), "&scale=1.5" + pedestal, "&scale=3" + pedestal}) {
            pages.push_back(std::make_unique<Page>(server(), asked));
        }
        std::this_thread::sleep_for(2s);
        double worst = 0.0, sum = 0.0;
        int seen = 0, missed = 0;
        for (int i = 0; i < 20; ++i) {
            for (auto& p : pages) p->take_tally();
            const Json answer = server().post("/api/press?" + server().at("Taliq Fuel Panel", 100, 92));
            server().post("/api/release");
            std::this_thread::sleep_for(400ms);
            const std::uint64_t pressed = answer["update"].get<std::uint64_t>();
            for (auto& p : pages) {
                bool found = false;
                for (const auto& [update, gauges] : p->take_tally().updates) {
                    if (update > pressed && gauges.contains(fuel_panel)) {
                        const double late = static_cast<double>(update - pressed);
                        worst = std::max(worst, late);
                        sum += late;
                        ++seen;
                        found = true;
                        break;
                    }
                }
                missed += !found;
            }
        }
        state.counters["pictures_seen"] = seen;
        state.counters["pages_missed"] = missed;
        state.counters["updates_to_every_page_mean"] = seen ? sum / seen : -1.0;
        state.counters["updates_to_every_page_worst"] = worst;
    }
}
BENCHMARK(BM_ServePressReachesEveryPage)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}   // namespace

BENCHMARK_MAIN();
