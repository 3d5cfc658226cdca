#include "host/serve/pairing.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "host/host_error.h"

namespace panelhost::serve {

namespace {

// Crockford's base32: no I, L, O or U to misread when the code is typed.
constexpr char code_digits[] = "0123456789abcdefghjkmnpqrstvwxyz";
constexpr std::size_t code_bytes = 10;     // 80 bits: 16 digits of 5 bits
constexpr std::size_t cookie_bytes = 32;   // 256 bits
constexpr int cookie_days = 30;

std::string code_text(const std::string& bytes) {
    std::string text;
    unsigned bits = 0, held = 0;
    for (unsigned char b : bytes) {
        held = held << 8 | b;
        bits += 8;
        while (bits >= 5) {
            bits -= 5;
            text += code_digits[(held >> bits) & 31];
        }
    }
    return text;
}

std::string hex_text(const std::string& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// What a person types for the code, as the code is written: lower case,
// no dashes or spaces, and the letters that look like digits read as them.
std::string typed_code(std::string_view typed) {
    std::string code;
    for (char c : typed) {
        if (c == '-' || c == ' ') continue;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == 'i' || c == 'l') c = '1';
        if (c == 'o') c = '0';
        code += c;
    }
    return code;
}

}   // namespace

std::string random_bytes(std::size_t length) {
    std::string bytes(length, '\0');
    std::size_t got = 0;
    while (got < length) {
        const ssize_t n = ::getrandom(bytes.data() + got, length - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw HostError(std::string("the kernel's random source failed: ") + std::strerror(errno));
        got += static_cast<std::size_t>(n);
    }
    return bytes;
}

bool same_secret(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i) differ |= static_cast<unsigned char>(a[i] ^ b[i]);
    return differ == 0;
}

Pairing::Pairing(std::function<Clock::time_point()> now) : now_(std::move(now)) {}

std::string Pairing::new_code() {
    std::string code = code_text(random_bytes(code_bytes));
    std::lock_guard lock(mutex_);
    code_ = code;
    code_expires_ = now_() + code_life;
    return code;
}

std::optional<std::string> Pairing::redeem(std::string_view typed) {
    const std::string code = typed_code(typed);
    std::lock_guard lock(mutex_);
    if (code_.empty() || now_() >= code_expires_ || !same_secret(code, code_)) return std::nullopt;
    code_.clear();   // used once
    std::string cookie = hex_text(random_bytes(cookie_bytes));
    cookies_.push_back(cookie);
    return cookie;
}

bool Pairing::paired(std::string_view cookie) const {
    std::lock_guard lock(mutex_);
    bool found = false;
    // Every cookie is compared, whichever matches.
    for (const std::string& c : cookies_) found = same_secret(cookie, c) || found;
    return found;
}

std::string pairing_cookie_header(const std::string& cookie) {
    return std::string(Pairing::cookie_name) + "=" + cookie +
           "; Path=/; Max-Age=" + std::to_string(cookie_days * 24 * 3600) + "; HttpOnly; SameSite=Strict";
}

std::optional<std::string_view> cookie_value(std::string_view header, std::string_view name) {
    while (!header.empty()) {
        const std::size_t end = std::min(header.find(';'), header.size());
        std::string_view pair = header.substr(0, end);
        header.remove_prefix(std::min(end + 1, header.size()));
        while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
        while (!pair.empty() && pair.back() == ' ') pair.remove_suffix(1);
        const std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos && pair.substr(0, equals) == name) return pair.substr(equals + 1);
    }
    return std::nullopt;
}

}   // namespace panelhost::serve
