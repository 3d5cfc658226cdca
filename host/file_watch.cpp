#include "host/file_watch.h"

#if defined(_WIN32)
#include "host/win32/platform_calls.h"
#else
#include <linux/io_uring.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <thread>
#endif

namespace panelhost {

#if defined(_WIN32)

class FileWatch::ReadyNotice {};

FileWatch::FileWatch(const std::filesystem::path&) {}

FileWatch::~FileWatch() = default;

std::vector<std::string> FileWatch::written() { return win32::take_files_written(); }

bool FileWatch::may_have_written() const { return true; }

#else

// A one-shot poll of the watch through an io_uring. The kernel posts the
// poll's completion into memory shared with us, so asking whether the watch
// has anything to read is a load instead of a read system call. The
// completion is posted as task work of the thread that armed the poll, which
// runs before the system call that queued the event (the close after
// writing, the rename) returns to that thread: after module code has run on
// it, a quiet ring means an empty watch.
class FileWatch::ReadyNotice {
public:
    // Null where the kernel gives no io_uring; the watch is then read every time.
    static std::unique_ptr<ReadyNotice> open(int watched) {
        std::unique_ptr<ReadyNotice> notice(new ReadyNotice(watched));
        if (!notice->mapped()) return nullptr;
        return notice;
    }

    ~ReadyNotice() {
        if (sq_ring_ != MAP_FAILED) ::munmap(sq_ring_, sq_size_);
        if (cq_ring_ != MAP_FAILED) ::munmap(cq_ring_, cq_size_);
        if (sqes_ != MAP_FAILED) ::munmap(sqes_, sqes_size_);
        if (ring_ >= 0) ::close(ring_);
    }
    ReadyNotice(const ReadyNotice&) = delete;
    ReadyNotice& operator=(const ReadyNotice&) = delete;

    // Armed by the calling thread and nothing completed since.
    bool quiet() const {
        return armed_ && armed_by_ == std::this_thread::get_id() &&
               __atomic_load_n(cq_tail_, __ATOMIC_ACQUIRE) == *cq_head_;
    }

    // Takes every completion; the poll needs arming again if its own came.
    void take() {
        unsigned head = *cq_head_;
        const unsigned tail = __atomic_load_n(cq_tail_, __ATOMIC_ACQUIRE);
        for (; head != tail; ++head) {
            if (cqes_[head & *cq_mask_].user_data == poll_tag(generation_)) armed_ = false;
        }
        __atomic_store_n(cq_head_, head, __ATOMIC_RELEASE);
    }

    // Polls the watch again from this thread (the watch read empty just
    // before, or an event in between completes the poll at once). A poll
    // armed by another thread is removed first: its completion would go to
    // that thread. False if the ring refuses.
    bool arm() {
        if (armed_ && armed_by_ == std::this_thread::get_id()) return true;
        unsigned count = 0;
        if (armed_) {
            io_uring_sqe& remove = next_sqe(count);
            remove.opcode = IORING_OP_POLL_REMOVE;
            remove.fd = -1;
            remove.addr = poll_tag(generation_);
            remove.user_data = remove_tag;
        }
        ++generation_;
        io_uring_sqe& poll = next_sqe(count);
        poll.opcode = IORING_OP_POLL_ADD;
        poll.fd = watched_;
        poll.poll32_events = POLLIN;
        poll.user_data = poll_tag(generation_);
        __atomic_store_n(sq_tail_, *sq_tail_ + count, __ATOMIC_RELEASE);
        if (::syscall(__NR_io_uring_enter, ring_, count, 0, 0, nullptr, 0) != static_cast<long>(count)) return false;
        armed_ = true;
        armed_by_ = std::this_thread::get_id();
        return true;
    }

private:
    static constexpr std::uint64_t remove_tag = 0;
    static std::uint64_t poll_tag(std::uint64_t generation) { return generation + 1; }

