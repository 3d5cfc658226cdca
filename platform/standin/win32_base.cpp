// Native stand-ins of the basic Windows calls: each reports to the sink and
// can be made to fail from a test.
#include <cstdarg>
#include <cstdio>

#include "platform/standin/sink.h"
#include "platform/win32.h"

#define STANDIN_API extern "C" __attribute__((visibility("default")))

STANDIN_API BOOL WINAPI PlaySoundA(LPCSTR sound, HMODULE, DWORD flags) {
    if (standin::report_play_sound(sound, flags)) return FALSE;
    // A file that is not there plays nothing, as with SND_NODEFAULT.
    return (flags & SND_FILENAME) == 0 || !standin::resolve_windows_path(sound).empty() ? TRUE : FALSE;
}

STANDIN_API int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    standin::report_message_box(reinterpret_cast<std::uintptr_t>(owner), text, caption, style);
    return IDOK;
}

STANDIN_API HWND WINAPI GetActiveWindow() { return reinterpret_cast<HWND>(standin::active_window()); }

namespace {

constexpr std::size_t windows_limit = 1025;   // 1024 characters and the terminator

// Whether the format is plain text and %d conversions with at most the '0'
// flag and a width (what the readouts format on every update), short
// enough to fit the limit whatever the values.
bool only_plain_integers(const char* format) {
    std::size_t longest = 0;
    for (const char* f = format; *f != '\0'; ++f) {
        if (*f != '%') {
            ++longest;
            continue;
        }
        ++f;
        while (*f == '0') ++f;
        unsigned width = 0;
        for (; *f >= '0' && *f <= '9'; ++f) {
            width = width * 10 + static_cast<unsigned>(*f - '0');
            if (width > 64) return false;
        }
        if (*f != 'd') return false;
        longest += width > 11 ? width : 11;   // "-2147483648"
    }
    return longest < windows_limit;
}

// A format only_plain_integers accepted, formatted as printf does.
int format_plain_integers(char* out, const char* format, va_list args) {
    char* at = out;
    for (const char* f = format; *f != '\0'; ++f) {
        if (*f != '%') {
            *at++ = *f;
            continue;
        }
        ++f;
        const bool zeros = *f == '0';
        while (*f == '0') ++f;
        int width = 0;
        for (; *f != 'd'; ++f) width = width * 10 + (*f - '0');
        const int value = va_arg(args, int);
        unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
        char digits[10];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        const int sign = value < 0 ? 1 : 0;
        int pad = width - count - sign;
        if (!zeros) {
            for (; pad > 0; --pad) *at++ = ' ';
        }
        if (sign) *at++ = '-';
        for (; pad > 0; --pad) *at++ = '0';
        while (count > 0) *at++ = digits[--count];
    }
    *at = '\0';
    return static_cast<int>(at - out);
}

}   // namespace

STANDIN_API int wsprintfA(LPSTR buffer, LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    int written;
    if (only_plain_integers(format)) {
        written = format_plain_integers(buffer, format, args);
    } else {
        written = std::vsnprintf(buffer, windows_limit, format, args);
    }
    va_end(args);
    return written < 0 ? 0 : (written >= static_cast<int>(windows_limit) ? 1024 : written);
}
