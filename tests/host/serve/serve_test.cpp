// `panelhost serve` without a browser: the live panel behind its HTTP API,
// on a free loopback port. What a page may send (and what a hostile one
// might) is answered as it should be; many requests at once and clients
// that go away leave the panel running; clicks, held presses and drags
// reach the gauge under the pointer.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "host/serve/gated_server.h"
#include "host/serve/http_server.h"
#include "host/serve/panel_session.h"
#include "host/serve/stream_hub.h"
#include "host/working_folder.h"

namespace panelhost::serve {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool every_module_built() {
    for (const char* m : {"taliq", "brel_radiostack", "taliq.Stallwarning", "taliq.OAT", "taliq.fueltotalizer_FS2K2",
                          "taliq.wiper", "ZOLT_MX4_STBY_AI"}) {
        if (!fs::exists(default_gauge_folder() / (std::string(m) + ".gau"))) return false;
    }
    return true;
}

// A number from a flat JSON text: "key":value, the first after `from`.
double json_number(const std::string& json, const std::string& key, std::size_t from = 0) {
    const std::size_t at = json.find("\"" + key + "\":", from);
    if (at == std::string::npos) return -1e300;
    return std::stod(json.substr(at + key.size() + 3));
}

// The request as it stands on the wire, without a client's tidying of the path.
int raw_status(int port, const std::string& request, std::string* body = nullptr) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    (void)!::write(fd, request.data(), request.size());
    std::string answer;
    char chunk[4096];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) answer.append(chunk, static_cast<std::size_t>(n));
    ::close(fd);
    if (body != nullptr) *body = answer;
    std::smatch m;
    if (!std::regex_search(answer, m, std::regex("^HTTP/1\\.[01] (\\d{3})"))) return 0;
    return std::stoi(m[1]);
}

std::string own_host(int port) { return "127.0.0.1:" + std::to_string(port); }

int get_status(int port, const std::string& target, std::string* body = nullptr) {
    return raw_status(port, "GET " + target + " HTTP/1.1\r\nHost: " + own_host(port) + "\r\nConnection: close\r\n\r\n",
                      body);
}

class ServedPanel : public ::testing::Test {
protected:
    void SetUp() override {
        if (!every_module_built()) GTEST_SKIP() << "the panel's modules are not all part of this build";
        recordings_ = fs::temp_directory_path() / ("serve-test-recordings-" + std::to_string(::getpid()));
        SessionOptions options{.panel_cfg = fs::path(PANEL_SOURCE_DIR) / "aircraft" / "panel.cfg",
                               .hold_timeout = 1500ms,
                               .recordings = recordings_};
        session_ = std::make_unique<PanelSession>(options);
        server_ = std::make_unique<PanelServer>(*session_, fs::path(PANEL_SOURCE_DIR) / "web");
        port_ = server_->bind("127.0.0.1", 0);
        ASSERT_GT(port_, 0);
        session_->start();
        listener_ = std::thread([this] { server_->listen(); });
        client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
        client_->set_read_timeout(10, 0);
        // The page's token, as the page itself reads it.
        std::string page;
        ASSERT_EQ(get_status(port_, "/", &page), 200);
        std::smatch token;
        ASSERT_TRUE(std::regex_search(page, token, std::regex(R"re(name="panel-token" content="([0-9a-f]{32})")re")))
            << "the page carries its token";
        token_ = token[1];
        client_->set_default_headers({{"X-Panel-Token", token_}});
        // The client library builds its shared parsers on first use: here,
        // before the tests' own client threads start (a race of the library
        // the thread sanitizer would see otherwise).
        get("/api/layout");
        wait_until_updates(5);
    }

    void TearDown() override {
        if (server_) server_->stop();
        if (listener_.joinable()) listener_.join();
        if (session_) session_->stop();
        std::error_code ignored;
        fs::remove_all(recordings_, ignored);
    }

    void wait_until_updates(std::uint64_t n) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (session_->updates() < n && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_GE(session_->updates(), n);
    }

    std::string get(const std::string& path) {
        auto r = client_->Get(path.c_str());
        EXPECT_TRUE(r) << path;
        if (!r) return {};
        EXPECT_EQ(r->status, 200) << path << ": " << r->body;
        return r->body;
    }

    int post(const std::string& path, std::string* body = nullptr) {
        auto r = client_->Post(path.c_str());
        if (!r) return -1;
        if (body != nullptr) *body = r->body;
        return r->status;
    }

    // The window picture pixel of a gauge's root-bitmap pixel, from the served layout.
    struct Spot {
        int window, x, y;
    };
    Spot spot(const std::string& gauge, int gx, int gy) {
        const std::string layout = get("/api/layout");
        const std::size_t at = layout.find("\"name\":\"" + gauge + "\"");
        EXPECT_NE(at, std::string::npos) << gauge;
        const double x = json_number(layout, "x", at), y = json_number(layout, "y", at);
        const double w = json_number(layout, "width", at), h = json_number(layout, "height", at);
        const std::size_t pixels = layout.find("\"pixels\":[", at);
        const int pw = std::stoi(layout.substr(pixels + 10));
        const int ph = std::stoi(layout.substr(layout.find(',', pixels) + 1));
        return {static_cast<int>(json_number(layout, "window", at)), static_cast<int>(x + (gx + 0.5) * w / pw),
                static_cast<int>(y + (gy + 0.5) * h / ph)};
    }

    std::string at(const char* action, const Spot& s) {
        return std::string("/api/") + action + "?window=" + std::to_string(s.window) + "&x=" + std::to_string(s.x) +
               "&y=" + std::to_string(s.y);
    }

    std::unique_ptr<PanelSession> session_;
    std::unique_ptr<PanelServer> server_;
    std::thread listener_;
    std::unique_ptr<httplib::Client> client_;
    int port_ = 0;
    std::string token_;
    fs::path recordings_;
};

TEST_F(ServedPanel, ServesThePageAndTheSoundsButNothingOutsideThem) {
    std::string body;
    EXPECT_EQ(get_status(port_, "/", &body), 200);
    EXPECT_NE(body.find("panel.js"), std::string::npos);
    EXPECT_EQ(get_status(port_, "/panel.js"), 200);
    EXPECT_EQ(get_status(port_, "/sound/Click4.wav", &body), 200);
    EXPECT_NE(body.find("RIFF"), std::string::npos);
    EXPECT_EQ(get_status(port_, "/sound/click4.WAV"), 200) << "names match in any case, as Windows does";

    // Ways out of the served folders, as they stand on the wire; the names are
    // judged after decoding. panel.cfg sits one folder above Sound/.
    const char* escapes[] = {
        "/sound/../panel.cfg",
        "/sound/%2e%2e/panel.cfg",
        "/sound/%2E%2E%2Fpanel.cfg",
        "/sound/..%2fpanel.cfg",
        "/sound/..%5cpanel.cfg",
        "/sound/..\\panel.cfg",
        "/sound/%2fetc%2fpasswd",
        "/sound//etc/passwd",
        "/sound/C:%5Cwindows%5Cwin.ini",
        "/sound/Click4.wav%00.html",
        "/sound/.hidden.wav",
        "/%2e%2e%2faircraft%2fpanel.cfg",
        "/..%2f..%2fetc%2fpasswd",
        "/%2fetc%2fpasswd",
        "/panel.js%2f..%2f..%2fpanel.cfg",
        "/sound/%252e%252e/panel.cfg",
        "/sound/../../../../etc/passwd",
        "/sound/panel.cfg",
        "/index.html/../../README.md",
        "/serve_test.cpp",
        "/sound/",
    };
    for (const char* target : escapes) {
        SCOPED_TRACE(target);
        const int status = get_status(port_, target, &body);
        EXPECT_GE(status, 400);
        EXPECT_LT(status, 500);
        EXPECT_EQ(body.find("[Window"), std::string::npos);
        EXPECT_EQ(body.find("root:"), std::string::npos);
    }
}

