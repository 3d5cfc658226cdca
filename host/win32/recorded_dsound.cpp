// The real DirectSound device and buffers handed to modules through wrappers
// with the same vtables. Every call the native stand-in reports is reported
// with the same op, file, looping and value, and fails by the same name with
// the same result; a call the real object refuses is reported as failed with
// the real result. Calls the native stand-in does not have are forwarded
// unreported.
#include "host/win32/recorded_dsound.h"

#include <optional>
#include <string>

#include "platform/standin/sink.h"

namespace panelhost::win32 {

namespace {

// The name last given to note_sound_file_opened, copied into each buffer that CreateSoundBuffer
// makes. It is empty until the first open and is not cleared after use, so two buffers made after
// one open carry the same name.
std::string last_opened_file;

// One call as known so far. An empty optional means the call has no such value, which differs from
// false or 0: Play without the loop flag sets looping to false, while Stop leaves it empty. The
// file is borrowed and must outlive the call to report().
struct Report {
    const char* op;
    const std::string* file;   // null: a device call, with no file
    std::optional<bool> looping;
    std::optional<double> value;
};

void report(const Report& r, bool failed) {
    // Static, so both arms of the conditional below are lvalues of one type and a device call
    // needs no temporary string.
    static const std::string no_file;
    if (standin::Sink* sink = standin::sink()) {
        sink->sound({.api = "DirectSound",
                     .op = r.op,
                     .file = r.file != nullptr ? *r.file : no_file,
                     .looping = r.looping,
                     .value = r.value,
                     .failed = failed});
    }
}

// A call failed by the sink does not reach the real object; `real` may add
// to the report what the real object answered.
template <typename Call>
HRESULT recorded(Report r, const char* call, Call&& real) {
    if (standin::fails(call)) {
        // The report keeps what the caller filled in beforehand, such as the byte count of Lock,
        // but lacks what only the real object could answer, such as the status of GetStatus.
        report(r, true);
        return DSERR_GENERIC;
    }
    // The callable gets r by reference, so a value it stores is in the report made afterwards.
    // FAILED is true for negative results only, so a success code other than DS_OK is reported as
    // succeeded and returned unchanged.
    const HRESULT result = real(r);
    report(r, FAILED(result));
    return result;
}

// IUnknown for a wrapper: its own count, the real object released with the last reference.
template <typename Interface>
HRESULT query(Interface* self, Interface* real, const IID& own, REFIID riid, void** object) {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, own)) {
        self->AddRef();
        *object = self;
        return S_OK;
    }
    // Other interfaces of the real object reach it directly, unrecorded.
    return real->QueryInterface(riid, object);
}

