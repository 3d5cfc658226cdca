// The probe's calls: each a plain call of the imported function, as module code makes it.
#define PROBE_BUILDING
#include "tests/host/win32/probe_module.h"

#include <mmreg.h>
#include <msacm.h>

#include "modules/taliq/annunciator/soundlib/soundlib.h"

namespace {

// Gives a test one table of plain functions, so that it reaches the platform through this module's
// own import table. Most functions pass their arguments on to a single call with a few of them
// fixed; the wave and sound device functions chain several calls. The table holds their addresses
// and probe_calls hands it out. No changing state is kept here: it lives in the handles and
// structures that callers pass in, so what read_wave allocates stays with the caller until
// free_wave.
BOOL play_sound(const char* sound, DWORD flags) { return PlaySoundA(sound, nullptr, flags); }
// GetActiveWindow looks at the calling thread's windows; when it gives null, the box appears
// without an owner.
int message_box(const char* text, const char* caption, UINT style) {
    return MessageBoxA(GetActiveWindow(), text, caption, style);
}
HWND active_window() { return GetActiveWindow(); }
// Pads with zeros to five digits, so 42 becomes "00042", and returns the length without the
// terminator. Longer numbers are not cut, so out needs room for them.
int format_number(char* out, int value) { return wsprintfA(out, "%05d", value); }

HMMIO mmio_open(char* file, DWORD flags) { return mmioOpenA(file, nullptr, flags); }
MMRESULT mmio_close(HMMIO file) { return mmioClose(file, 0); }
LONG mmio_read(HMMIO file, char* out, LONG bytes) { return mmioRead(file, out, bytes); }
LONG mmio_seek(HMMIO file, LONG offset, int origin) { return mmioSeek(file, offset, origin); }
MMRESULT mmio_descend(HMMIO file, MMCKINFO* chunk, const MMCKINFO* parent, UINT flags) {
    return mmioDescend(file, chunk, parent, flags);
}
MMRESULT mmio_ascend(HMMIO file, MMCKINFO* chunk) { return mmioAscend(file, chunk, 0); }
MMRESULT mmio_get_info(HMMIO file, MMIOINFO* info) { return mmioGetInfo(file, info, 0); }
MMRESULT mmio_set_info(HMMIO file, const MMIOINFO* info) { return mmioSetInfo(file, info, 0); }
MMRESULT mmio_advance(HMMIO file, MMIOINFO* info) { return mmioAdvance(file, info, MMIO_READ); }
// The null object asks about all enabled ACM drivers instead of one, which gives the size of the
// largest format structure among them.
MMRESULT acm_metrics(DWORD* largest_format) { return acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, largest_format); }
HGLOBAL global_alloc(UINT flags, SIZE_T bytes) { return GlobalAlloc(flags, bytes); }
void* global_lock(HGLOBAL memory) { return GlobalLock(memory); }
// Returns null on success and the handle itself on failure, the reverse of the usual handle test.
HGLOBAL global_free(HGLOBAL memory) { return GlobalFree(memory); }

// Copies size bytes straight out of the file's I/O buffer, starting at the current position. The
// file must be open with a buffer. Returns 0, or 4, 5 or 6 for the step that failed.
int read_data(HMMIO file, BYTE* out, DWORD size) {
    MMIOINFO info{};
    if (mmioGetInfo(file, &info, 0) != MMSYSERR_NOERROR) return 4;
    for (DWORD i = 0; i < size; ++i) {
        // Equal pointers mean the buffer is used up and must be refilled. If they are still equal
        // after a successful advance, the file has ended before size bytes, which is step 5.
        if (info.pchNext == info.pchEndRead &&
            (mmioAdvance(file, &info, MMIO_READ) != MMSYSERR_NOERROR || info.pchNext == info.pchEndRead)) {
            return 5;
        }
        out[i] = static_cast<BYTE>(*info.pchNext++);
    }
    // The loop moved pchNext in a local copy; the file learns its new position through this call.
    return mmioSetInfo(file, &info, 0) == MMSYSERR_NOERROR ? 0 : 6;
}

