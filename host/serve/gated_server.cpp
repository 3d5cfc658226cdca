// httplib's server made for hostile clients.
#include "host/serve/gated_server.h"

#include <sys/socket.h>
#include <unistd.h>

#include "host/serve/bounded_stream.h"

namespace panelhost::serve {

namespace {

constexpr int listen_backlog = 256;

}  // namespace

GatedServer::GatedServer() {
    set_socket_options([](socket_t fd) {
        int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
}

void GatedServer::widen_backlog() { ::listen(svr_sock_, listen_backlog); }

bool GatedServer::process_and_close_socket(socket_t fd) {
    BoundedStream stream(fd);
    bool served = true;
    for (int n = 0; n < keep_alive_requests && is_running(); ++n) {
        if (n > 0 && !stream.wait_next(keep_alive_wait)) break;
        stream.begin_request();
        bool closed = false;
        // The address the request came in on decides whether it needs pairing.
        served = process_request(stream, n + 1 == keep_alive_requests, closed, [&stream](httplib::Request& req) {
            if (req.local_addr.empty()) stream.get_local_ip_and_port(req.local_addr, req.local_port);
        });
        if (!served || closed) break;
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    return served;
}

}  // namespace panelhost::serve
