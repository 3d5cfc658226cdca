// httplib's server made for hostile clients: one thread of its own (the
// door) reads every connection's request without blocking, refuses a
// malformed one (request_head.h) and drops a connection that sends its
// request slower than a bound; only whole requests reach the handler
// threads, which therefore never wait on a client. Also a wide listen
// backlog, and no SO_REUSEPORT (with it a second server binds the same
// port and the two share its requests).
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace panelhost::serve {

inline constexpr auto keep_alive_wait = std::chrono::seconds(2);
inline constexpr int keep_alive_requests = 100;
// From its first byte, a request must be whole within this.
inline constexpr auto request_time_limit = std::chrono::seconds(2);

class GatedServer : public httplib::Server {
public:
    GatedServer();
    ~GatedServer() override;
    GatedServer(const GatedServer&) = delete;
    GatedServer& operator=(const GatedServer&) = delete;

    void widen_backlog();
    // Ends the door and the handler threads, closing what they hold; after stop().
    void close_all();

    // What the door has met, for people: connections dropped for sending
    // their request too slowly, refused for a malformed one, let go to make
    // room.
    struct Counts {
        std::size_t waiting = 0, slow = 0, malformed = 0, crowded = 0;
    };
    Counts counts() const;

private:
    struct Connection {
        int fd = -1;
        std::string bytes;                               // received, not yet answered
        int served = 0;                                  // requests answered on it
        std::chrono::steady_clock::time_point waiting;   // since its last answer (or its start)
        std::chrono::steady_clock::time_point first_byte{};
        bool ready = true;   // the door: bytes may have come
    };

    bool process_and_close_socket(socket_t fd) override;
    void door();
    void answer(Connection connection, std::string request);
    void come_back(Connection connection);
    void wake();

    int wake_fd_ = -1;
    std::thread door_;
    std::unique_ptr<httplib::ThreadPool> handlers_;
    mutable std::mutex mutex_;
    std::vector<Connection> arriving_;   // new or answered, for the door
    std::atomic<bool> closing_{false};
    std::size_t waiting_ = 0, slow_ = 0, malformed_ = 0, crowded_ = 0;
};

// From a handler: once its answer is made, the connection goes to `take`
// instead of being answered, kept or closed.
void hand_over_connection(std::function<void(int fd)> take);

}   // namespace panelhost::serve