// Clears wave first, so data is null after failures 1 to 3. A failure while copying leaves data
// allocated, and the caller still releases it with free_wave.
int read_wave(char* name, ProbeWave* wave) {
    *wave = {};
    HMMIO file = mmioOpenA(name, nullptr, MMIO_ALLOCBUF | MMIO_READ);
    if (file == nullptr) return 1;
    MMCKINFO riff{};
    MMCKINFO format{};
    MMCKINFO data{};
    format.ckid = mmioFOURCC('f', 'm', 't', ' ');
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    int step = 0;
    // The format read must deliver the whole structure. Ascending then skips whatever else the
    // chunk holds.
    if (mmioDescend(file, &riff, nullptr, 0) != MMSYSERR_NOERROR ||
        mmioDescend(file, &format, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR ||
        mmioRead(file, reinterpret_cast<HPSTR>(&wave->format), sizeof wave->format) != sizeof wave->format ||
        mmioAscend(file, &format, 0) != MMSYSERR_NOERROR) {
        step = 2;
    } else if (mmioSeek(file, static_cast<LONG>(riff.dwDataOffset + sizeof(FOURCC)), SEEK_SET) == -1 ||
               mmioDescend(file, &data, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) {
        step = 3;
    } else {
        // Movable memory has an address only while locked, so the lock is held for as long as
        // wave->data is in use.
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, data.cksize);
        wave->data = memory != nullptr ? static_cast<BYTE*>(GlobalLock(memory)) : nullptr;
        wave->size = data.cksize;
        step = wave->data != nullptr ? read_data(file, wave->data, data.cksize) : 4;
    }
    mmioClose(file, 0);
    return step;
}

// Gets the handle back from the locked pointer, since ProbeWave stores no handle. Clearing data
// makes a second call do nothing.
void free_wave(ProbeWave* wave) {
    if (wave->data == nullptr) return;
    HGLOBAL memory = GlobalHandle(wave->data);
    GlobalUnlock(memory);
    GlobalFree(memory);
    wave->data = nullptr;
}

HRESULT create_sound_device(IDirectSound** device) {
    using Create = HRESULT(WINAPI*)(LPCGUID, LPDIRECTSOUND*, LPUNKNOWN);
    HMODULE library = LoadLibraryA("dsound.dll");
    // The number 1 is passed as an ordinal in place of a name. A missing library and a missing
    // export both end as DSERR_NODRIVER. The library stays loaded, because the device's code lives
    // in it.
    FARPROC first_export = library ? GetProcAddress(library, MAKEINTRESOURCEA(1)) : nullptr;
    const auto create = reinterpret_cast<Create>(reinterpret_cast<void*>(first_export));
    return create != nullptr ? create(nullptr, device, nullptr) : DSERR_NODRIVER;
}

std::FILE* open_file(const char* name, const char* mode) { return std::fopen(name, mode); }
int close_file(std::FILE* file) { return std::fclose(file); }
// Without the flag that allows copying, a move to another volume fails.
BOOL move_file(const char* from, const char* to) { return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING); }

int fssound_load(FSSoundHandle* handle, const char* file) { return FSSound_load(handle, file); }
int fssound_play(FSSoundHandle handle) { return FSSound_play(handle, 0); }
int fssound_release(FSSoundHandle* handle) { return FSSound_release(handle); }

// clang-format off
constexpr ProbeCalls calls = {
    .play_sound = play_sound,
    .message_box = message_box,
    .active_window = active_window,
    .format_number = format_number,
    .mmio_open = mmio_open,
    .mmio_close = mmio_close,
    .mmio_read = mmio_read,
    .mmio_seek = mmio_seek,
    .mmio_descend = mmio_descend,
    .mmio_ascend = mmio_ascend,
    .mmio_get_info = mmio_get_info,
    .mmio_set_info = mmio_set_info,
    .mmio_advance = mmio_advance,
    .acm_metrics = acm_metrics,
    .global_alloc = global_alloc,
    .global_lock = global_lock,
    .global_free = global_free,
    .read_wave = read_wave,
    .free_wave = free_wave,
    .create_sound_device = create_sound_device,
    .open_file = open_file,
    .close_file = close_file,
    .move_file = move_file,
    .fssound_load = fssound_load,
    .fssound_play = fssound_play,
    .fssound_release = fssound_release,
    .soundlib_open = soundlib_open,
    .soundlib_looping_on = soundlib_looping_on,
    .soundlib_play = soundlib_play,
    .soundlib_stop = soundlib_stop,
    .soundlib_close = soundlib_close,
};
// clang-format on

}   // namespace

// The table is static: the caller frees nothing, and the pointer holds while the module stays
// loaded.
PROBE_API const ProbeCalls* probe_calls() { return &calls; }
