// One request's head read as HTTP/1.1 says, before any handler sees it: a
// head the standard forbids (a NUL, a folded line, conflicting or doubled
// lengths, a length with a transfer coding, a doubled Host or Origin) is
// refused with its status, and the connection is closed after it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace panelhost::serve {

// What one request may bring.
inline constexpr std::size_t head_limit = std::size_t{16} * 1024;
inline constexpr std::size_t body_limit = 4096;
inline constexpr std::size_t header_count_limit = 48;

struct RequestHead {
    enum class State { incomplete, complete, refused };
    State state = State::incomplete;
    int status = 0;            // refused: the answer's status
    std::string why;           // refused: what the answer says
    std::size_t body_at = 0;   // complete: where the body starts
    std::size_t length = 0;    // complete: the bytes of head and body
    // complete: the head as the handlers get it, Range headers left out
    // (whole files are sent, as HTTP allows) and a Content-Length of 0
    // given to a body-less request that names none.
    std::string head;
};

// Reads the head at the start of `bytes` (what the connection has sent so far).
RequestHead read_request_head(std::string_view bytes);

// The whole answer to a refused head, closing the connection.
std::string refusal_answer(int status, const std::string& why);

}   // namespace panelhost::serve
