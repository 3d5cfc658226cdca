// One connection's bytes for httplib's request parser, bounded in size and time.
#include "host/serve/bounded_stream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace panelhost::serve {

namespace {

constexpr int write_wait_ms = 5000;

template <class Call>
void address_of(int fd, Call call, std::string& ip, int& port) {
    sockaddr_storage a{};
    socklen_t length = sizeof a;
    ip.clear();
    port = 0;
    if (call(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) return;
    char text[64] = "";
    if (a.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (a.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    ip = text;
}

}  // namespace

void BoundedStream::begin_request() {
    budget_ = head_limit + body_limit;
    deadline_ = std::chrono::steady_clock::now() + request_time_limit;
    in_head_ = true;
    column_ = 0;
    begin_head(begin_);
}

bool BoundedStream::wait_next(std::chrono::milliseconds wait) {
    if (begin_ < end_) return true;
    pollfd p{.fd = fd_, .events = POLLIN, .revents = 0};
    return ::poll(&p, 1, static_cast<int>(wait.count())) > 0;
}

bool BoundedStream::is_readable() const { return begin_ < end_ || wait_readable(0); }

bool BoundedStream::is_writable() const {
    pollfd p{.fd = fd_, .events = POLLOUT, .revents = 0};
    return ::poll(&p, 1, write_wait_ms) > 0 && (p.revents & (POLLERR | POLLHUP)) == 0;
}

ssize_t BoundedStream::read(char* ptr, std::size_t size) {
    if (begin_ == end_) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
        if (left.count() <= 0 || budget_ == 0 || !wait_readable(static_cast<int>(left.count()))) return -1;
        const ssize_t n = ::recv(fd_, buffer_, std::min(sizeof buffer_, budget_), 0);
        if (n <= 0) return -1;
        budget_ -= static_cast<std::size_t>(n);
        begin_ = 0;
        end_ = static_cast<std::size_t>(n);
        begin_head(0);
    }
    const std::size_t n = std::min(size, end_ - begin_);
    std::memcpy(ptr, buffer_ + begin_, n);
    begin_ += n;
    return static_cast<ssize_t>(n);
}

ssize_t BoundedStream::write(const char* ptr, std::size_t size) {
    if (!is_writable()) return -1;
    return ::send(fd_, ptr, size, MSG_NOSIGNAL);
}

void BoundedStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    address_of(fd_, ::getpeername, ip, port);
}

void BoundedStream::get_local_ip_and_port(std::string& ip, int& port) const {
    address_of(fd_, ::getsockname, ip, port);
}

void BoundedStream::begin_head(std::size_t from) {
    static constexpr char range[] = "range";
    for (std::size_t i = from; in_head_ && i < end_; ++i) {
        const char c = buffer_[i];
        if (c == '\r') continue;
        if (c == '\n') {
            in_head_ = column_ != 0;   // an empty line ends the head
            column_ = 0;
            continue;
        }
        if (column_ == 0) matching_ = true;
        if (column_ < 5) matching_ = matching_ && std::tolower(static_cast<unsigned char>(c)) == range[column_];
        if (column_ == 4 && matching_) buffer_[i] = 'x';
        ++column_;
    }
}

bool BoundedStream::wait_readable(int ms) const {
    pollfd p{.fd = fd_, .events = POLLIN, .revents = 0};
    return ::poll(&p, 1, ms) > 0;
}

}  // namespace panelhost::serve