TEST_F(ServedPanel, RefusesEveryParameterOutOfItsRangeBeforeThePanelSeesIt) {
    const std::string before = get("/api/status");
    const char* requests[][2] = {
        {"GET", "/api/window.png?window=-1"},
        {"GET", "/api/window.png?window=5"},
        {"GET", "/api/window.png?window=abc"},
        {"GET", "/api/window.png"},
        {"GET", "/api/window.png?window=0&frame=-2"},
        {"GET", "/api/window.png?window=0&zoom=3"},
        {"GET", "/api/window.png?window=0&window=1"},
        {"GET", "/api/window.png?window=0x1"},
        {"POST", "/api/press?window=0&x=1e3&y=5"},
        {"POST", "/api/press?window=0&x=5"},
        {"POST", "/api/press?window=0&x=-1&y=5"},
        {"POST", "/api/press?window=0&x=1010&y=5"},
        {"POST", "/api/press?window=0&x=5&y=396"},
        {"POST", "/api/press?window=0&x=5&y=99999999999999999999"},
        {"POST", "/api/drag?window=0&x=999999&y=5"},
        {"GET", "/api/hover?window=9&x=1&y=1"},
        {"POST", "/api/input?name=token&value=1"},
        {"POST", "/api/input?name=airspeed&value=nan"},
        {"POST", "/api/input?name=airspeed&value=inf"},
        {"POST", "/api/input?name=airspeed&value=1e400"},
        {"POST", "/api/input?name=airspeed&value=401"},
        {"POST", "/api/input?name=airspeed&value=-1"},
        {"POST", "/api/input?name=airspeed&value=0x10"},
        {"POST", "/api/input?name=airspeed"},
        {"POST", "/api/input?name=battery&value=2"},
        {"POST", "/api/input?name=altitude&value=%20100"},
        {"POST", "/api/failure?number=3&active=1"},
        {"POST", "/api/failure?number=20&active=2"},
        {"POST", "/api/failure?number=-20&active=1"},
        {"POST", "/api/failure?number=20"},
        {"GET", "/api/status?events=-1"},
        {"GET", "/api/status?events=1.5"},
        {"GET", "/api/elements?gauge=99"},
        {"GET", "/api/elements?gauge="},
        {"POST", "/api/release?x=1"},
        {"GET", "/api/nothing"},
    };
    for (const auto& [method, target] : requests) {
        SCOPED_TRACE(std::string(method) + " " + target);
        const int status = raw_status(
            port_, std::string(method) + " " + target + " HTTP/1.1\r\nHost: " + own_host(port_) +
                       "\r\nX-Panel-Token: " + token_ + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        EXPECT_GE(status, 400);
        EXPECT_LT(status, 500);
    }
    // A request line no server should take.
    EXPECT_GE(raw_status(port_, "GARBAGE\r\n\r\n"), 400);
    // Nothing reached the panel: inputs, failures and the pointer are as before.
    const std::string after = get("/api/status");
    EXPECT_EQ(json_number(after, "airspeed"), json_number(before, "airspeed"));
    EXPECT_EQ(json_number(after, "battery"), 1.0);
    EXPECT_NE(after.find("\"failures\":[]"), std::string::npos);
    EXPECT_NE(after.find("\"held\":null"), std::string::npos);
}

TEST_F(ServedPanel, SetsTheModelInputsAndFailuresOfItsFixedList) {
    EXPECT_EQ(post("/api/input?name=airspeed&value=120.5"), 200);
    EXPECT_EQ(post("/api/input?name=battery&value=0"), 200);
    EXPECT_EQ(post("/api/failure?number=20&active=1"), 200);
    wait_until_updates(session_->updates() + 3);
    std::string status = get("/api/status");
    EXPECT_EQ(json_number(status, "airspeed"), 120.5);
    EXPECT_EQ(json_number(status, "battery"), 0.0);
    EXPECT_EQ(json_number(status, "instruments"), 0.0) << "no battery, no generator: the bus is dead";
    EXPECT_NE(status.find("\"failures\":[20]"), std::string::npos);
    EXPECT_EQ(post("/api/failure?number=20&active=0"), 200);
    EXPECT_NE(get("/api/status").find("\"failures\":[]"), std::string::npos);
}

TEST_F(ServedPanel, AClickReachesTheGaugeUnderThePointerAtItsOwnPixel) {
    // Boost pump 1 left on the fuel panel: its click sound and the fuel selector event.
    const Spot pump = spot("Taliq Fuel Panel", 100, 92);
    std::string answer;
    ASSERT_EQ(post(at("press", pump), &answer), 200);
    EXPECT_NE(answer.find("\"gauge\":\"Taliq Fuel Panel\""), std::string::npos) << answer;
    // The window picture is drawn smaller than the fuel panel's root bitmap:
    // one picture pixel covers a little more than one gauge pixel.
    EXPECT_NEAR(json_number(answer, "x"), 100.0, 1.0) << answer;
    EXPECT_NEAR(json_number(answer, "y"), 92.0, 1.0) << answer;
    EXPECT_EQ(post("/api/release"), 200);
    wait_until_updates(session_->updates() + 3);
    const std::string status = get("/api/status");
    EXPECT_NE(status.find("\"id\":\"0x101A5\""), std::string::npos) << "selector to the left main tank";
    EXPECT_NE(status.find("\"url\":\"/sound/Click4.wav\""), std::string::npos);

    // Between gauges nothing is pressed.
    ASSERT_EQ(post("/api/press?window=0&x=5&y=390", &answer), 200);
    EXPECT_NE(answer.find("\"gauge\":null"), std::string::npos) << answer;
    EXPECT_NE(get("/api/status").find("\"held\":null"), std::string::npos);

    // Hovering: the gauge's tooltip with its argument filled in, and the area's cursor.
    const std::string hover = get(at("hover", spot("Taliq L-RPM", 150, 150)));
    EXPECT_NE(hover.find("\"tooltip\":\"Left Prop RPM Indicator (0 RPM)\""), std::string::npos) << hover;
    // The module's degree sign (Windows-1252 0xB0) reaches the page as UTF-8.
    const std::string itt = get(at("hover", spot("Taliq L-ITT", 150, 150)));
    EXPECT_NE(itt.find("\"tooltip\":\"Left ITT Indicator (0 \xC2\xB0"
                       "C)\""),
              std::string::npos)
        << itt;
    EXPECT_EQ(json_number(get(at("hover", spot("Taliq Starter Panel", 10, 60))), "cursor"), 5.0);
}

TEST_F(ServedPanel, AHeldPressRepeatsAndADragMovesTheLever) {
    // The lamp test button repeats while held: the lamps stay lit long past
    // the 32 updates a single press gives them.
    const Spot test_button = spot("Taliq annunciator", 75, 30);
    wait_until_updates(100);   // past the annunciator's start-up hold
    ASSERT_EQ(post(at("press", test_button)), 200);
    const std::uint64_t pressed_at = session_->updates();
    while (session_->updates() < pressed_at + 60) {
        EXPECT_EQ(post("/api/hold"), 200);
        std::this_thread::sleep_for(100ms);
    }
    const std::string lamps = get("/api/elements?gauge=0");
    std::size_t from = lamps.find("\"elements\":[");
    for (int index = 0; index <= 22; ++index) {
        from = lamps.find("{\"kind\"", from + 1);
        if (index >= 3) {
            EXPECT_NE(lamps.substr(from, 30).find("\"hidden\":true"), std::string::npos) << "cover " << index;
        }
    }
    EXPECT_EQ(post("/api/release"), 200);

    // The left power lever, pressed low and dragged up: the lever events follow the pointer.
    std::string status = get("/api/status");
    const double seen = json_number(status, "seq", status.rfind("\"seq\""));
    ASSERT_EQ(post(at("press", spot("Taliq Throttle", 50, 200))), 200);
    ASSERT_EQ(post(at("drag", spot("Taliq Throttle", 50, 20))), 200);
    ASSERT_EQ(post("/api/release"), 200);
    wait_until_updates(session_->updates() + 2);
    status = get("/api/status?events=" + std::to_string(static_cast<long long>(seen)));
    std::vector<double> lever;
    for (std::size_t at = status.find("\"id\":\"0x1011C\""); at != std::string::npos;
         at = status.find("\"id\":\"0x1011C\"", at + 1)) {
        lever.push_back(json_number(status, "value", at));
    }
    ASSERT_GE(lever.size(), 2u) << status;
    EXPECT_GT(lever.back(), lever.front()) << "dragged up: more power";
}

TEST_F(ServedPanel, ManyRequestsAtOnceAndClientsThatGoAway) {
    const std::uint64_t start = session_->updates();
    // A page presses the lamp test button and then goes away with it held.
    ASSERT_EQ(post(at("press", spot("Taliq annunciator", 75, 30))), 200);
    EXPECT_EQ(get("/api/status").find("\"held\":null"), std::string::npos);
    std::atomic<int> good{0}, bad{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 40; ++c) {
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port_);
            client.set_read_timeout(20, 0);
            const std::string paths[] = {"/api/status", "/api/window.png?window=" + std::to_string(c % 5),
                                         "/api/hover?window=0&x=300&y=170", "/api/layout", "/sound/1000Hz.wav"};
            for (int i = 0; i < 10; ++i) {
                auto r = client.Get(paths[(c + i) % 5].c_str());
                (r && r->status == 200 ? good : bad)++;
            }
        });
    }
    // Meanwhile clients that leave: mid-request, before reading a picture, and
    // while holding the mouse button down.
    for (int i = 0; i < 10; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            const std::string half =
                i % 2 ? "GET /api/window.png?window=0 HTTP/1.1\r\nHost: x\r\n\r\n" : "GET /api/sta";
            (void)!::write(fd, half.data(), half.size());
        }
        ::close(fd);
    }
    for (auto& t : clients) t.join();
    EXPECT_EQ(good.load(), 400);
    EXPECT_EQ(bad.load(), 0);
    // The page that held the button said no more: the press is let go (waited
    // for with a bound, since a loaded machine may answer slowly).
    bool let_go = false;
    for (int tries = 0; tries < 50 && !let_go; ++tries) {
        std::this_thread::sleep_for(100ms);
        let_go = get("/api/status").find("\"held\":null") != std::string::npos;
    }
    EXPECT_TRUE(let_go);
    // And the panel ran on throughout.
    EXPECT_GT(session_->updates(), start + 10);
    EXPECT_EQ(get_status(port_, "/api/status"), 200);
}

