// One whole request for httplib's parser, read beforehand by the server's
// door (gated_server.h), and its answer sent within a time bound: a handler
// thread never waits for a client's bytes. A connection taken over by a
// handler (a page's stream) sends nothing of httplib's answer.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace panelhost::serve {

class BoundedStream : public httplib::Stream {
public:
    BoundedStream(int fd, std::string request) : fd_(fd), request_(std::move(request)) {}

    bool is_readable() const override { return read_ < request_.size(); }
    bool is_writable() const override;
    ssize_t read(char* ptr, std::size_t size) override;
    ssize_t write(const char* ptr, std::size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return fd_; }

    // From now on the answer is not sent: the connection goes to `take`.
    void hand_over(std::function<void(int fd)> take) { take_ = std::move(take); }
    std::function<void(int fd)>& taker() { return take_; }

private:
    int fd_;
    std::string request_;
    std::size_t read_ = 0;
    std::function<void(int fd)> take_;
};

// The remote address of a connection ("127.0.0.1").
std::string remote_address(int fd);

}   // namespace panelhost::serve
