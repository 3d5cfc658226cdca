// A sound slot: one wave file a gauge loads at install, plays from its mouse
// functions and deadlines, and releases at kill.
#pragma once

#include <cstdint>

#include "fssound/fssound.h"

struct SoundSlot {
    std::int32_t available;   // the last load's result, stored unchecked; 0 silences the slot
    FSSoundHandle handle;
    const char* file;   // relative to the simulator's folder
};

void sound_slot_load(SoundSlot* slot);
// Plays without waiting. A play the library refuses loads the file again and,
// when that succeeds, plays once more.
void sound_slot_play(SoundSlot* slot);
void sound_slot_release(SoundSlot* slot);