TEST_F(ServedPanel, TheMapShowsTheStationsAndTheAircraftFlyingOn) {
    std::string map = get("/api/map");
    EXPECT_NE(map.find(R"({"ident":"TLQ","kind":"vor","frequency":"110.50",)"), std::string::npos) << map;
    const std::size_t aircraft = map.find("\"aircraft\":");
    ASSERT_NE(aircraft, std::string::npos) << map;
    EXPECT_EQ(json_number(map, "east", aircraft), 0.0);
    EXPECT_EQ(post("/api/input?name=heading&value=90"), 200);
    EXPECT_EQ(post("/api/input?name=airspeed&value=400"), 200);
    wait_until_updates(session_->updates() + 40);
    map = get("/api/map");
    EXPECT_GT(json_number(map, "east", map.find("\"aircraft\":")), 0.1) << map;
    EXPECT_EQ(json_number(map, "heading", map.find("\"aircraft\":")), 90.0) << map;
    EXPECT_EQ(get_status(port_, "/api/map?window=0"), 400);
}

}   // namespace
}   // namespace panelhost::serve

namespace panelhost::serve {
namespace {

// A connection of our own, for requests no client library would send.
class RawClient {
public:
    explicit RawClient(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        timeval wait{.tv_sec = 10, .tv_usec = 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    }
    ~RawClient() { ::close(fd_); }
    bool connected() const { return connected_; }
    // Sends what it can; the bytes the server took before it stopped reading.
    std::size_t send(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        return sent;
    }
    // True when the server closed the connection (within the receive timeout).
    bool closed_by_server() {
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n == 0) return true;
            if (n < 0) return errno == ECONNRESET;
        }
    }

private:
    int fd_;
    bool connected_ = false;
};

}   // namespace

TEST_F(ServedPanel, AnswersOnlyForItsOwnHostName) {
    // A page whose DNS name was rebound to 127.0.0.1 sends its own name as the Host.
    const std::string port = std::to_string(port_);
    const std::string hosts[] = {
        "Host: attacker.example:" + port + "\r\n",
        "Host: attacker.example\r\n",
        "Host: 127.0.0.1\r\n",
        "Host: 127.0.0.1:1\r\n",
        "Host: 127.0.0.2:" + port + "\r\n",
        "",
        "Host: 127.0.0.1:" + port + "\r\nHost: attacker.example\r\n",
    };
    for (const std::string& host : hosts) {
        SCOPED_TRACE(host);
        std::string body;
        const int status =
            raw_status(port_, "GET /api/status HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n", &body);
        EXPECT_TRUE(status == 421 || status == 400) << status;
        EXPECT_EQ(body.find("\"inputs\""), std::string::npos) << "nothing of the panel's state";
    }
    for (const char* own : {"127.0.0.1:", "localhost:", "LOCALHOST:"}) {
        EXPECT_EQ(raw_status(port_, "GET /api/status HTTP/1.1\r\nHost: " + std::string(own) + port +
                                        "\r\nConnection: close\r\n\r\n"),
                  200)
            << own;
    }
}

