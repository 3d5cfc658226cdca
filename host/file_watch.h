// Which files in the working folder were written, as they are written:
// natively a Linux inotify watch, read without waiting after module code has
// run; on Windows the files the modules' own calls wrote (the recording of
// their platform calls sees each file closed after writing or moved into place).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace panelhost {

class FileWatch {
public:
    explicit FileWatch(const std::filesystem::path& folder);
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Names of files closed after writing or moved into the folder since the
    // last call, in order.
    std::vector<std::string> written();
    void forget() { written(); }

    // False only when this thread's own calls have written nothing since
    // the last written(), known without a system call. The update loop asks
    // after every update and reads only on true.
    bool may_have_written() const;

private:
    class ReadyNotice;
    int fd_ = -1;
    std::unique_ptr<ReadyNotice> ready_;   // null: no notice, read every time
};

}   // namespace panelhost
