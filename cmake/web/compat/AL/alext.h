// <AL/alext.h> for the web build: emscripten's OpenAL (Web Audio) has no extension header.
// The audio back end names the loopback extension, which a browser never offers (it asks
// alcIsExtensionPresent first); these are its declarations as OpenAL Soft gives them.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_STEREO_SOFT 0x1501
#define ALC_SHORT_SOFT 0x1402

typedef ALCdevice* (*LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar*);
typedef void (*LPALCRENDERSAMPLESSOFT)(ALCdevice*, ALCvoid*, ALCsizei);
