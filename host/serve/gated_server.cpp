// httplib's server made for hostile clients: the door reads, the handlers answer.
#include "host/serve/gated_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "host/serve/bounded_stream.h"
#include "host/serve/request_head.h"

namespace panelhost::serve {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int listen_backlog = 256;
// Handler threads: every request they get is whole, so a few answer many.
constexpr std::size_t handler_threads = 16;
// Connections the door holds at most; beyond, the one waiting longest goes.
constexpr std::size_t door_capacity = 512;
// What a connection may have sent ahead of its answer (pipelined requests).
constexpr std::size_t read_ahead = head_limit + body_limit + 4096;

// httplib's accepting loop hands each connection to its task queue: the
// door takes it at once.
class AtOnce : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
};

thread_local BoundedStream* current_stream = nullptr;

void close_connection(int fd) {
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

// A short answer on a socket that does not block; what does not fit is not sent.
void send_refusal(int fd, int status, const std::string& why) {
    const std::string answer = refusal_answer(status, why);
    (void)!::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

}   // namespace

void hand_over_connection(std::function<void(int fd)> take) {
    if (current_stream != nullptr) current_stream->hand_over(std::move(take));
}

GatedServer::GatedServer() {
    set_socket_options([](socket_t fd) {
        int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    new_task_queue = [] { return new AtOnce; };
    wake_fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    handlers_ = std::make_unique<httplib::ThreadPool>(handler_threads);
    door_ = std::thread([this] { door(); });
}

GatedServer::~GatedServer() {
    close_all();
    ::close(wake_fd_);
}

void GatedServer::widen_backlog() { ::listen(svr_sock_, listen_backlog); }

void GatedServer::wake() {
    const std::uint64_t one = 1;
    (void)!::write(wake_fd_, &one, sizeof one);
}

void GatedServer::close_all() {
    if (closing_.exchange(true)) return;
    wake();
    if (door_.joinable()) door_.join();
    handlers_->shutdown();
    std::lock_guard lock(mutex_);
    for (Connection& c : arriving_) close_connection(c.fd);
    arriving_.clear();
}

GatedServer::Counts GatedServer::counts() const {
    std::lock_guard lock(mutex_);
    return {waiting_, slow_, malformed_, crowded_};
}

bool GatedServer::process_and_close_socket(socket_t fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    come_back({.fd = fd, .waiting = Clock::now()});
    return true;
}

void GatedServer::come_back(Connection connection) {
    {
        std::lock_guard lock(mutex_);
        if (closing_) {
            close_connection(connection.fd);
            return;
        }
        arriving_.push_back(std::move(connection));
    }
    wake();
}

void GatedServer::door() {
    std::vector<Connection> held;
    std::vector<pollfd> polled;
    char chunk[4096];
    while (!closing_) {
        {
            std::lock_guard lock(mutex_);
            for (Connection& c : arriving_) {
                c.ready = true;
                held.push_back(std::move(c));
            }
            arriving_.clear();
        }
        const auto now = Clock::now();
        // Each connection: read what came, then answer it, refuse it, drop it or wait on.
        std::vector<Connection> still;
        for (Connection& c : held) {
            bool gone = false;
            RequestHead head;
            if (c.ready) {
                while (c.bytes.size() < read_ahead) {
                    const ssize_t n = ::recv(c.fd, chunk, std::min(sizeof chunk, read_ahead - c.bytes.size()), 0);
                    if (n > 0) {
                        if (c.bytes.empty()) c.first_byte = now;
                        c.bytes.append(chunk, static_cast<std::size_t>(n));
                        continue;
                    }
                    gone = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
                    break;
                }
                if (!c.bytes.empty()) head = read_request_head(c.bytes);
            }
            if (head.state == RequestHead::State::complete && c.bytes.size() >= head.length) {
                // What came after this request is the next one's.
                std::string request = std::move(head.head);
                request.append(c.bytes, head.body_at, head.length - head.body_at);
                c.bytes.erase(0, head.length);
                answer(std::move(c), std::move(request));
                continue;
            }
            if (head.state == RequestHead::State::refused) {
                send_refusal(c.fd, head.status, head.why);
                close_connection(c.fd);
                std::lock_guard lock(mutex_);
                ++malformed_;
                continue;
            }
            if (gone) {
                close_connection(c.fd);
                continue;
            }
            const bool idle = c.bytes.empty() && now - c.waiting > keep_alive_wait;
            const bool slow = !c.bytes.empty() && now - c.first_byte > request_time_limit;
            if (idle || slow) {
                if (slow) send_refusal(c.fd, 408, "the request came too slowly");
                close_connection(c.fd);
                std::lock_guard lock(mutex_);
                slow_ += slow;
                continue;
            }
            still.push_back(std::move(c));
        }
        held = std::move(still);
        if (held.size() > door_capacity) {
            // Make room: the connections waiting longest go first.
            std::sort(held.begin(), held.end(),
                      [](const Connection& a, const Connection& b) { return a.waiting > b.waiting; });
            std::lock_guard lock(mutex_);
            while (held.size() > door_capacity) {
                close_connection(held.back().fd);
                held.pop_back();
                ++crowded_;
            }
        }
        {
            std::lock_guard lock(mutex_);
            waiting_ = held.size();
        }
        polled.assign(1, {.fd = wake_fd_, .events = POLLIN, .revents = 0});
        for (const Connection& c : held) polled.push_back({.fd = c.fd, .events = POLLIN, .revents = 0});
        // Wake for bytes, a new connection, or the next deadline (at most a quarter second on).
        ::poll(polled.data(), polled.size(), held.empty() ? -1 : 250);
        for (std::size_t i = 0; i < held.size(); ++i) held[i].ready = polled[i + 1].revents != 0;
        if (polled[0].revents & POLLIN) {
            std::uint64_t count = 0;
            (void)!::read(wake_fd_, &count, sizeof count);
        }
    }
    for (Connection& c : held) close_connection(c.fd);
}

void GatedServer::answer(Connection connection, std::string request) {
    auto c = std::make_shared<Connection>(std::move(connection));
    handlers_->enqueue([this, c, request = std::move(request)]() mutable {
        BoundedStream stream(c->fd, std::move(request));
        current_stream = &stream;
        bool closed = false;
        // The address the request came in on decides whether it needs pairing;
        // httplib leaves it empty for a stream of our own.
        const bool served =
            process_request(stream, c->served + 1 >= keep_alive_requests, closed, [&stream](httplib::Request& req) {
                if (req.local_addr.empty()) stream.get_local_ip_and_port(req.local_addr, req.local_port);
            });
        current_stream = nullptr;
        if (stream.taker()) {
            stream.taker()(c->fd);
        } else if (!served || closed || !is_running()) {
            close_connection(c->fd);
        } else {
            ++c->served;
            c->waiting = Clock::now();
            c->first_byte = c->waiting;
            come_back(std::move(*c));
        }
    });
}

}   // namespace panelhost::serve