TEST_F(ServedPanel, OnlyItsOwnPageChangesThePanel) {
    const std::string host = "Host: " + own_host(port_) + "\r\n";
    const std::string token = "X-Panel-Token: " + token_ + "\r\n";
    struct Case {
        const char* what;
        std::string headers;
        int status;
    } cases[] = {
        {"another origin, even with the token", host + token + "Origin: http://attacker.example\r\n", 403},
        {"another port of ours is another origin", host + token + "Origin: http://127.0.0.1:1\r\n", 403},
        {"the null origin of a sandboxed frame", host + token + "Origin: null\r\n", 403},
        {"no token", host, 403},
        {"a wrong token", host + "X-Panel-Token: 0123456789abcdef0123456789abcdef\r\n", 403},
        {"an empty token", host + "X-Panel-Token: \r\n", 403},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(raw_status(port_, "POST /api/failure?number=20&active=1 HTTP/1.1\r\n" + c.headers +
                                        "Content-Length: 0\r\nConnection: close\r\n\r\n"),
                  c.status);
        EXPECT_EQ(raw_status(port_, "GET /api/stream HTTP/1.1\r\n" + c.headers + "Connection: close\r\n\r\n"), 403);
    }
    EXPECT_NE(get("/api/status").find("\"failures\":[]"), std::string::npos) << "no failure was set";
    // The page itself: its own origin and its token.
    EXPECT_EQ(raw_status(port_, "POST /api/failure?number=20&active=1 HTTP/1.1\r\n" + host + token + "Origin: http://" +
                                    own_host(port_) + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"),
              200);
    EXPECT_NE(get("/api/status").find("\"failures\":[20]"), std::string::npos);
    // Another server's page cannot read the token: no answer allows another origin to.
    std::string page;
    raw_status(port_, "GET / HTTP/1.1\r\n" + host + "Origin: http://attacker.example\r\nConnection: close\r\n\r\n",
               &page);
    EXPECT_EQ(page.find("Access-Control-Allow-Origin"), std::string::npos);
}

TEST_F(ServedPanel, BoundsWhatOneRequestMayBring) {
    const std::string host = "Host: " + own_host(port_) + "\r\n";
    // Many headers, each small.
    std::string many = "GET /api/status HTTP/1.1\r\n" + host;
    for (int i = 0; i < 200; ++i) many += "X-Filler-" + std::to_string(i) + ": x\r\n";
    EXPECT_GE(raw_status(port_, many + "Connection: close\r\n\r\n"), 400);
    // One endless header: the server stops reading long before the end.
    {
        RawClient greedy(port_);
        ASSERT_TRUE(greedy.connected());
        const std::size_t taken =
            greedy.send("GET /api/status HTTP/1.1\r\n" + host + "X-Long: " + std::string(64u << 20, 'a'));
        EXPECT_LT(taken, 64u << 20) << "the server read a 64 MB header";
        EXPECT_TRUE(greedy.closed_by_server());
    }
    // A body larger than any request of the page.
    EXPECT_EQ(
        raw_status(port_, "POST /api/release HTTP/1.1\r\n" + host + "X-Panel-Token: " + token_ +
                              "\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n" + std::string(100000, 'b')),
        413);
    // Ranges are not served: a request for many ranges (or for a part of an
    // answer) gets the plain answer once, never more bytes than that.
    std::string whole;
    ASSERT_EQ(get_status(port_, "/sound/1000Hz.wav", &whole), 200);
    std::string ranges = "bytes=0-";
    for (int i = 0; i < 1000; ++i) ranges += ",0-";
    for (const std::string& range : {ranges, std::string("bytes=0-99"), std::string("bytes=-100"),
                                     std::string("bytes=0-1,0-1"), std::string("lines=1-2")}) {
        SCOPED_TRACE(range.substr(0, 20));
        std::string body;
        for (const char* name : {"Range", "range", "RANGE"}) {
            EXPECT_EQ(raw_status(port_,
                                 "GET /sound/1000Hz.wav HTTP/1.1\r\n" + host + name + ": " + range +
                                     "\r\nConnection: close\r\n\r\n",
                                 &body),
                      200);
            EXPECT_LE(body.size(), whole.size());
            EXPECT_EQ(body.find("Content-Range"), std::string::npos);
        }
        raw_status(port_, "GET /api/nothing HTTP/1.1\r\n" + host + "Range: " + range + "\r\nConnection: close\r\n\r\n",
                   &body);
        EXPECT_LT(body.size(), 1000u) << "an error answer is sent once";
    }
    EXPECT_EQ(get_status(port_, "/api/status"), 200) << "and it answers on";
}

TEST_F(ServedPanel, SlowClientsNeitherStarveThePageNorStay) {
    // More slow clients than the old server had threads, each sending its
    // request a byte at a time, slower than any page would.
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 64; ++i) {
        slow.push_back(std::make_unique<RawClient>(port_));
        ASSERT_TRUE(slow.back()->connected());
        slow.back()->send("GET /api/status HTTP/1.1\r\n");
    }
    std::atomic<bool> trickling{true};
    std::thread trickle([&] {
        while (trickling) {
            for (auto& c : slow) c->send("X");
            std::this_thread::sleep_for(300ms);
        }
    });
    // Meanwhile the page is answered as usual.
    for (int i = 0; i < 20; ++i) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(get_status(port_, "/api/status"), 200);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "request " << i;
        std::this_thread::sleep_for(100ms);
    }
    // A request must arrive whole within a few seconds: the slow ones are let go.
    std::this_thread::sleep_for(3s);
    trickling = false;
    trickle.join();
    int closed = 0;
    for (auto& c : slow) closed += c->closed_by_server();
    EXPECT_EQ(closed, 64);
}

TEST_F(ServedPanel, TwoHundredClientsAtOnceAreAllAnswered) {
    std::atomic<int> good{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 200; ++c) {
        clients.emplace_back([&] {
            httplib::Client client("127.0.0.1", port_);
            client.set_connection_timeout(20, 0);
            client.set_read_timeout(20, 0);
            auto r = client.Get("/api/status");
            good += r && r->status == 200;
        });
    }
    for (auto& t : clients) t.join();
    EXPECT_EQ(good.load(), 200);
}

TEST_F(ServedPanel, APortInUseIsNotSharedWithASecondServer) {
    PanelServer second(*session_, fs::path(PANEL_SOURCE_DIR) / "web");
    EXPECT_EQ(second.bind("127.0.0.1", port_), -1);
    const auto addresses = server_->page_addresses();
    ASSERT_FALSE(addresses.empty());
    EXPECT_EQ(addresses.front(), "http://127.0.0.1:" + std::to_string(port_) + "/");
}

