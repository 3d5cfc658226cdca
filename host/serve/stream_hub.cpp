// The pages' streams, all written by one thread of their own.
#include "host/serve/stream_hub.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "host/serve/panel_session.h"

namespace panelhost::serve {

namespace {

using Clock = std::chrono::steady_clock;

// While every page has taken its bytes the writer waits for the panel's
// news; a new page or the end are looked at after at most this.
constexpr auto news_wait = std::chrono::milliseconds(100);
// While a page has bytes left, the writer looks again after at most this.
constexpr int write_wait_ms = 20;
// A comment now and then tells a quiet stream from a lost one.
constexpr auto quiet_interval = std::chrono::seconds(10);
// A page that takes no bytes for this long has gone.
constexpr auto stall_limit = std::chrono::seconds(10);

const char stream_head[] =
    "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-store\r\n"
    "X-Content-Type-Options: nosniff\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";

std::string chunk(const std::string& text) {
    char size[24];
    std::snprintf(size, sizeof size, "%zx\r\n", text.size());
    return size + text + "\r\n";
}

}   // namespace

struct StreamHub::Stream {
    int fd;
    std::string client;
    StreamCursor cursor;
    std::string pending;   // bytes not yet taken by the page
    Clock::time_point last_sent, last_taken;
};

StreamHub::StreamHub(PanelSession& session) : session_(session), wake_fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    writer_ = std::thread([this] { write_all(); });
}

StreamHub::~StreamHub() {
    stop();
    ::close(wake_fd_);
}

void StreamHub::wake() {
    const std::uint64_t one = 1;
    (void)!::write(wake_fd_, &one, sizeof one);
}

std::optional<StreamHub::Refusal> StreamHub::reserve(const std::string& client) {
    std::lock_guard lock(mutex_);
    if (stopping_) return Refusal{503, "the server is stopping"};
    if (per_client_[client] >= streams_per_client) {
        return Refusal{429, "this address has " + std::to_string(streams_per_client) +
                                " streams of the panel open already: close a page of the panel and reload"};
    }
    if (taken_ >= streams_in_all) {
        return Refusal{503, "the panel has " + std::to_string(streams_in_all) +
                                " streams open already: close a page of the panel and reload"};
    }
    ++per_client_[client];
    ++taken_;
    return std::nullopt;
}

void StreamHub::adopt(int fd, const std::string& client, StreamCursor cursor) {
    auto stream = std::make_unique<Stream>(
        Stream{.fd = fd, .client = client, .cursor = std::move(cursor), .pending = stream_head});
    stream->last_sent = stream->last_taken = Clock::now();
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            // The writer has ended: the page is told nothing more.
            ::close(fd);
            --taken_;
            return;
        }
        arriving_.push_back(std::move(stream));
    }
    wake();
}

void StreamHub::stop() {
    std::call_once(stopped_, [this] {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake();
        writer_.join();
    });
}

std::size_t StreamHub::open() const {
    std::lock_guard lock(mutex_);
    return open_;
}

void StreamHub::write_all() {
    std::vector<std::unique_ptr<Stream>> streams;
    std::vector<pollfd> polled;
    std::uint64_t news = 0;
    const auto end = [&](Stream& s) {
        ::shutdown(s.fd, SHUT_RDWR);
        ::close(s.fd);
        session_.watch(s.cursor, false);
        std::lock_guard lock(mutex_);
        if (--per_client_[s.client] == 0) per_client_.erase(s.client);
        --taken_;
    };
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            for (auto& s : arriving_) {
                session_.watch(s->cursor, true);
                streams.push_back(std::move(s));
            }
            arriving_.clear();
            open_ = streams.size();
        }
        const auto now = Clock::now();
        std::vector<std::unique_ptr<Stream>> still;
        bool stopped = false;
        for (auto& s : streams) {
            // A page is sent its next message only once it took the last:
            // one behind gets what changed since, as a whole.
            if (s->pending.empty() && !stopped) {
                const auto message = session_.next_message(s->cursor, std::chrono::milliseconds(0));
                if (!message) {
                    stopped = true;
                } else if (!message->empty()) {
                    s->pending = chunk("data: " + *message + "\n\n");
                } else if (now - s->last_sent > quiet_interval) {
                    s->pending = chunk(": quiet\n\n");
                }
                if (!s->pending.empty()) s->last_sent = now;
            }
            bool gone = stopped;
            while (!gone && !s->pending.empty()) {
                const ssize_t n = ::send(s->fd, s->pending.data(), s->pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0) {
                    s->pending.erase(0, static_cast<std::size_t>(n));
                    s->last_taken = now;
                } else {
                    gone = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
                    break;
                }
            }
            // Whatever the page sends on its stream is read and dropped; its end ends the stream.
            char ignored[512];
            for (int reads = 0; !gone && reads < 16; ++reads) {
                const ssize_t n = ::recv(s->fd, ignored, sizeof ignored, MSG_DONTWAIT);
                if (n < 0) break;
                gone = n == 0;
            }
            gone = gone || (!s->pending.empty() && now - s->last_taken > stall_limit);
            if (gone) {
                end(*s);
            } else {
                still.push_back(std::move(s));
            }
        }
        streams = std::move(still);
        polled.assign(1, {.fd = wake_fd_, .events = POLLIN, .revents = 0});
        for (const auto& s : streams) {
            if (!s->pending.empty()) polled.push_back({.fd = s->fd, .events = POLLOUT, .revents = 0});
        }
        if (streams.empty() || polled.size() > 1) {
            ::poll(polled.data(), polled.size(), streams.empty() ? -1 : write_wait_ms);
            std::uint64_t count = 0;
            (void)!::read(wake_fd_, &count, sizeof count);
        } else {
            news = session_.wait_news(news, news_wait);
        }
    }
    for (auto& s : streams) end(*s);
    std::lock_guard lock(mutex_);
    for (auto& s : arriving_) {
        ::close(s->fd);
        --taken_;
    }
    arriving_.clear();
    open_ = 0;
}

}   // namespace panelhost::serve
