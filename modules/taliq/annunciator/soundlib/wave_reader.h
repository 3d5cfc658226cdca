// Reading RIFF WAVE files through the multimedia file I/O, and the global
// memory blocks the sound library keeps them in. Internal to the sound library.
#pragma once

#include <cstdint>

#include "platform/win32.h"

// Results of the reader; 0 is success and callers only test for nonzero.
constexpr int wave_error_out_of_memory = 0xE000;
constexpr int wave_error_cannot_open = 0xE100;
constexpr int wave_error_not_wave = 0xE101;   // not a wave file, or a chunk too short
constexpr int wave_error_short_read = 0xE102;
constexpr int wave_error_data_ended = 0xE103;

// Where a wave file is read from: a file by name, or (no name) its bytes in
// memory, opened as a multimedia memory file; the fuzz target reads
// millions of them without touching the disk.
struct WaveSource {
    LPSTR file_name;
    HPSTR bytes;
    LONG size;
};

// True when the source is a wave file with PCM data: opens it, reads its
// "fmt " chunk and closes it again, leaving nothing allocated.
bool wave_is_pcm(const WaveSource& source);
inline bool wave_file_is_pcm(LPSTR file_name) { return wave_is_pcm({.file_name = file_name}); }

// The whole file: its format (a WAVEFORMATEX with its extra bytes) and its
// "data" chunk. On success the caller owns both blocks (wave_memory_free);
// on failure nothing is left allocated.
int wave_read(const WaveSource& source, WAVEFORMATEX** format, BYTE** data, std::uint32_t* data_size);
inline int wave_read_file(LPSTR file_name, WAVEFORMATEX** format, BYTE** data, std::uint32_t* data_size) {
    return wave_read({.file_name = file_name}, format, data, data_size);
}

// Locked global memory blocks: null when the allocation fails.
void* wave_memory_alloc(std::uint32_t bytes, bool zeroed);
void wave_memory_free(void* block);
