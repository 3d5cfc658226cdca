#include "host/output_file.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "host/host_error.h"

namespace panelhost {

namespace fs = std::filesystem;

namespace {

#if defined(_WIN32)
constexpr int exclusive_new = _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY;
constexpr int existing_device = _O_WRONLY | _O_BINARY;
constexpr int new_file_mode = _S_IREAD | _S_IWRITE;
int open_file(const fs::path& path, int flags) { return ::_wopen(path.c_str(), flags, new_file_mode); }
int write_some(int fd, const char* bytes, std::size_t size) {
    return ::_write(fd, bytes, static_cast<unsigned>(size > 1u << 30 ? 1u << 30 : size));
}
int close_file(int fd) { return ::_close(fd); }
#else
// O_EXCL refuses any name that is there, a symbolic link included.
constexpr int exclusive_new = O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW;
constexpr int existing_device = O_WRONLY | O_CLOEXEC | O_NOCTTY;
constexpr mode_t new_file_mode = 0666;   // less the umask, as any file a program makes
int open_file(const fs::path& path, int flags) { return ::open(path.c_str(), flags, new_file_mode); }
ssize_t write_some(int fd, const char* bytes, std::size_t size) { return ::write(fd, bytes, size); }
int close_file(int fd) { return ::close(fd); }
#endif

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto written = write_some(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

[[noreturn]] void cannot(const fs::path& file, const char* what, const std::string& why) {
    throw HostError(file.string() + ": cannot write " + what + " (" + why + ")");
}

// What a chain of symbolic links names, the last one perhaps not yet made.
fs::path followed(const fs::path& file) {
    fs::path path = file;
    std::error_code error;
    for (int links = 0; links < 40 && fs::is_symlink(fs::symlink_status(path, error)); ++links) {
        const fs::path target = fs::read_symlink(path, error);
        if (error) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

// Windows' devices go by reserved names in every folder (NUL, CON, COM1,
// "nul.txt" as well); the file system knows nothing of them.
bool is_windows_device(const fs::path& file) {
#if defined(_WIN32)
    std::string stem = file.filename().string();
    stem = stem.substr(0, stem.find('.'));
    for (const char* device : {"NUL", "CON", "PRN", "AUX"}) {
        if (::strcasecmp(stem.c_str(), device) == 0) return true;
    }
    const bool port = ::strncasecmp(stem.c_str(), "COM", 3) == 0 || ::strncasecmp(stem.c_str(), "LPT", 3) == 0;
    return port && stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9';
#else
    (void)file;
    return false;
#endif
}

std::string hex_name() {
    static std::random_device entropy;
    char text[24];
    std::snprintf(text, sizeof text, "%08x%08x", entropy(), entropy());
    return text;
}

void write_in_place(const fs::path& file, const fs::path& device, std::string_view bytes, const char* what) {
    const int fd = open_file(device, existing_device);
    if (fd < 0) cannot(file, what, std::strerror(errno));
    const bool written = write_all(fd, bytes);
    const int saved_errno = errno;
    if (close_file(fd) != 0 || !written) cannot(file, what, std::strerror(written ? errno : saved_errno));
}

void replace_whole(const fs::path& file, const fs::path& target, std::string_view bytes, const char* what) {
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        throw HostError(file.string() + ": cannot write " + what + ": there is no folder " + folder.string() +
                        " (make it first)");
    }
    fs::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder / ("." + target.filename().string() + "." + hex_name() + ".part");
        fd = open_file(temporary, exclusive_new);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) cannot(file, what, std::strerror(errno));
    const bool written = write_all(fd, bytes);
    const int saved_errno = errno;
    if (close_file(fd) != 0 || !written) {
        const int why = written ? errno : saved_errno;
        fs::remove(temporary, error);
        cannot(file, what, std::strerror(why));
    }
    fs::rename(temporary, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        cannot(file, what, error.message());
    }
}

}   // namespace

void write_output_file(const fs::path& file, std::string_view bytes, const char* what) {
    if (file == "-") {
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
            throw HostError(std::string("-: cannot write ") + what + " to standard output");
        }
        return;
    }
    const fs::path target = followed(file);
    std::error_code error;
    const fs::file_status status = fs::status(target, error);
    if (fs::is_directory(status)) {
        throw HostError(file.string() + ": is a folder: name a file to write " + what + " in");
    }
    if ((fs::exists(status) && !fs::is_regular_file(status)) || is_windows_device(target)) {
        write_in_place(file, target, bytes, what);
    } else {
        replace_whole(file, target, bytes, what);
    }
}

std::string picture_name_problem(const fs::path& file) {
    const std::string extension = file.extension().string();
    if (extension.empty() || ::strcasecmp(extension.c_str(), ".png") == 0) return {};
    return file.string() + " names a " + extension + " file, but the picture is a PNG: name it " +
           fs::path(file).replace_extension(".png").string();
}

}   // namespace panelhost
