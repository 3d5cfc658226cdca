// Asking a running `panelhost serve` for a new pairing code: the server
// leaves a file naming its process for its port, and `serve --pair` finds
// it there and signals it (SIGUSR1); the server prints the new code on its
// own terminal, where the first one was printed.
#pragma once

#include <filesystem>
#include <string>

namespace panelhost::serve {

// The file for a server of this user on `port`.
std::filesystem::path pairing_signal_file(int port);

// While it lives, the file names this process for `port`.
class PairingSignalFile {
public:
    explicit PairingSignalFile(int port);
    ~PairingSignalFile();
    PairingSignalFile(const PairingSignalFile&) = delete;
    PairingSignalFile& operator=(const PairingSignalFile&) = delete;

private:
    std::filesystem::path file_;
};

// Signals the server on `port`; the exit status, with a line for the user
// on standard output or standard error.
int ask_for_new_pairing_code(int port);

}   // namespace panelhost::serve