// The page's stream: whole windows first, then only the gauges that changed,
// and a press seen in the pressed gauge's picture within two updates.
TEST_F(ServedPanel, TheStreamCarriesOnlyChangedPicturesAndAPressWithinTwoUpdates) {
    httplib::Client stream("127.0.0.1", port_);
    stream.set_read_timeout(20, 0);
    std::mutex mutex;
    std::vector<std::string> messages;
    std::string pending;
    std::atomic<bool> enough{false};
    std::thread reader([&] {
        stream.Get(("/api/stream?token=" + token_).c_str(), [&](const char* data, std::size_t n) {
            pending.append(data, n);
            for (std::size_t end; (end = pending.find("\n\n")) != std::string::npos;) {
                const std::string event = pending.substr(0, end);
                pending.erase(0, end + 2);
                if (event.starts_with("data: ")) {
                    std::lock_guard lock(mutex);
                    messages.push_back(event.substr(6));
                }
            }
            return !enough;
        });
    });
    const auto count = [&] {
        std::lock_guard lock(mutex);
        return messages.size();
    };
    for (int i = 0; i < 200 && count() < 20; ++i) std::this_thread::sleep_for(20ms);
    ASSERT_GE(count(), 20u);
    const Spot pump = spot("Taliq Fuel Panel", 100, 92);
    std::string answer;
    ASSERT_EQ(post(at("press", pump), &answer), 200);
    const double pressed_at = json_number(answer, "update");
    ASSERT_EQ(post("/api/release"), 200);
    std::this_thread::sleep_for(500ms);
    enough = true;
    reader.join();

    const std::string layout = get("/api/layout");
    const int fuel_panel =
        static_cast<int>(json_number(layout, "index", layout.find("\"name\":\"Taliq Fuel Panel\"") - 12));
    std::lock_guard lock(mutex);
    ASSERT_NE(messages.front().find("\"whole\":true"), std::string::npos);
    EXPECT_EQ(std::count(messages.front().begin(), messages.front().end(), '{') >= 5, true);
    double seen_at = -1;
    int quiet = 0;
    for (std::size_t i = 2; i < messages.size(); ++i) {
        const std::string& m = messages[i];
        EXPECT_NE(m.find("\"whole\":false"), std::string::npos);
        quiet += m.find("\"pictures\":[]") != std::string::npos;
        const double update = json_number(m, "update");
        if (seen_at < 0 && update > pressed_at &&
            m.find("\"gauge\":" + std::to_string(fuel_panel) + ",") != std::string::npos) {
            seen_at = update;
        }
    }
    EXPECT_GT(quiet, 5) << "an unchanging panel sends no pictures (the engines are off)";
    ASSERT_GT(seen_at, 0) << "the pressed gauge's picture came";
    EXPECT_LE(seen_at - pressed_at, 2.0);
}

}   // namespace panelhost::serve

namespace panelhost::serve {
namespace {

std::vector<std::string> lines_of(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}   // namespace

TEST_F(ServedPanel, PauseStepSpeedAndReset) {
    ASSERT_EQ(post("/api/pause?paused=1"), 200);
    std::this_thread::sleep_for(200ms);
    const std::uint64_t held = session_->updates();
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(session_->updates(), held) << "paused";
    for (int i = 0; i < 3; ++i) ASSERT_EQ(post("/api/step"), 200);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(session_->updates(), held + 3) << "three single updates";
    EXPECT_NE(get("/api/status").find("\"paused\":true"), std::string::npos);

    ASSERT_EQ(post("/api/pause?paused=0"), 200);
    ASSERT_EQ(post("/api/speed?speed=8"), 200);
    const std::uint64_t fast_from = session_->updates();
    std::this_thread::sleep_for(1s);
    EXPECT_GT(session_->updates() - fast_from, 60u) << "x8: 144 updates a second, on a busy machine fewer";
    for (const char* bad : {"/api/speed?speed=3", "/api/speed?speed=16", "/api/pause?paused=2", "/api/step?n=2"}) {
        EXPECT_EQ(post(bad), 400) << bad;
    }
    ASSERT_EQ(post("/api/speed?speed=1"), 200);

    // A fresh panel in a fresh working folder.
    const std::string before = get("/api/status");
    const std::string folder_before = before.substr(before.find("\"folder\":"), 60);
    ASSERT_EQ(post("/api/failure?number=20&active=1"), 200);
    ASSERT_EQ(post("/api/reset"), 200);
    const std::string after = get("/api/status");
    EXPECT_LT(json_number(after, "update"), 20.0);
    EXPECT_NE(after.find("\"failures\":[]"), std::string::npos);
    EXPECT_EQ(after.find(folder_before), std::string::npos) << "another working folder";
    wait_until_updates(5);
}

// A flight through the API recorded, replayed by `panelhost script`, and
// the two traces compared line by line.
TEST_F(ServedPanel, ARecordedFlightReplaysToTheSameTrace) {
    std::string answer;
    ASSERT_EQ(post("/api/record?on=0", &answer), 409) << "nothing recorded yet";
    ASSERT_EQ(post("/api/record?on=1"), 200);
    wait_until_updates(100);
    const auto click = [&](const char* gauge, int x, int y) {
        ASSERT_EQ(post(at("press", spot(gauge, x, y))), 200);
        std::this_thread::sleep_for(120ms);
        ASSERT_EQ(post("/api/release"), 200);
        std::this_thread::sleep_for(60ms);
    };
    click("Taliq Fuel Panel", 100, 92);
    click("Taliq Throttle", 356, 130);
    click("Taliq Starter Panel", 10, 60);
    click("Taliq Starter Panel", 55, 20);
    ASSERT_EQ(post("/api/failure?number=2&active=1"), 200);
    ASSERT_EQ(post("/api/input?name=airspeed&value=123.25"), 200);
    ASSERT_EQ(post(at("press", spot("Taliq Throttle", 50, 200))), 200);
    for (int y = 190; y > 60; y -= 20) {
        ASSERT_EQ(post(at("drag", spot("Taliq Throttle", 50, y))), 200);
        std::this_thread::sleep_for(30ms);
    }
    ASSERT_EQ(post("/api/release"), 200);
    // A press the page never lets go of is let go by the hold timeout, and recorded so.
    ASSERT_EQ(post(at("press", spot("Taliq annunciator", 75, 30))), 200);
    std::this_thread::sleep_for(2500ms);
    ASSERT_EQ(post("/api/failure?number=2&active=0"), 200);
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(post("/api/record?on=0", &answer), 200);
    const nlohmann::json flight = nlohmann::json::parse(answer);
    const fs::path script = flight["script"].get<std::string>();
    const fs::path trace = flight["trace"].get<std::string>();
    EXPECT_GE(flight["actions"].get<int>(), 20);
    EXPECT_NE(flight["text"].get<std::string>().find("p:fail(2)"), std::string::npos);

    const fs::path replayed = script.parent_path() / "replayed.jsonl";
    // Flown where the aircraft folder is found by its name.
    const std::string command = "cd '" + std::string(PANEL_SOURCE_DIR) + "' && " +
                                (default_gauge_folder() / "panelhost").string() + " script --trace '" +
                                replayed.string() + "' '" + script.string() + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<std::string> flown = lines_of(trace);
    // The replay's own lines (its panel closing) are marked; the rest is the flight's, line for line.
    std::vector<std::string> again, run;
    for (const std::string& line : lines_of(replayed)) {
        (line.find("\"run\":true") != std::string::npos ? run : again).push_back(line);
    }
    ASSERT_GT(flown.size(), 30u);
    EXPECT_EQ(flown.front(), "{\"panel\":1}");
    ASSERT_EQ(again.size(), flown.size());
    for (std::size_t i = 0; i < flown.size(); ++i) ASSERT_EQ(again[i], flown[i]) << "line " << i + 1;
    // The run's lines are the modules' ends, at the flight's last update.
    EXPECT_FALSE(run.empty());
    const double last = json_number(flown.back(), "update");
    for (const std::string& line : run) EXPECT_EQ(json_number(line, "update"), last) << line;
}

}   // namespace panelhost::serve

namespace panelhost::serve {
namespace {

// The width and height of a base64 PNG, from its IHDR.
std::pair<int, int> png_size(const std::string& base64) {
    static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<unsigned char> bytes;
    unsigned bits = 0, held = 0;
    for (std::size_t i = 0; i < 32 && i < base64.size(); ++i) {
        held = held << 6 | static_cast<unsigned>(digits.find(base64[i]));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<unsigned char>(held >> bits));
        }
    }
    const auto be32 = [&](std::size_t at) {
        return bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
    };
    return {be32(16), be32(20)};
}

// A page's first message: the windows it shows, whole, at the size it asked for.
TEST_F(ServedPanel, AStreamDrawsTheWindowsItShowsAtTheScaleItAsksFor) {
    struct Case {
        const char* asked;
        double scale;
        int window;   // -1: every window
    };
    const Case cases[] = {
        {"", 1.0, -1}, {"&scale=2", 2.0, -1}, {"&scale=2.5&window=2", 2.5, 2}, {"&scale=0.75&window=1", 0.75, 1}};
    const nlohmann::json layout = nlohmann::json::parse(get("/api/layout"));
    for (const Case& c : cases) {
        httplib::Client stream("127.0.0.1", port_);
        stream.set_read_timeout(20, 0);
        std::string pending, first;
        stream.Get(("/api/stream?token=" + token_ + c.asked).c_str(), [&](const char* data, std::size_t n) {
            pending.append(data, n);
            const std::size_t end = pending.find("\n\n");
            if (end == std::string::npos) return true;
            first = pending.substr(6, end - 6);
            return false;
        });
        ASSERT_FALSE(first.empty()) << c.asked;
        const nlohmann::json message = nlohmann::json::parse(first);
        ASSERT_TRUE(message["whole"].get<bool>()) << c.asked;
        std::vector<int> windows;
        for (const nlohmann::json& p : message["pictures"]) {
            const int w = p["window"].get<int>();
            windows.push_back(w);
            // The picture of a window of width W panel units at scale S is ceil(W × S) pixels wide.
            // The layout gives ceil(W × S0) at the panel's own scale S0, which puts W within
            // ((L - 1) / S0, L / S0], and so the picture within ((L - 1) × S / S0, ceil(L × S / S0)].
            const auto holds = [&](int pixels, const char* side) {
                const double in_layout = layout["windows"][w][side].get<double>();
                const double ratio = c.scale / layout["scale"].get<double>();
                EXPECT_GT(pixels, (in_layout - 1) * ratio) << c.asked << " window " << w << " " << side;
                EXPECT_LE(pixels, std::ceil(in_layout * ratio - 1e-9)) << c.asked << " window " << w << " " << side;
            };
            const auto [pw, ph] = png_size(p["png"].get<std::string>());
            holds(pw, "width");
            holds(ph, "height");
        }
        if (c.window < 0) {
            EXPECT_EQ(windows.size(), layout["windows"].size()) << c.asked;
        } else {
            EXPECT_EQ(windows, std::vector<int>{c.window}) << c.asked;
        }
    }
    // Only the scales the server draws, only its windows.
    for (const char* refused : {"&scale=0.3", "&scale=0", "&scale=4.25", "&scale=nan", "&window=5", "&window=-1"}) {
        EXPECT_EQ(get_status(port_, "/api/stream?token=" + token_ + refused), 400) << refused;
    }
}

// The pages: the pilot's (whole, or one window by its title) and the
// instructor's, each with its token; a title with control characters is refused.
TEST_F(ServedPanel, ThePilotsWindowPagesAndTheInstructorsPageCarryTheToken) {
    for (const char* page : {"/", "/?window=Pedestal", "/?window=Radio%20Stack", "/?window=No%20such", "/instructor"}) {
        std::string body;
        EXPECT_EQ(get_status(port_, page, &body), 200) << page;
        EXPECT_NE(body.find("name=\"panel-token\" content=\"" + token_ + "\""), std::string::npos) << page;
    }
    for (const char* refused : {"/?window=", "/?window=a%0Ab", "/?window=Pedestal&window=Overhead", "/?windows=1"}) {
        EXPECT_EQ(get_status(port_, refused), 400) << refused;
    }
}

// A server for the home network, over loopback: 127.0.0.2 is not the
// loopback address a local page comes in on, so its devices pair first.
TEST_F(ServedPanel, ADeviceOffLoopbackDrivesNothingUntilPaired) {
    PanelServer lan(*session_, fs::path(PANEL_SOURCE_DIR) / "web");
    const int port = lan.bind("127.0.0.2", 0);
    ASSERT_GT(port, 0);
    std::thread listening([&] { lan.listen(); });
    httplib::Client device("127.0.0.2", port);
    device.set_read_timeout(10, 0);
    const auto status = [&](const char* method, const std::string& path, const httplib::Headers& headers) {
        auto r = std::string(method) == "POST" ? device.Post(path.c_str(), headers, "", "text/plain")
                                               : device.Get(path.c_str(), headers);
        return r ? r->status : -1;
    };
    const httplib::Headers with_token = {{"X-Panel-Token", lan.token()}};
    const std::string press = "/api/press?window=2&x=100&y=100";

    auto page = device.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("name=\"pair\""), std::string::npos) << "the page asks for the code";
    EXPECT_EQ(page->body.find(lan.token()), std::string::npos) << "and gives no token";
    for (const char* path : {"/api/layout", "/api/status", "/api/stream", "/api/recordings", "/sound/Click4.wav"}) {
        EXPECT_EQ(status("GET", path, {}), 403) << path;
    }
    EXPECT_EQ(status("POST", press, with_token), 403) << "the token alone drives nothing";