// A COM interface has no virtual destructor (it would move the vtable the
// modules call through): each wrapper deletes itself in Release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class RecordedBuffer final : public IDirectSoundBuffer {
public:
    RecordedBuffer(IDirectSoundBuffer* real, std::string file) : real_(real), file_(std::move(file)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        return query<IDirectSoundBuffer>(this, real_, IID_IDirectSoundBuffer, riid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    // Reported at every call, as the native buffer is gone at its first.
    ULONG STDMETHODCALLTYPE Release() override {
        report({.op = "release_buffer", .file = &file_}, false);
        const ULONG left = --references_;
        if (left == 0) {
            real_->Release();
            delete this;
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE GetCaps(LPDSBCAPS caps) override {
        return recorded({.op = "get_caps", .file = &file_}, "GetCaps", [&](Report& r) {
            const HRESULT result = real_->GetCaps(caps);
            if (SUCCEEDED(result)) r.value = static_cast<double>(caps->dwBufferBytes);
            return result;
        });
    }

    HRESULT STDMETHODCALLTYPE GetStatus(LPDWORD status) override {
        return recorded({.op = "get_status", .file = &file_}, "GetStatus", [&](Report& r) {
            const HRESULT result = real_->GetStatus(status);
            if (SUCCEEDED(result)) r.value = static_cast<double>(*status);
            return result;
        });
    }

    HRESULT STDMETHODCALLTYPE Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD bytes1, LPVOID* part2,
                                   LPDWORD bytes2, DWORD flags) override {
        return recorded({.op = "lock", .file = &file_, .value = static_cast<double>(bytes)}, "Lock",
                        [&](Report&) { return real_->Lock(offset, bytes, part1, bytes1, part2, bytes2, flags); });
    }

    HRESULT STDMETHODCALLTYPE Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) override {
        return recorded({.op = "unlock", .file = &file_, .value = static_cast<double>(bytes1)}, "Unlock",
                        [&](Report&) { return real_->Unlock(part1, bytes1, part2, bytes2); });
    }

    HRESULT STDMETHODCALLTYPE Play(DWORD reserved, DWORD priority, DWORD flags) override {
        return recorded({.op = "play", .file = &file_, .looping = (flags & DSBPLAY_LOOPING) != 0}, "Play",
                        [&](Report&) { return real_->Play(reserved, priority, flags); });
    }

    HRESULT STDMETHODCALLTYPE SetCurrentPosition(DWORD position) override {
        return recorded({.op = "set_position", .file = &file_, .value = static_cast<double>(position)},
                        "SetCurrentPosition", [&](Report&) { return real_->SetCurrentPosition(position); });
    }

    HRESULT STDMETHODCALLTYPE SetPan(LONG pan) override {
        return recorded({.op = "set_pan", .file = &file_, .value = static_cast<double>(pan)}, "SetPan",
                        [&](Report&) { return real_->SetPan(pan); });
    }

    HRESULT STDMETHODCALLTYPE SetVolume(LONG volume) override {
        return recorded({.op = "set_volume", .file = &file_, .value = static_cast<double>(volume)}, "SetVolume",
                        [&](Report&) { return real_->SetVolume(volume); });
    }

    HRESULT STDMETHODCALLTYPE Stop() override {
        return recorded({.op = "stop", .file = &file_}, "Stop", [&](Report&) { return real_->Stop(); });
    }

    HRESULT STDMETHODCALLTYPE GetCurrentPosition(LPDWORD play, LPDWORD write) override {
        return real_->GetCurrentPosition(play, write);
    }
    HRESULT STDMETHODCALLTYPE GetFormat(LPWAVEFORMATEX format, DWORD size, LPDWORD written) override {
        return real_->GetFormat(format, size, written);
    }
    HRESULT STDMETHODCALLTYPE GetVolume(LPLONG volume) override { return real_->GetVolume(volume); }
    HRESULT STDMETHODCALLTYPE GetPan(LPLONG pan) override { return real_->GetPan(pan); }
    HRESULT STDMETHODCALLTYPE GetFrequency(LPDWORD frequency) override { return real_->GetFrequency(frequency); }
    HRESULT STDMETHODCALLTYPE Initialize(LPDIRECTSOUND device, LPCDSBUFFERDESC description) override {
        return real_->Initialize(device, description);
    }
    HRESULT STDMETHODCALLTYPE SetFormat(LPCWAVEFORMATEX format) override { return real_->SetFormat(format); }
    HRESULT STDMETHODCALLTYPE SetFrequency(DWORD frequency) override { return real_->SetFrequency(frequency); }
    HRESULT STDMETHODCALLTYPE Restore() override { return real_->Restore(); }

    IDirectSoundBuffer* real() const { return real_; }
    const std::string& file() const { return file_; }

private:
    ~RecordedBuffer() = default;

    IDirectSoundBuffer* real_;
    std::string file_;
    ULONG references_ = 1;
};

class RecordedDevice final : public IDirectSound {
public:
    explicit RecordedDevice(IDirectSound* real) : real_(real) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        return query<IDirectSound>(this, real_, IID_IDirectSound, riid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        report({.op = "release_device"}, false);
        const ULONG left = --references_;
        if (left == 0) {
            real_->Release();
            delete this;
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND window, DWORD level) override {
        return recorded({.op = "set_cooperative_level", .value = static_cast<double>(level)}, "SetCooperativeLevel",
                        [&](Report&) { return real_->SetCooperativeLevel(window, level); });
    }

    HRESULT STDMETHODCALLTYPE CreateSoundBuffer(LPCDSBUFFERDESC description, LPDIRECTSOUNDBUFFER* buffer,
                                                LPUNKNOWN outer) override {
        // A copy, so that the report and the new wrapper use the same name whatever is opened
        // later.
        const std::string file = last_opened_file;
        Report r{.op = "create_buffer", .file = &file};
        if (description != nullptr) r.value = static_cast<double>(description->dwBufferBytes);
        // Cleared first, so the module finds null after every failure, including one made by the
        // sink, where the code below does not run.
        if (buffer != nullptr) *buffer = nullptr;
        return recorded(r, "CreateSoundBuffer", [&](Report&) {
            IDirectSoundBuffer* real = nullptr;
            // A null buffer is passed on as null, leaving the refusal to the real device. The
            // local then stays null, which keeps the next line from writing through the module's
            // null pointer.
            const HRESULT result = real_->CreateSoundBuffer(description, buffer != nullptr ? &real : nullptr, outer);
            if (SUCCEEDED(result) && real != nullptr) *buffer = new RecordedBuffer(real, file);
            return result;
        });
    }

    // The real device is handed the real buffer, and the copy is recorded like its original.
    HRESULT STDMETHODCALLTYPE DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original,
                                                   LPDIRECTSOUNDBUFFER* duplicate) override {
        auto* recorded_original = static_cast<RecordedBuffer*>(original);
        IDirectSoundBuffer* real = nullptr;
        const HRESULT result = real_->DuplicateSoundBuffer(
            recorded_original != nullptr ? recorded_original->real() : nullptr, duplicate ? &real : nullptr);
        if (duplicate != nullptr) {
            *duplicate =
                SUCCEEDED(result) && real != nullptr ? new RecordedBuffer(real, recorded_original->file()) : nullptr;
        }
        return result;
    }

    // Forwarded without asking the sink, unlike the buffer's method of the same name: a "GetCaps"
    // failure affects buffers only.
    HRESULT STDMETHODCALLTYPE GetCaps(LPDSCAPS caps) override { return real_->GetCaps(caps); }
    HRESULT STDMETHODCALLTYPE Compact() override { return real_->Compact(); }
    HRESULT STDMETHODCALLTYPE GetSpeakerConfig(LPDWORD config) override { return real_->GetSpeakerConfig(config); }
    HRESULT STDMETHODCALLTYPE SetSpeakerConfig(DWORD config) override { return real_->SetSpeakerConfig(config); }
    HRESULT STDMETHODCALLTYPE Initialize(LPCGUID device) override { return real_->Initialize(device); }

private:
    ~RecordedDevice() = default;

    IDirectSound* real_;
    ULONG references_ = 1;
};
#pragma GCC diagnostic pop

using DirectSoundCreateCall = HRESULT(WINAPI*)(LPCGUID, LPDIRECTSOUND*, LPUNKNOWN);

// dsound.dll's own first export, found as the modules find it.
DirectSoundCreateCall real_direct_sound_create() {
    // Looked up once, on first use, and a failed lookup is remembered as null too. The library is
    // not freed, so the pointer stays valid.
    static const DirectSoundCreateCall create = [] {
        HMODULE library = LoadLibraryA("dsound.dll");
        FARPROC first_export = library != nullptr ? GetProcAddress(library, MAKEINTRESOURCEA(1)) : nullptr;
        return reinterpret_cast<DirectSoundCreateCall>(reinterpret_cast<void*>(first_export));
    }();
    return create;
}

}   // namespace

void note_sound_file_opened(const char* name) { last_opened_file = name; }

HRESULT WINAPI recorded_direct_sound_create(LPCGUID device, LPDIRECTSOUND* sound, LPUNKNOWN outer) {
    // Refused before the sink is asked, so this call leaves no report.
    if (sound == nullptr) return DSERR_INVALIDPARAM;
    *sound = nullptr;
    // Written out rather than passed through recorded(), which would answer DSERR_GENERIC instead
    // of DSERR_NODRIVER.
    if (standin::fails("DirectSoundCreate")) {
        report({.op = "create_device"}, true);
        return DSERR_NODRIVER;
    }
    const DirectSoundCreateCall create = real_direct_sound_create();
    IDirectSound* real = nullptr;
    // A missing library or export gives the same result as a failure made by the sink, and is
    // reported as failed as well.
    const HRESULT result = create != nullptr ? create(device, &real, outer) : DSERR_NODRIVER;
    if (SUCCEEDED(result) && real != nullptr) *sound = new RecordedDevice(real);
    report({.op = "create_device"}, FAILED(result));
    return result;
}

}   // namespace panelhost::win32
