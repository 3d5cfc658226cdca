// Which files in the working folder were written, as they are written:
// natively a Linux inotify watch, read without waiting after module code has
// run; on Windows the files the modules' own calls wrote (the recording of
// their platform calls sees each file closed after writing or moved into place).
#pragma once

#include <filesystem>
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

private:
    int fd_ = -1;
};

}  // namespace panelhost
