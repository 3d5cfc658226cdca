// httplib's server made for hostile clients: its connections read through
// BoundedStream, a listen backlog for many clients, no SO_REUSEPORT (with
// it a second server binds the same port and the two share its requests).
#pragma once

#include <httplib.h>

#include <chrono>

namespace panelhost::serve {

inline constexpr auto keep_alive_wait = std::chrono::seconds(2);
inline constexpr int keep_alive_requests = 100;

class GatedServer : public httplib::Server {
public:
    GatedServer();
    void widen_backlog();

private:
    bool process_and_close_socket(socket_t fd) override;
};

}  // namespace panelhost::serve
