#include "host/file_watch.h"

#if defined(_WIN32)
#include "host/win32/platform_calls.h"
#else
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#endif

namespace panelhost {

#if defined(_WIN32)

FileWatch::FileWatch(const std::filesystem::path&) {}

FileWatch::~FileWatch() = default;

std::vector<std::string> FileWatch::written() { return win32::take_files_written(); }

#else

FileWatch::FileWatch(const std::filesystem::path& folder) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
        ::close(fd_);
        fd_ = -1;   // nothing is recorded, nothing else changes
    }
}

FileWatch::~FileWatch() {
    if (fd_ >= 0) ::close(fd_);
}

std::vector<std::string> FileWatch::written() {
    std::vector<std::string> names;
    if (fd_ < 0) return names;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t size = ::read(fd_, buffer, sizeof buffer);
        if (size <= 0) break;
        for (ssize_t at = 0; at < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && (event->mask & IN_ISDIR) == 0) names.emplace_back(event->name);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return names;
}

#endif

}  // namespace panelhost
