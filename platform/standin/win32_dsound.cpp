// Native stand-in of DirectSound: a device and static secondary buffers that
// keep their status, play position, looping mode, volume and pan. Nothing is
// heard and no time passes inside a buffer: a started sound plays until it is
// stopped. Every call is reported to the sink as a "DirectSound" sound call,
// and each can be made to fail from a test by its method name.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/standin/sink.h"
#include "platform/win32.h"

// Imitates a sound device and its buffers in memory, with each object deleting itself on Release.
// DirectSoundCreate gives a device, which must accept a cooperative level before it makes buffers;
// a buffer then hands out its bytes through Lock and Unlock and tracks playing as plain flags.
// Methods that can fail ask the sink for a requested failure before checking their arguments,
// change state only once the checks pass, and report the outcome either way.
#define STANDIN_API extern "C" __attribute__((visibility("default")))

namespace {

// Holds a view of the file name, so the string behind it must outlive the report; optional fields
// left unset reach the sink as absent, not as zero or false.
struct Report {
    const char* op;
    std::string_view file;   // the buffer's own name, alive through the report
    std::optional<bool> looping;
    std::optional<double> value;
};

void report(const Report& r, bool failed) {
    if (standin::Sink* sink = standin::sink()) {
        sink->sound({.api = "DirectSound",
                     .op = r.op,
                     .file = r.file,
                     .looping = r.looping,
                     .value = r.value,
                     .failed = failed});
    }
}

class StandinBuffer final : public IDirectSoundBuffer {
public:
    // The byte vector is created at its full size and zero-filled, so a buffer that was never
    // written holds zeros.
    StandinBuffer(const DSBUFFERDESC& description, std::string file)
        : flags_(description.dwFlags), bytes_(description.dwBufferBytes), file_(std::move(file)) {}

    ULONG Release() override {
        // Reported before the delete because the report's view points into this object's own
        // file_. There is no reference count: one Release ends the buffer, whatever pointers
        // remain.
        report({.op = "release_buffer", .file = file_}, false);
        delete this;
        return 0;
    }

    HRESULT GetCaps(LPDSBCAPS caps) override {
        if (standin::fails("GetCaps")) return fail({.op = "get_caps", .file = file_}, DSERR_GENERIC);
        // The caller must fill in dwSize beforehand, as DirectSound requires; any other size is
        // refused and the structure is left untouched.
        if (caps == nullptr || caps->dwSize != sizeof(DSBCAPS)) {
            return fail({.op = "get_caps", .file = file_}, DSERR_INVALIDPARAM);
        }
        // The creation flags come back with the software-location flag added, as these buffers
        // live in ordinary memory.
        caps->dwFlags = flags_ | DSBCAPS_LOCSOFTWARE;
        caps->dwBufferBytes = static_cast<DWORD>(bytes_.size());
        caps->dwUnlockTransferRate = 0;
        caps->dwPlayCpuOverhead = 0;
        report({.op = "get_caps", .file = file_, .value = static_cast<double>(bytes_.size())}, false);
        return DS_OK;
    }

    // A looping sound reads as 1 | 4 = 5, one started without looping as 1, and a stopped one as
    // 0.
    HRESULT GetStatus(LPDWORD status) override {
        if (standin::fails("GetStatus")) return fail({.op = "get_status", .file = file_}, DSERR_GENERIC);
        if (status == nullptr) return fail({.op = "get_status", .file = file_}, DSERR_INVALIDPARAM);
        *status = playing_ ? (DSBSTATUS_PLAYING | (looping_ ? DSBSTATUS_LOOPING : 0)) : 0;
        report({.op = "get_status", .file = file_, .value = static_cast<double>(*status)}, false);
        return DS_OK;
    }

    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD bytes1, LPVOID* part2, LPDWORD bytes2,
                 DWORD flags) override {
        // Built before the entire-buffer flag is applied, so the report carries the byte count the
        // caller passed, not the size actually locked.
        const Report r{.op = "lock", .file = file_, .value = static_cast<double>(bytes)};
        if (standin::fails("Lock")) return fail(r, DSERR_GENERIC);
        if ((flags & DSBLOCK_ENTIREBUFFER) != 0) {
            offset = 0;
            bytes = static_cast<DWORD>(bytes_.size());
        }
        // One lock at a time, and no wrapping past the end: with 1000 bytes, offset 600 and length
        // 500 are refused because 500 > 400. The offset is tested first so that the unsigned
        // subtraction cannot wrap around.
        if (part1 == nullptr || bytes1 == nullptr || locked_ || offset > bytes_.size() ||
            bytes > bytes_.size() - offset || bytes == 0) {
            return fail(r, DSERR_INVALIDPARAM);
        }
        *part1 = bytes_.data() + offset;
        *bytes1 = bytes;
        // The region is always one contiguous piece, so the optional second part is returned as
        // null with length 0.
        if (part2 != nullptr) *part2 = nullptr;
        if (bytes2 != nullptr) *bytes2 = 0;
        locked_ = true;
        report(r, false);
        return DS_OK;
    }

