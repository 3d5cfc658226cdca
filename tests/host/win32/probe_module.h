// The probe: a DLL that imports the platform calls the way the gauge modules
// do, so that a test can drive each import through the probe's own import
// table, patched or not.
#pragma once

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <cstdint>
#include <cstdio>

#include "fssound/fssound.h"

#if defined(PROBE_BUILDING)
#define PROBE_API extern "C" __declspec(dllexport)
#else
#define PROBE_API extern "C" __declspec(dllimport)
#endif

// A PCM wave file read through the multimedia file I/O, its data in global memory.
struct ProbeWave {
    PCMWAVEFORMAT format;
    BYTE* data;
    DWORD size;
};

// Each call goes through the probe's import of the Windows function it names.
struct ProbeCalls {
    BOOL (*play_sound)(const char* sound, DWORD flags);
    int (*message_box)(const char* text, const char* caption, UINT style);   // owned by the active window
    HWND (*active_window)();
    int (*format_number)(char* out, int value);   // wsprintfA "%05d"

    HMMIO (*mmio_open)(char* file, DWORD flags);
    MMRESULT (*mmio_close)(HMMIO file);
    LONG (*mmio_read)(HMMIO file, char* out, LONG bytes);
    LONG (*mmio_seek)(HMMIO file, LONG offset, int origin);
    MMRESULT (*mmio_descend)(HMMIO file, MMCKINFO* chunk, const MMCKINFO* parent, UINT flags);
    MMRESULT (*mmio_ascend)(HMMIO file, MMCKINFO* chunk);
    MMRESULT (*mmio_get_info)(HMMIO file, MMIOINFO* info);
    MMRESULT (*mmio_set_info)(HMMIO file, const MMIOINFO* info);
    MMRESULT (*mmio_advance)(HMMIO file, MMIOINFO* info);
    MMRESULT (*acm_metrics)(DWORD* largest_format);
    HGLOBAL (*global_alloc)(UINT flags, SIZE_T bytes);
    void* (*global_lock)(HGLOBAL memory);
    HGLOBAL (*global_free)(HGLOBAL memory);

    // Reads the wave file as the sound library does: RIFF form, "fmt ", then
    // "data" byte by byte through the I/O buffer. 0, or the failed step (1 to 6).
    int (*read_wave)(char* file, ProbeWave* wave);
    void (*free_wave)(ProbeWave* wave);
    // dsound.dll's first export, found as the sound library finds it.
    HRESULT (*create_sound_device)(IDirectSound** device);

    std::FILE* (*open_file)(const char* name, const char* mode);
    int (*close_file)(std::FILE* file);
    BOOL (*move_file)(const char* from, const char* to);   // replacing an existing file

    int (*fssound_load)(FSSoundHandle* handle, const char* file);
    int (*fssound_play)(FSSoundHandle handle);
    int (*fssound_release)(FSSoundHandle* handle);

    // The warning panel's wave-sound library itself, built into the probe.
    std::int32_t (*soundlib_open)(HWND owner, const char* file);
    void (*soundlib_looping_on)(std::int32_t sound);
    std::int32_t (*soundlib_play)(std::int32_t sound);
    std::int32_t (*soundlib_stop)(std::int32_t sound);
    void (*soundlib_close)(std::int32_t sound);
};

PROBE_API const ProbeCalls* probe_calls();
