// Native stand-ins of the basic Windows calls: each reports to the sink and
// can be made to fail from a test.
#include <cstdarg>
#include <cstdio>

#include "platform/standin/sink.h"
#include "platform/win32.h"

#define STANDIN_API extern "C" __attribute__((visibility("default")))

STANDIN_API BOOL WINAPI PlaySoundA(LPCSTR sound, HMODULE, DWORD flags) {
    const bool failed = standin::fails("PlaySoundA");
    if (standin::Sink* sink = standin::sink()) {
        sink->sound({.api = "PlaySoundA", .file = sound ? sound : "", .flags = flags, .failed = failed});
    }
    if (failed) return FALSE;
    // A file that is not there plays nothing, as with SND_NODEFAULT.
    return (flags & SND_FILENAME) == 0 || !standin::resolve_windows_path(sound).empty() ? TRUE : FALSE;
}

STANDIN_API int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    if (standin::Sink* sink = standin::sink()) {
        sink->message_box({.owner = reinterpret_cast<std::uintptr_t>(owner),
                           .caption = caption ? caption : "",
                           .text = text ? text : "",
                           .style = style});
    }
    return IDOK;
}

STANDIN_API HWND WINAPI GetActiveWindow() {
    standin::Sink* sink = standin::sink();
    return reinterpret_cast<HWND>(sink ? sink->active_window() : 0);
}

STANDIN_API int wsprintfA(LPSTR buffer, LPCSTR format, ...) {
    constexpr std::size_t windows_limit = 1025;   // 1024 characters and the terminator
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, windows_limit, format, args);
    va_end(args);
    return written < 0 ? 0 : (written >= static_cast<int>(windows_limit) ? 1024 : written);
}
