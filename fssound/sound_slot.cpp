#include "fssound/sound_slot.h"

void sound_slot_load(SoundSlot* slot) { slot->available = FSSound_load(&slot->handle, slot->file); }

void sound_slot_play(SoundSlot* slot) {
    if (slot->available == 0) return;
    if (FSSound_play(slot->handle, 0) != 0) return;
    // The library lost the sound: reload it. A result other than 1 keeps the
    // slot alive for the next play without playing now.
    slot->available = FSSound_load(&slot->handle, slot->file);
    if (slot->available == 1) FSSound_play(slot->handle, 0);
}

void sound_slot_release(SoundSlot* slot) { FSSound_release(&slot->handle); }
