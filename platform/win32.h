// What modules call outside the panel system. On Windows these are the real
// headers; elsewhere our own declarations of the same calls, implemented by
// the stand-in library in standin/, which reports every call to panelhost.
#pragma once

#if defined(_WIN32)

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#else

#include "platform/standin/win32_base.h"
#include "platform/standin/win32_multimedia.h"
#include "platform/standin/win32_dsound.h"

#endif
