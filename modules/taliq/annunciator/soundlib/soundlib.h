// Soundlib: wave files played through DirectSound with control over looping
// and volume, which PlaySoundA cannot give. Open gives a sound handle, 1 to 32
// (0 for none or a failed Open); every other call takes one. Loading errors
// are shown in message boxes captioned "Soundlib-Fehler", playing errors in
// ones captioned "Direct Sound Error".
#pragma once

#include <cstdint>

#include "platform/win32.h"

constexpr int soundlib_max_sounds = 32;
constexpr int soundlib_max_name_length = 255;

// A PCM wave file as a sound owned by `owner` (which also owns its message
// boxes); 0 when it cannot be loaded.
std::int32_t soundlib_open(HWND owner, const char* file_name);
// The same over a wave file's bytes in memory, known by `name` in the
// record and its messages (the fuzz target opens millions without the disk).
std::int32_t soundlib_open_memory(HWND owner, const char* name, const void* bytes, std::uint32_t size);

// Stops and releases the sound; the last one closed releases the sound device.
void soundlib_close(std::int32_t sound);

// Starts the sound, or rewinds it when it is playing already. 1 when the
// handle holds a sound (whether or not it started), 0 when it holds none.
std::int32_t soundlib_play(std::int32_t sound);

// 1 stopped and rewound; 0 not playing or a failure; -1 the handle holds no sound.
std::int32_t soundlib_stop(std::int32_t sound);

// Takes effect the next time Play starts the sound.
void soundlib_looping_on(std::int32_t sound);
void soundlib_looping_off(std::int32_t sound);

// Volume in hundredths of a decibel: 0 full, negative attenuates. 1 on success.
std::int32_t soundlib_set_volume(std::int32_t sound, std::int32_t volume);