    HRESULT Unlock(LPVOID part1, DWORD bytes1, LPVOID, DWORD) override {
        const Report r{.op = "unlock", .file = file_, .value = static_cast<double>(bytes1)};
        if (standin::fails("Unlock")) return fail(r, DSERR_GENERIC);
        const auto* start = static_cast<unsigned char*>(part1);
        // The returned region must lie inside the buffer but need not match the locked one
        // exactly; a refused call leaves the buffer locked.
        if (!locked_ || start < bytes_.data() || start + bytes1 > bytes_.data() + bytes_.size()) {
            return fail(r, DSERR_INVALIDPARAM);
        }
        locked_ = false;
        report(r, false);
        return DS_OK;
    }

    HRESULT Play(DWORD, DWORD, DWORD flags) override {
        const bool looping = (flags & DSBPLAY_LOOPING) != 0;
        const Report r{.op = "play", .file = file_, .looping = looping};
        if (standin::fails("Play")) return fail(r, DSERR_GENERIC);
        // A sound already playing keeps its position and takes the new mode.
        playing_ = true;
        // Taken from the latest Play, so calling it again without the looping flag turns looping
        // off while the sound keeps playing.
        looping_ = looping;
        report(r, false);
        return DS_OK;
    }

    HRESULT SetCurrentPosition(DWORD position) override {
        const Report r{.op = "set_position", .file = file_, .value = static_cast<double>(position)};
        if (standin::fails("SetCurrentPosition")) return fail(r, DSERR_GENERIC);
        // The end itself is refused: a buffer of 1000 bytes accepts 0 to 999.
        if (position >= bytes_.size()) return fail(r, DSERR_INVALIDPARAM);
        position_ = position;
        report(r, false);
        return DS_OK;
    }

    HRESULT SetPan(LONG pan) override {
        return set_control({.op = "set_pan",
                            .call = "SetPan",
                            .capability = DSBCAPS_CTRLPAN,
                            .low = DSBPAN_LEFT,
                            .high = DSBPAN_RIGHT},
                           pan, pan_);
    }

    HRESULT SetVolume(LONG volume) override {
        return set_control({.op = "set_volume",
                            .call = "SetVolume",
                            .capability = DSBCAPS_CTRLVOLUME,
                            .low = DSBVOLUME_MIN,
                            .high = DSBVOLUME_MAX},
                           volume, volume_);
    }

    // Stopping a buffer that is not playing also succeeds and is reported; the position is left
    // where it was.
    HRESULT Stop() override {
        const Report r{.op = "stop", .file = file_};
        if (standin::fails("Stop")) return fail(r, DSERR_GENERIC);
        playing_ = false;
        looping_ = false;
        report(r, false);
        return DS_OK;
    }

private:
    // Pan and volume: a control the buffer was made with, set within its range.
    struct Control {
        const char* op;
        const char* call;
        DWORD capability;
        LONG low, high;
    };
    // Shared by SetPan and SetVolume, which pass the member to change by reference. A missing
    // creation flag is reported ahead of a bad value, and both range ends are allowed: pan 10000
    // is stored, while 10001 is refused and the old pan stays.
    HRESULT set_control(const Control& c, LONG value, LONG& setting) {
        const Report r{.op = c.op, .file = file_, .value = static_cast<double>(value)};
        if (standin::fails(c.call)) return fail(r, DSERR_GENERIC);
        if ((flags_ & c.capability) == 0) return fail(r, DSERR_CONTROLUNAVAIL);
        if (value < c.low || value > c.high) return fail(r, DSERR_INVALIDPARAM);
        setting = value;
        report(r, false);
        return DS_OK;
    }