    const std::string code = lan.new_pairing_code();
    auto wrong = device.Get("/?pair=0000000000000000");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 403);
    EXPECT_FALSE(wrong->has_header("Set-Cookie"));
    auto paired = device.Get(("/?pair=" + code).c_str());
    ASSERT_TRUE(paired);
    EXPECT_EQ(paired->status, 303);
    EXPECT_EQ(paired->get_header_value("Location"), "/");
    const std::string set_cookie = paired->get_header_value("Set-Cookie");
    ASSERT_TRUE(set_cookie.starts_with("panel_pair=")) << set_cookie;
    const std::string cookie = set_cookie.substr(0, set_cookie.find(';'));
    auto again = device.Get(("/?pair=" + code).c_str());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 403) << "a code works once";

    httplib::Headers with_cookie = {{"Cookie", "other=1; " + cookie}};
    EXPECT_EQ(status("GET", "/api/layout", with_cookie), 200);
    with_cookie.emplace("X-Panel-Token", lan.token());
    EXPECT_EQ(status("POST", press, with_cookie), 200) << "a paired device drives the panel";
    EXPECT_EQ(status("POST", "/api/release", with_cookie), 200);
    EXPECT_EQ(status("POST", press, {{"Cookie", "panel_pair=" + std::string(64, '0')}, {"X-Panel-Token", lan.token()}}),
              403)
        << "a made-up cookie drives nothing";

    lan.stop();
    listening.join();
}

}   // namespace
}   // namespace panelhost::serve