    explicit ReadyNotice(int watched) : watched_(watched) {
        io_uring_params params{};
        ring_ = static_cast<int>(::syscall(__NR_io_uring_setup, 4, &params));
        if (ring_ < 0) return;
        sq_size_ = params.sq_off.array + params.sq_entries * sizeof(unsigned);
        cq_size_ = params.cq_off.cqes + params.cq_entries * sizeof(io_uring_cqe);
        sqes_size_ = params.sq_entries * sizeof(io_uring_sqe);
        constexpr int access = PROT_READ | PROT_WRITE, sharing = MAP_SHARED | MAP_POPULATE;
        sq_ring_ = ::mmap(nullptr, sq_size_, access, sharing, ring_, IORING_OFF_SQ_RING);
        cq_ring_ = ::mmap(nullptr, cq_size_, access, sharing, ring_, IORING_OFF_CQ_RING);
        sqes_ = ::mmap(nullptr, sqes_size_, access, sharing, ring_, IORING_OFF_SQES);
        if (!mapped()) return;
        auto* sq = static_cast<char*>(sq_ring_);
        auto* cq = static_cast<char*>(cq_ring_);
        sq_tail_ = reinterpret_cast<unsigned*>(sq + params.sq_off.tail);
        sq_mask_ = reinterpret_cast<unsigned*>(sq + params.sq_off.ring_mask);
        sq_array_ = reinterpret_cast<unsigned*>(sq + params.sq_off.array);
        cq_head_ = reinterpret_cast<unsigned*>(cq + params.cq_off.head);
        cq_tail_ = reinterpret_cast<unsigned*>(cq + params.cq_off.tail);
        cq_mask_ = reinterpret_cast<unsigned*>(cq + params.cq_off.ring_mask);
        cqes_ = reinterpret_cast<io_uring_cqe*>(cq + params.cq_off.cqes);
    }

    bool mapped() const {
        return ring_ >= 0 && sq_ring_ != MAP_FAILED && cq_ring_ != MAP_FAILED && sqes_ != MAP_FAILED;
    }

    io_uring_sqe& next_sqe(unsigned& count) {
        const unsigned index = (*sq_tail_ + count++) & *sq_mask_;
        io_uring_sqe& sqe = static_cast<io_uring_sqe*>(sqes_)[index];
        std::memset(&sqe, 0, sizeof sqe);
        sq_array_[index] = index;
        return sqe;
    }

    int watched_;
    int ring_ = -1;
    void* sq_ring_ = MAP_FAILED;
    void* cq_ring_ = MAP_FAILED;
    void* sqes_ = MAP_FAILED;
    std::size_t sq_size_ = 0, cq_size_ = 0, sqes_size_ = 0;
    unsigned *sq_tail_ = nullptr, *sq_mask_ = nullptr, *sq_array_ = nullptr;
    unsigned *cq_head_ = nullptr, *cq_tail_ = nullptr, *cq_mask_ = nullptr;
    io_uring_cqe* cqes_ = nullptr;
    bool armed_ = false;
    std::thread::id armed_by_;
    std::uint64_t generation_ = 0;
};

FileWatch::FileWatch(const std::filesystem::path& folder) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
        ::close(fd_);
        fd_ = -1;   // nothing is recorded, nothing else changes
    }
    if (fd_ >= 0) ready_ = ReadyNotice::open(fd_);
}

FileWatch::~FileWatch() {
    ready_.reset();   // the ring's poll holds the watch
    if (fd_ >= 0) ::close(fd_);
}

bool FileWatch::may_have_written() const { return fd_ >= 0 && !(ready_ && ready_->quiet()); }

std::vector<std::string> FileWatch::written() {
    std::vector<std::string> names;
    if (fd_ < 0) return names;
    // Completions first, then the read, then the poll again: an event after
    // the read completes the new poll at once, so none goes unnoticed.
    if (ready_) ready_->take();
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
    if (ready_ && !ready_->arm()) ready_.reset();
    return names;
}

#endif

}   // namespace panelhost
