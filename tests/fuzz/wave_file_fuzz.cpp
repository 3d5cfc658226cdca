// Any bytes as a wave file, through the sound library's reader, its format
// check and a whole Open/Play/Stop/Close over the multimedia and DirectSound
// stand-ins, read as a multimedia memory file: nothing may crash, read out
// of bounds or stay allocated. The reader's file path is the sound
// library's tests' own.
#include <string.h>

#include "platform/standin/win32_multimedia.h"
#include "modules/taliq/annunciator/soundlib/soundlib.h"
#include "modules/taliq/annunciator/soundlib/wave_reader.h"
#include "tests/fuzz/fuzz_support.h"

static char wave_name[] = "fuzz.wav";   // what the sound's record and messages call it

static void expect_nothing_held() {
    const standin::MultimediaInUse in_use = standin::multimedia_in_use();
    FUZZ_CHECK(in_use.global_blocks == 0);
    FUZZ_CHECK(in_use.open_files == 0);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0x7FFFFFFF) return 0;
    const WaveSource source = {.file_name = nullptr,
                               .bytes = reinterpret_cast<HPSTR>(const_cast<std::uint8_t*>(data)),
                               .size = static_cast<LONG>(size)};

    const bool pcm = wave_is_pcm(source);
    expect_nothing_held();

    WAVEFORMATEX* format = nullptr;
    BYTE* wave = nullptr;
    std::uint32_t wave_size = 0;
    const int result = wave_read(source, &format, &wave, &wave_size);
    FUZZ_CHECK(result == 0 || result == wave_error_out_of_memory || result == wave_error_cannot_open ||
               result == wave_error_not_wave || result == wave_error_short_read || result == wave_error_data_ended);
    if (result == 0) {
        FUZZ_CHECK(format != nullptr && wave != nullptr);
        FUZZ_CHECK(wave_size <= size);
        FUZZ_CHECK(pcm == (format->wFormatTag == WAVE_FORMAT_PCM));
        // The format block holds its extra bytes: touching the last one is legal.
        volatile char last = reinterpret_cast<char*>(format)[sizeof(WAVEFORMATEX) + format->cbSize - 1];
        (void)last;
        if (wave_size > 0) {
            // The data is the file's own bytes.
            FUZZ_CHECK(::memmem(data, size, wave, wave_size) != nullptr);
        }
        wave_memory_free(format);
        wave_memory_free(wave);
    } else {
        FUZZ_CHECK(format == nullptr && wave == nullptr && wave_size == 0);
    }
    expect_nothing_held();

    const std::int32_t sound = soundlib_open_memory(nullptr, wave_name, data, static_cast<std::uint32_t>(size));
    FUZZ_CHECK(sound >= 0 && sound <= soundlib_max_sounds);
    // The device may still refuse the buffer (its size or format), never the other way round.
    if (sound != 0) FUZZ_CHECK(pcm && result == 0);
    if (sound != 0) {
        FUZZ_CHECK(soundlib_set_volume(sound, -500) == 1);
        soundlib_looping_on(sound);
        FUZZ_CHECK(soundlib_play(sound) == 1);
        FUZZ_CHECK(soundlib_stop(sound) == 1);
        soundlib_close(sound);
    }
    FUZZ_CHECK(soundlib_stop(sound) == -1);
    expect_nothing_held();
    return 0;
}
