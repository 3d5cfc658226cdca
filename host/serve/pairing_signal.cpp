// Asking a running `panelhost serve` for a new pairing code.
#include "host/serve/pairing_signal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>

namespace panelhost::serve {

namespace fs = std::filesystem;

fs::path pairing_signal_file(int port) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const fs::path folder = runtime != nullptr && *runtime != '\0' ? fs::path(runtime) : fs::temp_directory_path();
    return folder / ("panelhost-serve-" + std::to_string(::getuid()) + "-" + std::to_string(port) + ".pid");
}

PairingSignalFile::PairingSignalFile(int port) : file_(pairing_signal_file(port)) {
    // Never through a link another user left there; readable by us alone.
    ::unlink(file_.c_str());
    const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        file_.clear();
        return;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    const bool written = ::write(fd, pid.data(), pid.size()) == static_cast<ssize_t>(pid.size());
    ::close(fd);
    if (!written) {
        ::unlink(file_.c_str());
        file_.clear();
    }
}

PairingSignalFile::~PairingSignalFile() {
    if (!file_.empty()) ::unlink(file_.c_str());
}

int ask_for_new_pairing_code(int port) {
    const fs::path file = pairing_signal_file(port);
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat about {};
    if (fd < 0 || ::fstat(fd, &about) != 0 || about.st_uid != ::getuid()) {
        if (fd >= 0) ::close(fd);
        std::cerr << "panelhost serve: no panelhost serve of yours runs on port " << port << " (" << file.string()
                  << " is missing): start one with --listen ADDRESS, or name its port with --port N\n";
        return 2;
    }
    char text[32] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    const long pid = n > 0 ? std::strtol(text, nullptr, 10) : 0;
    // The process must still be a panelhost serve: a pid is reused once it ends.
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    const std::string command((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (pid <= 0 || command.find("panelhost") == std::string::npos ||
        command.find(std::string("\0serve\0", 7)) == std::string::npos ||
        ::kill(static_cast<pid_t>(pid), SIGUSR1) != 0) {
        std::cerr << "panelhost serve: the panelhost serve on port " << port << " has ended (" << file.string()
                  << " is left over): start it again\n";
        return 2;
    }
    std::printf(
        "panelhost serve: the panelhost serve on port %d (process %ld) prints a new pairing address in its "
        "terminal\n",
        port, pid);
    return 0;
}

}   // namespace panelhost::serve
