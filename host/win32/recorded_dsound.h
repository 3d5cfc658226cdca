// The recording DirectSound that modules get for dsound.dll's first export:
// the real device and buffers behind wrappers that report each call.
#pragma once

#include <windows.h>
#include <dsound.h>

namespace panelhost::win32 {

// DirectSoundCreate as a module finds it by ordinal 1 of dsound.dll.
HRESULT WINAPI recorded_direct_sound_create(LPCGUID device, LPDIRECTSOUND* sound, LPUNKNOWN outer);

// A wave file is read just before its buffer is made, so the last file
// mmioOpenA opened names the next buffer, as natively.
void note_sound_file_opened(const char* name);

}   // namespace panelhost::win32
