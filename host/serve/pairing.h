// Pairing of devices on the home network: a one-time code shown on the
// serving machine's terminal, traded once for a cookie that is the device's
// credential from then on.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace panelhost::serve {

class Pairing {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::minutes code_life{10};
    static constexpr const char* cookie_name = "panel_pair";

    // `now` is the clock the code's life is measured on (a test's own).
    explicit Pairing(std::function<Clock::time_point()> now = Clock::now);

    // A fresh code (80 random bits, 16 letters and digits) that replaces any
    // earlier one; good for one use within code_life.
    std::string new_code();
    // The code given (case and dashes aside) traded for a new cookie value;
    // nullopt for a wrong, used or expired code.
    std::optional<std::string> redeem(std::string_view code);
    // True for a cookie value that an earlier redeem gave out.
    bool paired(std::string_view cookie) const;

private:
    std::function<Clock::time_point()> now_;
    mutable std::mutex mutex_;
    std::string code_;   // empty: none waiting
    Clock::time_point code_expires_{};
    std::vector<std::string> cookies_;
};

// The Set-Cookie value that makes a browser send `cookie` back on every
// request to this server, out of reach of scripts and of other sites.
std::string pairing_cookie_header(const std::string& cookie);

// The value of cookie `name` in a Cookie request header; nullopt when it is
// not there.
std::optional<std::string_view> cookie_value(std::string_view header, std::string_view name);

// `length` bytes from the kernel's random source; throws when it fails.
std::string random_bytes(std::size_t length);

// True when the two texts are equal, in a time that depends only on their
// lengths.
bool same_secret(std::string_view a, std::string_view b);

}   // namespace panelhost::serve
