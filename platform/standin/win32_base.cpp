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

STANDIN_API int wsprintfA(LPSTR buffer, LPCSTR format, ...) {
    constexpr std::size_t windows_limit = 1025;   // 1024 characters and the terminator
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, windows_limit, format, args);
    va_end(args);
    return written < 0 ? 0 : (written >= static_cast<int>(windows_limit) ? 1024 : written);
}
