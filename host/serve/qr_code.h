// A QR code of a short text (the pairing address), drawn for a terminal:
// byte mode, error correction level M, versions 1 to 10 (up to 213 bytes).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace panelhost::serve {

class QrCode {
public:
    // The smallest code that holds `text`; nullopt when it is too long.
    static std::optional<QrCode> encode(std::string_view text);

    int version() const { return version_; }
    int size() const { return size_; }   // modules on a side: 17 + 4 × version
    int mask() const { return mask_; }
    bool dark(int x, int y) const {
        return modules_[static_cast<std::size_t>(y) * static_cast<std::size_t>(size_) + static_cast<std::size_t>(x)];
    }

    // The code with its quiet zone of 4 modules, two rows to a line in
    // Unicode half blocks. With `colour`, ANSI colours put dark modules on a
    // white ground whatever the terminal's own colours; without, the
    // terminal's text colour is taken for light (a light-on-dark terminal).
    std::string terminal_text(bool colour) const;

private:
    QrCode(int version, int mask, std::vector<bool> modules);

    int version_ = 0, size_ = 0, mask_ = 0;
    std::vector<bool> modules_;
};

}   // namespace panelhost::serve
