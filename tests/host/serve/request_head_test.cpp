// A request's head as the server's door reads it: what HTTP/1.1 forbids is
// refused with its status before any handler sees it, and what the
// handlers get is one plain head.
#include <gtest/gtest.h>

#include <string>

#include "host/serve/request_head.h"

namespace panelhost::serve {
namespace {

using State = RequestHead::State;

const std::string line = "POST /api/release HTTP/1.1\r\nHost: 127.0.0.1:8018\r\n";

TEST(RequestHead, RefusesWhatTheStandardForbids) {
    struct Case {
        const char* what;
        std::string bytes;
        int status;
    } cases[] = {
        {"two Origin headers, ours first",
         line + "Origin: http://127.0.0.1:8018\r\nOrigin: http://attacker.example\r\n\r\n", 400},
        {"two Host headers", line + "Host: attacker.example\r\n\r\n", 400},
        {"two tokens", line + "X-Panel-Token: a\r\nX-Panel-Token: b\r\n\r\n", 400},
        {"conflicting lengths", line + "Content-Length: 0\r\nContent-Length: 5\r\n\r\nhello", 400},
        {"a length with a transfer coding", line + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n", 400},
        {"a transfer coding after the length", line + "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n", 400},
        {"a chunked body without a length", line + "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 411},
        {"a length that is not a number", line + "Content-Length: +5\r\n\r\n", 400},
        {"a length past any number", line + "Content-Length: 99999999999999999999999\r\n\r\n", 400},
        {"a NUL in a header", line + std::string("X-Note: a\0b\r\n\r\n", 15), 400},
        {"a NUL in the head not yet ended", line + std::string("X-Note: a\0b", 11), 400},
        {"a control character in a header", line + "X-Note: a\x1b[2Jb\r\n\r\n", 400},
        {"a folded header line", line + "X-Note: a\r\n  b\r\n\r\n", 400},
        {"a space before the colon", line + "Host : 127.0.0.1:8018\r\n\r\n", 400},
        {"a line that is no header", line + "nonsense\r\n\r\n", 400},
        {"not a request line", "GARBAGE\r\n\r\n", 400},
        {"a request line with a space too many", "GET / x HTTP/1.1\r\n\r\n", 400},
        {"another protocol", "GET / HTTP/2.0\r\n\r\n", 400},
        {"a body over the bound", line + "Content-Length: 4097\r\n\r\n", 413},
        {"a head over the bound", line + "X-Long: " + std::string(head_limit, 'a'), 431},
        {"too many headers",
         line +
             [] {
                 std::string many;
                 for (int i = 0; i < 60; ++i) many += "X-Filler-" + std::to_string(i) + ": x\r\n";
                 return many + "\r\n";
             }(),
         431},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RequestHead head = read_request_head(c.bytes);
        EXPECT_EQ(head.state, State::refused);
        EXPECT_EQ(head.status, c.status) << head.why;
        EXPECT_FALSE(head.why.empty());
    }
}

TEST(RequestHead, WaitsForTheRestOfAHead) {
    for (const std::string& part : {std::string("GET /api/sta"), line, line + "Origin: http://127.0.0.1:8018\r"}) {
        SCOPED_TRACE(part);
        EXPECT_EQ(read_request_head(part).state, State::incomplete);
    }
}

TEST(RequestHead, GivesTheHandlersOnePlainHead) {
    // A POST without a body and without a length has an empty body.
    RequestHead head = read_request_head(line + "X-Panel-Token: t\r\n\r\nGET /next HTTP/1.1\r\n");
    ASSERT_EQ(head.state, State::complete);
    EXPECT_EQ(head.head, line + "X-Panel-Token: t\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(head.length, (line + "X-Panel-Token: t\r\n\r\n").size()) << "the next request is not this one's";

    // The same length twice is one length; the body is counted in.
    head = read_request_head(line + "Content-Length: 3\r\ncontent-length: 3\r\n\r\nabcGET");
    ASSERT_EQ(head.state, State::complete);
    EXPECT_EQ(head.head, line + "Content-Length: 3\r\n\r\n");
    EXPECT_EQ(head.length - head.body_at, 3u);

    // Ranges are not served: the handlers never see one.
    head = read_request_head("GET /sound/a.wav HTTP/1.1\r\nRange: bytes=0-1\r\nrAnGe: bytes=2-3\r\nHost: h\r\n\r\n");
    ASSERT_EQ(head.state, State::complete);
    EXPECT_EQ(head.head, "GET /sound/a.wav HTTP/1.1\r\nHost: h\r\n\r\n");
}

}   // namespace
}   // namespace panelhost::serve
