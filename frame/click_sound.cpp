/*
 * Plays click sounds through the Windows PlaySound call.
 */
#include "frame/module.h"
#include "platform/win32.h"

// The module handle is null because only SND_RESOURCE needs one.
void play_click_sound(const char* file) { PlaySoundA(file, nullptr, SND_FILENAME | SND_ASYNC); }
