// One whole request for httplib's parser, its answer sent within a time bound.
#include "host/serve/bounded_stream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace panelhost::serve {

namespace {

// A client that takes no bytes of its answer for this long is let go.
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

}   // namespace

bool BoundedStream::is_writable() const {
    if (take_) return true;
    pollfd p{.fd = fd_, .events = POLLOUT, .revents = 0};
    return ::poll(&p, 1, write_wait_ms) > 0 && (p.revents & (POLLERR | POLLHUP)) == 0;
}

ssize_t BoundedStream::read(char* ptr, std::size_t size) {
    const std::size_t n = std::min(size, request_.size() - read_);
    if (n == 0) return -1;   // the request is all there is
    std::memcpy(ptr, request_.data() + read_, n);
    read_ += n;
    return static_cast<ssize_t>(n);
}

ssize_t BoundedStream::write(const char* ptr, std::size_t size) {
    if (take_) return static_cast<ssize_t>(size);
    // The socket does not block: send what it takes, waiting a bounded time for room.
    std::size_t sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(fd_, ptr + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (!is_writable()) return -1;
        } else {
            return -1;
        }
    }
    return static_cast<ssize_t>(sent);
}

void BoundedStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    address_of(fd_, ::getpeername, ip, port);
}

void BoundedStream::get_local_ip_and_port(std::string& ip, int& port) const {
    address_of(fd_, ::getsockname, ip, port);
}

std::string remote_address(int fd) {
    std::string ip;
    int port = 0;
    address_of(fd, ::getpeername, ip, port);
    return ip;
}

}   // namespace panelhost::serve
