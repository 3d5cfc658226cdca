// Soundlib: a table of up to 32 loaded sounds, each a static DirectSound
// buffer holding a whole PCM wave file; one sound device shared by them,
// created with the first sound and released with the last.
#include "modules/taliq/annunciator/soundlib/soundlib.h"

#include <cstddef>
#include <cstring>

#if defined(_WIN32)
#include <mmreg.h>
#include <msacm.h>
#endif

#include "modules/taliq/annunciator/soundlib/wave_reader.h"

constexpr const char* loading_caption = "Soundlib-Fehler";
constexpr const char* playing_caption = "Direct Sound Error";

// A static buffer with frequency, pan and volume control.
constexpr DWORD sound_buffer_flags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
static_assert(sound_buffer_flags == 0xE2);
// The DirectSound 3 description: its five fields, 20 bytes on 32-bit Windows
// and 24 on 64-bit, where DirectSound refuses 20 as an invalid parameter. The
// capabilities are five DWORDs on both.
constexpr DWORD sound_buffer_description_size =
    offsetof(DSBUFFERDESC, lpwfxFormat) + sizeof(void*);   // the format pointer
constexpr DWORD sound_buffer_caps_size = 20;
#if defined(_WIN32) && !defined(_WIN64)
static_assert(sound_buffer_description_size == 20);
#endif

struct LoadedSound {
    HWND owner;
    BYTE* wave_data;
    std::uint32_t data_size;
    WAVEFORMATEX* wave_format;
    std::int32_t playing;
    std::int32_t looping;
    IDirectSoundBuffer* buffer;
    char file_name[soundlib_max_name_length + 1];
};

// The parts of a buffer locked for copying, kept so that a failure in
// between can unlock it again.
struct SoundBufferLock {
    bool locked;
    LPVOID part1;
    DWORD bytes1;
    LPVOID part2;
    DWORD bytes2;
};

static LoadedSound* sound_table[soundlib_max_sounds] = {};
static std::int32_t loaded_count = 0;
static IDirectSound* sound_device = nullptr;

// DirectSoundCreate is the DirectSound library's first export on Windows;
// natively the stand-in exports it by name.
static HRESULT sound_device_create(IDirectSound** device) {
#if defined(_WIN32)
    using Create = HRESULT(WINAPI*)(LPCGUID, LPDIRECTSOUND*, LPUNKNOWN);
    static HMODULE library = LoadLibraryA("dsound.dll");
    FARPROC first_export = library ? GetProcAddress(library, MAKEINTRESOURCEA(1)) : nullptr;
    const auto create = reinterpret_cast<Create>(reinterpret_cast<void*>(first_export));
    if (create == nullptr) return DSERR_NODRIVER;
    return create(nullptr, device, nullptr);
#else
    return DirectSoundCreate(nullptr, device, nullptr);
#endif
}

static void sound_device_release_if_unused() {
    if (loaded_count == 0 && sound_device != nullptr) {
        sound_device->Release();
        sound_device = nullptr;
    }
}

static LoadedSound* sound_at(std::int32_t sound) {
    if (sound < 1 || sound > soundlib_max_sounds) return nullptr;
    return sound_table[sound - 1];
}

// The entry a new sound goes into, or -1 when all are occupied.
static int sound_free_entry() {
    if (loaded_count == 0) {
        std::memset(sound_table, 0, sizeof sound_table);
        return 0;
    }
    for (int entry = 0; entry < soundlib_max_sounds; ++entry) {
        if (sound_table[entry] == nullptr) return entry;
    }
    return -1;
}

// A longer name does not fit the record (nor Windows' paths), so it cannot
// name a sound file.
static bool sound_file_name_fits(const char* file_name) {
    return file_name != nullptr && std::strlen(file_name) <= soundlib_max_name_length;
}

static void loading_message(HWND owner, const char* text) { MessageBoxA(owner, text, loading_caption, MB_ICONERROR); }
static void playing_message(const LoadedSound& record, const char* text) {
    MessageBoxA(record.owner, text, playing_caption, MB_OK);
}

// Copies the wave data into the buffer and sets it to full volume, centre.
static bool sound_buffer_fill(LoadedSound& record, SoundBufferLock& lock) {
    if (FAILED(record.buffer->Lock(0, record.data_size, &lock.part1, &lock.bytes1, &lock.part2, &lock.bytes2, 0))) {
        return false;
    }
    lock.locked = true;
    std::memcpy(lock.part1, record.wave_data, lock.bytes1);
    if (lock.part2 != nullptr) std::memcpy(lock.part2, record.wave_data + lock.bytes1, lock.bytes2);
    if (FAILED(record.buffer->Unlock(lock.part1, lock.bytes1, lock.part2, lock.bytes2))) return false;
    lock.locked = false;
    DSBCAPS caps{};
    caps.dwSize = sound_buffer_caps_size;
    return SUCCEEDED(record.buffer->SetVolume(0)) && SUCCEEDED(record.buffer->SetPan(0)) &&
           SUCCEEDED(record.buffer->GetCaps(&caps));
}