    static HRESULT fail(const Report& r, HRESULT result) {
        report(r, true);
        return result;
    }

    DWORD flags_;
    // Lock hands out raw pointers into this storage, so it must never be resized after
    // construction.
    std::vector<unsigned char> bytes_;
    std::string file_;
    bool locked_ = false;
    bool playing_ = false;
    bool looping_ = false;
    DWORD position_ = 0;
    LONG volume_ = 0;
    LONG pan_ = 0;
};

class StandinDevice final : public IDirectSound {
public:
    // Buffers keep no pointer to their device, so releasing it leaves them usable.
    ULONG Release() override {
        report({.op = "release_device"}, false);
        delete this;
        return 0;
    }

    HRESULT SetCooperativeLevel(HWND, DWORD level) override {
        const Report r{.op = "set_cooperative_level", .value = static_cast<double>(level)};
        if (standin::fails("SetCooperativeLevel")) return fail(r, DSERR_GENERIC);
        if (level != DSSCL_NORMAL && level != DSSCL_PRIORITY) return fail(r, DSERR_INVALIDPARAM);
        level_ = level;
        report(r, false);
        return DS_OK;
    }

    // A static buffer of PCM data; as with DirectSound, only after the
    // cooperative level has been set.
    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC description, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN) override {
        // A local copy keeps the name alive for the report's view; the new buffer receives its own
        // copy.
        const std::string file = standin::last_opened_sound_file();
        Report r{.op = "create_buffer", .file = file};
        // Set before validation so that refused requests also show their size; the null check is
        // needed because the description has not been checked yet.
        if (description != nullptr) r.value = static_cast<double>(description->dwBufferBytes);
        // Cleared first so that every later failure leaves the caller with null instead of a stale
        // pointer.
        if (buffer != nullptr) *buffer = nullptr;
        if (standin::fails("CreateSoundBuffer")) return fail(r, DSERR_GENERIC);
        if (level_ == 0) return fail(r, DSERR_PRIOLEVELNEEDED);
        // Accepts either the 20-byte version 3 size or this build's own structure size, which
        // pointer width and padding make 24 on 64-bit.
        if (description == nullptr || buffer == nullptr ||
            (description->dwSize != dsbufferdesc_size_v3 && description->dwSize != sizeof(DSBUFFERDESC)) ||
            (description->dwFlags & DSBCAPS_PRIMARYBUFFER) != 0 || description->dwBufferBytes < DSBSIZE_MIN ||
            description->dwBufferBytes > DSBSIZE_MAX || description->lpwfxFormat == nullptr) {
            return fail(r, DSERR_INVALIDPARAM);
        }
        const WAVEFORMATEX& format = *description->lpwfxFormat;
        if (format.wFormatTag != WAVE_FORMAT_PCM || format.nChannels == 0 || format.nBlockAlign == 0) {
            return fail(r, DSERR_BADFORMAT);
        }
        *buffer = new StandinBuffer(*description, file);
        report(r, false);
        return DS_OK;
    }

private:
    static HRESULT fail(const Report& r, HRESULT result) {
        report(r, true);
        return result;
    }

    // Zero means not set yet; it cannot clash with an accepted level, as those are 1 and 2.
    DWORD level_ = 0;
};

}   // namespace

STANDIN_API HRESULT WINAPI DirectSoundCreate(LPCGUID, LPDIRECTSOUND* sound, LPUNKNOWN) {
    // A null result pointer is refused before the sink is asked, so it is not reported and a
    // requested failure stays pending.
    if (sound == nullptr) return DSERR_INVALIDPARAM;
    *sound = nullptr;
    if (standin::fails("DirectSoundCreate")) {
        report({.op = "create_device"}, true);
        return DSERR_NODRIVER;
    }
    *sound = new StandinDevice;
    report({.op = "create_device"}, false);
    return DS_OK;
}
