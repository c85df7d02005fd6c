// The one extension the game looks for, ALC_SOFT_pause_device, for an
// OpenAL without the extensions header. The browser's OpenAL does not offer
// the extension, so the game finds it missing and goes without, as it does
// on any device that lacks it.
#pragma once
#include <AL/al.h>
#include <AL/alc.h>

#ifndef ALC_APIENTRY
#define ALC_APIENTRY
#endif
typedef void(ALC_APIENTRY* LPALCDEVICEPAUSESOFT)(ALCdevice* device);
typedef void(ALC_APIENTRY* LPALCDEVICERESUMESOFT)(ALCdevice* device);
