// One request's head read as HTTP/1.1 says, before any handler sees it.
#include "host/serve/request_head.h"

#include <strings.h>

#include <cstring>

#include <vector>

#include "host/json_text.h"
#include "host/serve/request_checks.h"

namespace panelhost::serve {

namespace {

bool is_token_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool is_token(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (!is_token_char(c)) return false;
    }
    return true;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool named(std::string_view name, const char* wanted) {
    return name.size() == std::strlen(wanted) && ::strncasecmp(name.data(), wanted, name.size()) == 0;
}

RequestHead refused(int status, std::string why) {
    return {.state = RequestHead::State::refused, .status = status, .why = std::move(why)};
}

}   // namespace

RequestHead read_request_head(std::string_view bytes) {
    // The head ends at its first empty line; lines end in CRLF (a bare LF is taken too).
    std::vector<std::string_view> lines;
    std::size_t at = 0, end = std::string_view::npos;
    while (at < bytes.size()) {
        const std::size_t lf = bytes.find('\n', at);
        if (lf == std::string_view::npos) break;
        std::string_view line = bytes.substr(at, lf - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        at = lf + 1;
        // Empty lines before the request line are allowed, and skipped.
        if (line.empty() && lines.empty()) continue;
        if (line.empty()) {
            end = at;
            break;
        }
        lines.push_back(line);
        if (lines.size() > header_count_limit + 1) return refused(431, "too many request headers");
    }
    if (end == std::string_view::npos) {
        if (bytes.size() > head_limit) return refused(431, "the request's head is too long");
        if (bytes.find('\0') != std::string_view::npos) return refused(400, "a NUL in the request");
        return {};
    }
    if (end > head_limit) return refused(431, "the request's head is too long");
    if (bytes.substr(0, end).find('\0') != std::string_view::npos) return refused(400, "a NUL in the request");

    // METHOD SP target SP HTTP/1.x
    const std::string_view request_line = lines.front();
    const std::size_t space1 = request_line.find(' ');
    const std::size_t space2 = space1 == std::string_view::npos ? space1 : request_line.find(' ', space1 + 1);
    if (space2 == std::string_view::npos || request_line.find(' ', space2 + 1) != std::string_view::npos ||
        !is_token(request_line.substr(0, space1)) || space2 == space1 + 1 ||
        (request_line.substr(space2 + 1) != "HTTP/1.1" && request_line.substr(space2 + 1) != "HTTP/1.0")) {
        return refused(400, "not an HTTP/1.1 request line");
    }
    const std::string_view method = request_line.substr(0, space1);

    std::string head = std::string(request_line) + "\r\n";
    int hosts = 0, origins = 0, tokens = 0;
    bool has_length = false, has_coding = false;
    std::string_view length_text;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.front() == ' ' || line.front() == '\t') return refused(400, "a folded header line");
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || !is_token(line.substr(0, colon))) {
            return refused(400, "a header line that is not \"name: value\"");
        }
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = trimmed(line.substr(colon + 1));
        for (char c : value) {
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) {
                return refused(400, "a control character in a header");
            }
        }
        if (named(name, "Host")) ++hosts;
        if (named(name, "Origin")) ++origins;
        if (named(name, "X-Panel-Token")) ++tokens;
        if (named(name, "Transfer-Encoding")) has_coding = true;
        if (named(name, "Content-Length")) {
            if (value.empty() || value.size() > 19 || value.find_first_not_of("0123456789") != std::string_view::npos) {
                return refused(400, "a Content-Length that is not a number");
            }
            if (has_length && value != length_text) return refused(400, "conflicting Content-Length headers");
            if (has_length) continue;   // the same length twice is one length
            has_length = true;
            length_text = value;
        }
        if (named(name, "Range")) continue;
        head += std::string(line) + "\r\n";
    }
    if (hosts > 1 || origins > 1 || tokens > 1)
        return refused(400, "a Host, Origin or X-Panel-Token header given twice");
    if (has_coding && has_length) return refused(400, "a Content-Length with a Transfer-Encoding");
    if (has_coding) return refused(411, "send the body with a Content-Length");
    const std::size_t body = has_length ? std::stoull(std::string(length_text)) : 0;
    if (body > body_limit) return refused(413, "the request's body is too large");
    // Without a length a request has no body; the handlers are told so.
    if (!has_length && method != "GET" && method != "HEAD") head += "Content-Length: 0\r\n";
    head += "\r\n";
    return {.state = RequestHead::State::complete, .body_at = end, .length = end + body, .head = std::move(head)};
}

std::string refusal_answer(int status, const std::string& why) {
    const std::string body = "{\"error\":" + json_string(why) + "}";
    const char* reason = status == 400   ? "Bad Request"
                         : status == 408 ? "Request Timeout"
                         : status == 411 ? "Length Required"
                         : status == 413 ? "Payload Too Large"
                         : status == 431 ? "Request Header Fields Too Large"
                         : status == 503 ? "Service Unavailable"
                                         : "Error";
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Type: application/json\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n"
           "Content-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}   // namespace panelhost::serve
