// Reading RIFF WAVE files through the multimedia file I/O, and the global
// memory blocks the sound library keeps them in. Internal to the sound library.
#pragma once

#include <cstdint>

#include "platform/win32.h"

// Results of the reader; 0 is success and callers only test for nonzero.
constexpr int wave_error_out_of_memory = 0xE000;
constexpr int wave_error_cannot_open = 0xE100;
constexpr int wave_error_not_wave = 0xE101;        // not a wave file, or a chunk too short
constexpr int wave_error_short_read = 0xE102;
constexpr int wave_error_data_ended = 0xE103;

// True when the file is a wave file with PCM data: opens it, reads its
// "fmt " chunk and closes it again, leaving nothing allocated.
bool wave_file_is_pcm(LPSTR file_name);

// The whole file: its format (a WAVEFORMATEX with its extra bytes) and its
// "data" chunk. On success the caller owns both blocks (wave_memory_free);
// on failure nothing is left allocated.
int wave_read_file(LPSTR file_name, WAVEFORMATEX** format, BYTE** data, std::uint32_t* data_size);

// Locked global memory blocks: null when the allocation fails.
void* wave_memory_alloc(std::uint32_t bytes, bool zeroed);
void wave_memory_free(void* block);
