// FSSound: the outside sound library the radio stack plays its clicks
// through. On Windows the three calls are imported from FSSound.dll by
// ordinal (1 load, 7 play, 14 release; see FSSound.def); natively they are
// plain C functions of our stand-in libFSSound.so.
#pragma once

#include <cstdint>

// Opaque to the module: whatever the library writes at load.
using FSSoundHandle = std::uint32_t;

#if defined(FSSOUND_BUILDING_STANDIN) && defined(_WIN32)
#define FSSOUND_API   // exported by ordinal through FSSound.def
#elif defined(FSSOUND_BUILDING_STANDIN)
#define FSSOUND_API __attribute__((visibility("default")))
#elif defined(_WIN32)
#define FSSOUND_API __declspec(dllimport)
#else
#define FSSOUND_API
#endif

extern "C" {
// Ordinal 1: 1 when the wave file is loaded and *handle written, anything else on failure.
FSSOUND_API int FSSound_load(FSSoundHandle* handle, const char* file);
// Ordinal 7: non-zero when it played (without waiting); 0 means load it again. flags is always 0.
FSSOUND_API int FSSound_play(FSSoundHandle handle, std::uint32_t flags);
// Ordinal 14: frees what the handle holds; the result is not used.
FSSOUND_API int FSSound_release(FSSoundHandle* handle);
}