// Everything after the record is allocated: read, make the device and the
// buffer. False leaves the cleanup to the caller.
static bool sound_load(LoadedSound& record, const WaveSource& source, SoundBufferLock& lock) {
    if (wave_read(source, &record.wave_format, &record.wave_data, &record.data_size) != 0) {
        loading_message(record.owner, "Ungueltiges Format oder nicht genuegend Speicher");
        return false;
    }
    DWORD largest_format = 0;   // asked for as a check that the compression manager works
    if (acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, &largest_format) != MMSYSERR_NOERROR) {
        loading_message(record.owner, "ACM Metrics failed, aborting");
        return false;
    }
    if (sound_device == nullptr && FAILED(sound_device_create(&sound_device))) {
        sound_device = nullptr;
        return false;
    }
    sound_device->SetCooperativeLevel(record.owner, DSSCL_NORMAL);

    DSBUFFERDESC description{};
    description.dwSize = sound_buffer_description_size;
    description.dwFlags = sound_buffer_flags;
    description.dwBufferBytes = record.data_size;
    description.lpwfxFormat = record.wave_format;
    if (FAILED(sound_device->CreateSoundBuffer(&description, &record.buffer, nullptr))) {
        record.buffer = nullptr;
        return false;
    }
    return sound_buffer_fill(record, lock);
}

// A failed Open leaves nothing behind.
static void sound_discard(LoadedSound* record, const SoundBufferLock& lock) {
    if (record->buffer != nullptr) {
        if (lock.locked) record->buffer->Unlock(lock.part1, lock.bytes1, lock.part2, lock.bytes2);
        record->buffer->Release();
    }
    wave_memory_free(record->wave_data);
    wave_memory_free(record->wave_format);
    wave_memory_free(record);
    sound_device_release_if_unused();
}

// Open over a file (bytes null) or a file's bytes in memory, known by `file_name`.
static std::int32_t sound_open(HWND owner, const char* file_name, const void* bytes, std::uint32_t size) {
    const int entry = sound_free_entry();
    if (entry < 0) return 0;

    char name[soundlib_max_name_length + 1] = "";
    const bool name_fits = sound_file_name_fits(file_name);
    if (name_fits) std::strcpy(name, file_name);
    WaveSource source = {.file_name = name};
    if (bytes != nullptr) {
        source = {.file_name = nullptr,
                  .bytes = static_cast<HPSTR>(const_cast<void*>(bytes)),
                  .size = static_cast<LONG>(size)};
    }
    if (!name_fits || !wave_is_pcm(source)) {
        loading_message(owner, "Sound-File ungueltig\n");
        return 0;
    }
    auto* record = static_cast<LoadedSound*>(wave_memory_alloc(sizeof(LoadedSound), true));
    if (record == nullptr) {
        loading_message(owner, "Kann keinen Speicher allokieren");
        return 0;
    }
    record->owner = owner;
    std::strcpy(record->file_name, name);

    SoundBufferLock lock{};
    if (!sound_load(*record, source, lock)) {
        sound_discard(record, lock);
        return 0;
    }
    sound_table[entry] = record;
    ++loaded_count;
    return entry + 1;
}

std::int32_t soundlib_open(HWND owner, const char* file_name) { return sound_open(owner, file_name, nullptr, 0); }

std::int32_t soundlib_open_memory(HWND owner, const char* name, const void* bytes, std::uint32_t size) {
    if (bytes == nullptr || size > 0x7FFFFFFF) return 0;
    return sound_open(owner, name, bytes, size);
}

void soundlib_close(std::int32_t sound) {
    LoadedSound* record = sound_at(sound);
    if (record == nullptr) return;
    record->buffer->Stop();
    record->buffer->Release();
    wave_memory_free(record->wave_format);
    wave_memory_free(record->wave_data);
    wave_memory_free(record);
    sound_table[sound - 1] = nullptr;
    --loaded_count;
    sound_device_release_if_unused();
}

std::int32_t soundlib_play(std::int32_t sound) {
    LoadedSound* record = sound_at(sound);
    if (record == nullptr) return 0;
    DWORD status = 0;
    if (SUCCEEDED(record->buffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING) != 0) {
        // Restart from the beginning rather than start a second voice.
        if (FAILED(record->buffer->SetCurrentPosition(0))) playing_message(*record, "Cannot set current position");
    } else if (FAILED(record->buffer->Play(0, 0, record->looping == 1 ? DSBPLAY_LOOPING : 0))) {
        playing_message(*record, "Cannot start playing");
    } else {
        record->playing = 1;
    }
    return 1;
}

std::int32_t soundlib_stop(std::int32_t sound) {
    LoadedSound* record = sound_at(sound);
    if (record == nullptr) return -1;
    if (record->playing == 0) return 0;
    if (FAILED(record->buffer->Stop())) {
        playing_message(*record, "Cannot stop sound");
        return 0;
    }
    record->playing = 0;
    if (FAILED(record->buffer->SetCurrentPosition(0))) {
        playing_message(*record, "Cannot set current position");
        return 0;
    }
    return 1;
}

void soundlib_looping_on(std::int32_t sound) {
    if (LoadedSound* record = sound_at(sound)) record->looping = 1;
}

void soundlib_looping_off(std::int32_t sound) {
    if (LoadedSound* record = sound_at(sound)) record->looping = 0;
}

std::int32_t soundlib_set_volume(std::int32_t sound, std::int32_t volume) {
    LoadedSound* record = sound_at(sound);
    if (record == nullptr) return 0;
    return SUCCEEDED(record->buffer->SetVolume(volume)) ? 1 : 0;
}