namespace panelhost::serve {
namespace {

// A connection from a loopback address of our choosing (all of 127/8 is
// this machine): another client, as the server counts them.
int connect_from(const char* source, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    timeval wait{.tv_sec = 10, .tv_usec = 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    return fd;
}

// Asks for the page's stream on `fd`: the status of the answer's head, and
// its body so far in `body`.
int ask_stream(int fd, int port, const std::string& token, std::string* body = nullptr) {
    const std::string request = "GET /api/stream?token=" + token + " HTTP/1.1\r\nHost: " + own_host(port) + "\r\n\r\n";
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) return -1;
    std::string answer;
    char chunk[4096];
    while (answer.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return 0;
        answer.append(chunk, static_cast<std::size_t>(n));
    }
    if (body != nullptr) *body = answer.substr(answer.find("\r\n\r\n") + 4);
    std::smatch m;
    if (!std::regex_search(answer, m, std::regex("^HTTP/1\\.[01] (\\d{3})"))) return 0;
    return std::stoi(m[1]);
}

// How long a fresh page and an API request take, the slower of the two.
std::chrono::milliseconds fresh_page_and_api(int port) {
    const auto start = std::chrono::steady_clock::now();
    std::string page;
    EXPECT_EQ(get_status(port, "/", &page), 200);
    EXPECT_NE(page.find("panel-token"), std::string::npos);
    const auto between = std::chrono::steady_clock::now();
    EXPECT_EQ(get_status(port, "/api/status"), 200);
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::max(between - start, end - between));
}

}   // namespace

