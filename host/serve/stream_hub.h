// The pages' streams, all written by one thread of their own: a page's
// stream holds no request thread, whatever the number of pages. Streams
// are capped per client and in all; a stream whose page stops reading is
// let go.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace panelhost::serve {

class PanelSession;
struct StreamCursor;

inline constexpr std::size_t streams_per_client = 16;
inline constexpr std::size_t streams_in_all = 64;

class StreamHub {
public:
    explicit StreamHub(PanelSession& session);
    ~StreamHub();
    StreamHub(const StreamHub&) = delete;
    StreamHub& operator=(const StreamHub&) = delete;

    // A place for one more stream of this client (its address); when there
    // is none, the refusal's status and what it says.
    struct Refusal {
        int status;
        std::string why;
    };
    std::optional<Refusal> reserve(const std::string& client);
    // The connection of a reserved place: its answer's head and the
    // session's messages at its cursor's scale and window go to it from now on.
    void adopt(int fd, const std::string& client, StreamCursor cursor);
    // Ends every stream and the writer.
    void stop();

    std::size_t open() const;

private:
    struct Stream;
    void write_all();
    void wake();

    PanelSession& session_;
    mutable std::mutex mutex_;
    std::map<std::string, std::size_t> per_client_;   // places taken, adopted or not
    std::size_t taken_ = 0;
    std::vector<std::unique_ptr<Stream>> arriving_;
    std::size_t open_ = 0;
    bool stopping_ = false;
    int wake_fd_ = -1;
    std::thread writer_;
    std::once_flag stopped_;
};

}   // namespace panelhost::serve
