// One connection's bytes for httplib's request parser, with the bounds a
// slow or greedy client meets: each request must arrive whole within the
// time limit and within the size limit, or the connection is dropped. The
// library's own reading has neither bound.
//
// Range headers are renamed on the way in ("Rangx"): the library answers
// every range asked for, error answers included, a few bytes asked for
// becoming many times more sent. Whole files are sent instead, as HTTP
// allows; the page's files are small.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace panelhost::serve {

// What one request may bring: its head, its body, and the time to send them.
inline constexpr std::size_t head_limit = 16 * 1024;
inline constexpr std::size_t body_limit = 4096;
inline constexpr auto request_time_limit = std::chrono::seconds(4);

class BoundedStream : public httplib::Stream {
public:
    explicit BoundedStream(int fd) : fd_(fd) {}

    void begin_request();
    // Waits for the next request's first byte; false when none comes.
    bool wait_next(std::chrono::milliseconds wait);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, std::size_t size) override;
    ssize_t write(const char* ptr, std::size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return fd_; }

private:
    // Walks the head's new bytes from `from`, renaming Range headers.
    void begin_head(std::size_t from);
    bool wait_readable(int ms) const;

    int fd_;
    char buffer_[4096];
    std::size_t begin_ = 0, end_ = 0;
    std::size_t budget_ = 0;
    std::chrono::steady_clock::time_point deadline_{};
    bool in_head_ = false, matching_ = false;
    std::size_t column_ = 0;
};

}  // namespace panelhost::serve