// Every page's stream is written by one thread: streams, however many a
// local program opens, hold no request thread; each client has its share
// and all of them a bound, with a refusal that says so.
TEST_F(ServedPanel, StreamsAreCappedAndHoldNoRequestThread) {
    std::vector<int> streams;
    int refused = 0;
    std::string why;
    for (int i = 0; i < 100; ++i) {
        const int fd = connect_from("127.0.0.1", port_);
        ASSERT_GE(fd, 0);
        std::string body;
        const int status = ask_stream(fd, port_, token_, &body);
        if (status == 200) {
            streams.push_back(fd);
            continue;
        }
        EXPECT_EQ(status, 429);
        if (why.empty()) why = body;
        ++refused;
        ::close(fd);
    }
    EXPECT_EQ(streams.size(), streams_per_client);
    EXPECT_EQ(refused, 100 - static_cast<int>(streams_per_client));
    EXPECT_NE(why.find("close a page of the panel"), std::string::npos) << why;

    // Other clients have places of their own, up to the bound in all.
    std::map<int, int> answers;
    for (const char* client : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6"}) {
        for (std::size_t i = 0; i < streams_per_client; ++i) {
            const int fd = connect_from(client, port_);
            ASSERT_GE(fd, 0) << client;
            const int status = ask_stream(fd, port_, token_);
            ++answers[status];
            if (status == 200) {
                streams.push_back(fd);
            } else {
                ::close(fd);
            }
        }
    }
    EXPECT_EQ(streams.size(), streams_in_all);
    EXPECT_EQ(answers[503], static_cast<int>(5 * streams_per_client + streams_per_client - streams_in_all));

    // Meanwhile a fresh page and the API answer at once, again and again.
    for (int i = 0; i < 10; ++i) EXPECT_LT(fresh_page_and_api(port_), 1s) << "request " << i;
    // And the streams are live: each has its whole windows.
    char chunk[4096];
    for (int fd : {streams.front(), streams.back()}) {
        std::string got;
        while (got.find("\"whole\":true") == std::string::npos) {
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            ASSERT_GT(n, 0);
            got.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // A page closed gives its place to the next.
    ::close(streams.front());
    streams.erase(streams.begin());
    int status = 0;
    for (int tries = 0; tries < 50 && status != 200; ++tries) {
        std::this_thread::sleep_for(20ms);
        const int fd = connect_from("127.0.0.1", port_);
        status = ask_stream(fd, port_, token_);
        if (status == 200) {
            streams.push_back(fd);
        } else {
            ::close(fd);
        }
    }
    EXPECT_EQ(status, 200);
    for (int fd : streams) ::close(fd);
}

// Both at once: the streams a local program may hold, and 200 sockets
// sending their requests a byte at a time. A fresh page and the API still
// answer within a second; the slow sockets are let go within a bound.
TEST_F(ServedPanel, AFreshPageAnswersUnderStreamsAndSlowSockets) {
    std::vector<int> streams;
    for (std::size_t i = 0; i < streams_per_client; ++i) {
        const int fd = connect_from("127.0.0.1", port_);
        ASSERT_EQ(ask_stream(fd, port_, token_), 200);
        streams.push_back(fd);
    }
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 200; ++i) {
        slow.push_back(std::make_unique<RawClient>(port_));
        ASSERT_TRUE(slow.back()->connected());
        slow.back()->send("G");
    }
    std::atomic<bool> trickling{true};
    std::thread trickle([&] {
        while (trickling) {
            for (auto& c : slow) c->send("E");
            std::this_thread::sleep_for(200ms);
        }
    });
    std::chrono::milliseconds worst{0};
    const auto until = std::chrono::steady_clock::now() + 3s;
    while (std::chrono::steady_clock::now() < until) {
        worst = std::max(worst, fresh_page_and_api(port_));
        std::this_thread::sleep_for(50ms);
    }
    trickling = false;
    trickle.join();
    EXPECT_LT(worst, 1s);
    int closed = 0;
    for (auto& c : slow) closed += c->closed_by_server();
    EXPECT_EQ(closed, 200) << "a request must come whole within " << request_time_limit.count() << " s";
    for (int fd : streams) ::close(fd);
}

// After a request HTTP forbids the server answers 400 and closes: nothing
// that follows on the connection is read as another request.
TEST_F(ServedPanel, AMalformedRequestIsAnswered400AndTheConnectionClosed) {
    const std::string host = "Host: " + own_host(port_) + "\r\n";
    const std::string token = "X-Panel-Token: " + token_ + "\r\n";
    const std::string fail = "POST /api/failure?number=20&active=1 HTTP/1.1\r\n" + host + token;
    const std::string then = "POST /api/failure?number=20&active=1 HTTP/1.1\r\n" + host + token + "\r\n";
    struct Case {
        const char* what;
        std::string request;
    } cases[] = {
        {"two Origin headers, ours first",
         fail + "Origin: http://" + own_host(port_) + "\r\nOrigin: http://attacker.example\r\n\r\n"},
        {"conflicting lengths", fail + "Content-Length: 0\r\nContent-Length: 2\r\n\r\nxx"},
        {"a length with a transfer coding", fail + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"},
        {"a NUL in a header", fail + std::string("X-Note: a\0b\r\n\r\n", 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string answer;
        EXPECT_EQ(raw_status(port_, c.request + then, &answer), 400);
        EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << "one answer only: " << answer;
    }
    EXPECT_NE(get("/api/status").find("\"failures\":[]"), std::string::npos) << "no request got through";
    // A POST with no body and no length is a POST with an empty body.
    EXPECT_EQ(raw_status(port_, "POST /api/release HTTP/1.1\r\n" + host + token + "Connection: close\r\n\r\n"), 200);
    // And two good requests on one connection are both answered.
    std::string both;
    raw_status(port_,
               "POST /api/release HTTP/1.1\r\n" + host + token + "\r\n" + "GET /api/layout HTTP/1.1\r\n" + host +
                   "Connection: close\r\n\r\n",
               &both);
    EXPECT_NE(both.find("HTTP/1.1 200", 1), std::string::npos) << both;
}

}   // namespace panelhost::serve

namespace panelhost::serve {

// A flight whose save fails stays with the server: the page gets the error
// and the flight's text to download, and the next stop saves it.
TEST_F(ServedPanel, AFlightThatCannotBeSavedIsKeptUntilItIs) {
    ASSERT_EQ(post("/api/record?on=1"), 200);
    wait_until_updates(3);
    ASSERT_EQ(post(at("press", spot("Taliq Fuel Panel", 100, 92))), 200);
    ASSERT_EQ(post("/api/release"), 200);
    // The recordings folder cannot be made: a file has its name.
    std::ofstream(recordings_) << "in the way";
    std::string answer;
    ASSERT_EQ(post("/api/record?on=0", &answer), 500);
    const nlohmann::json failed = nlohmann::json::parse(answer);
    EXPECT_NE(failed["error"].get<std::string>().find(recordings_.string()), std::string::npos) << answer;
    const std::string text = failed["text"].get<std::string>();
    EXPECT_NE(text.find("held = g[\"Taliq Fuel Panel\"]"), std::string::npos) << answer;
    std::string status = get("/api/status");
    EXPECT_NE(status.find("\"recording\":false,\"unsaved\":1"), std::string::npos) << status;

    fs::remove(recordings_);
    ASSERT_EQ(post("/api/record?on=0", &answer), 200) << "stopped again: saved now";
    const nlohmann::json saved = nlohmann::json::parse(answer);
    std::ifstream in(saved["script"].get<std::string>());
    const std::string on_disk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(on_disk, text) << "the flight kept is the flight flown";
    EXPECT_NE(get("/api/status").find("\"unsaved\":0"), std::string::npos);
    EXPECT_EQ(post("/api/record?on=0"), 409) << "nothing left to save";
}

// Ctrl-C or SIGTERM ends serve cleanly: the flight being recorded is saved.
TEST(ServeCommand, SavesTheFlightBeingRecordedWhenStopped) {
    if (!every_module_built()) GTEST_SKIP() << "the panel's modules are not all part of this build";
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const fs::path folder = fs::temp_directory_path() / ("serve-stop-test-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        const std::string command = "echo $$; cd '" + folder.string() + "' && exec " +
                                    (default_gauge_folder() / "panelhost").string() + " serve --port 0 --panel '" +
                                    (fs::path(PANEL_SOURCE_DIR) / "aircraft" / "panel.cfg").string() + "' 2>&1";
        FILE* out = ::popen(command.c_str(), "r");
        ASSERT_NE(out, nullptr);
        char line[512];
        ASSERT_NE(std::fgets(line, sizeof line, out), nullptr);
        const pid_t pid = std::atoi(line);
        int port = 0;
        while (port == 0 && std::fgets(line, sizeof line, out) != nullptr) {
            std::cmatch m;
            if (std::regex_search(line, m, std::regex("on http://127\\.0\\.0\\.1:(\\d+)/"))) port = std::stoi(m[1]);
        }
        ASSERT_GT(port, 0);
        std::string page;
        ASSERT_EQ(get_status(port, "/", &page), 200);
        std::smatch token;
        ASSERT_TRUE(std::regex_search(page, token, std::regex(R"re(name="panel-token" content="([0-9a-f]{32})")re")));
        EXPECT_EQ(raw_status(port, "POST /api/record?on=1 HTTP/1.1\r\nHost: " + own_host(port) +
                                       "\r\nX-Panel-Token: " + token[1].str() + "\r\nConnection: close\r\n\r\n"),
                  200);
        std::this_thread::sleep_for(300ms);
        ::kill(pid, signal);
        std::string rest;
        while (std::fgets(line, sizeof line, out) != nullptr) rest += line;
        EXPECT_EQ(::pclose(out), 0) << rest;
        EXPECT_NE(rest.find("the flight recorded was saved as " + (folder / "recordings" / "flight-1.lua").string()),
                  std::string::npos)
            << rest;
        std::ifstream in(folder / "recordings" / "flight-1.lua");
        const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(script.find("p:open("), std::string::npos) << script;
        EXPECT_TRUE(fs::exists(folder / "recordings" / "flight-1.trace.jsonl"));
        fs::remove_all(folder);
    }
}

}   // namespace panelhost::serve

namespace panelhost::serve {

// Every kind of request at once, from many threads, for a few seconds:
// pages watching, the mouse, the side panel, time, resets and recordings.
// Each is answered, and the panel runs on (the thread sanitizer's run
// looks at this one for races).
TEST_F(ServedPanel, AMixedLoadIsAnsweredThroughout) {
    std::atomic<bool> running{true};
    std::atomic<int> good{0}, bad{0};
    const auto count = [&](int status) { (status >= 200 && status < 300 ? good : bad)++; };
    std::vector<std::thread> threads;
    // Pages watching: the whole panel at its own scale, one window at twice it.
    for (const char* asked : {"", "&scale=2&window=1"}) {
        threads.emplace_back([&, asked] {
            httplib::Client stream("127.0.0.1", port_);
            stream.set_read_timeout(20, 0);
            int messages = 0;
            stream.Get(("/api/stream?token=" + token_ + asked).c_str(), [&](const char* data, std::size_t n) {
                messages += std::string_view(data, n).find("data: ") != std::string_view::npos;
                return running.load();
            });
            (messages > 0 ? good : bad)++;
        });
    }
    const Spot pump = spot("Taliq Fuel Panel", 100, 92);
    const Spot lever = spot("Taliq Throttle", 50, 200);
    const std::vector<std::vector<std::string>> scripts = {
        {at("press", pump), "/api/release", at("press", lever), at("drag", lever), "/api/hold", "/api/release"},
        {"/api/input?name=airspeed&value=150", "/api/failure?number=20&active=1", "/api/failure?number=20&active=0",
         "/api/input?name=battery&value=1"},
        {"/api/pause?paused=1", "/api/step", "/api/pause?paused=0", "/api/speed?speed=8", "/api/speed?speed=1"},
        {"/api/record?on=1", "/api/reset", "/api/record?on=1", "/api/record?on=0"},
    };
    for (const auto& script : scripts) {
        threads.emplace_back([&, script] {
            httplib::Client client("127.0.0.1", port_);
            client.set_read_timeout(20, 0);
            client.set_default_headers({{"X-Panel-Token", token_}});
            for (std::size_t i = 0; running; ++i) {
                auto r = client.Post(script[i % script.size()].c_str());
                // Stopping a recording that a reset ended meanwhile is refused, and rightly.
                count(r && r->status == 409 ? 200 : r ? r->status : 0);
                std::this_thread::sleep_for(20ms);
            }
        });
    }
    for (int c = 0; c < 3; ++c) {
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port_);
            client.set_read_timeout(20, 0);
            const std::string paths[] = {"/api/status", "/api/window.png?window=" + std::to_string(c),
                                         "/api/hover?window=0&x=300&y=170", "/api/elements?gauge=3", "/api/map"};
            for (std::size_t i = 0; running; ++i) {
                auto r = client.Get(paths[i % 5].c_str());
                count(r ? r->status : 0);
            }
        });
    }
    std::this_thread::sleep_for(3s);
    running = false;
    for (auto& t : threads) t.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_GT(good.load(), 50);
    const std::uint64_t before = session_->updates();
    ASSERT_EQ(post("/api/pause?paused=0"), 200);
    ASSERT_EQ(post("/api/speed?speed=1"), 200);
    wait_until_updates(before + 5);
}

}   // namespace panelhost::serve
