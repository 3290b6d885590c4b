#pragma once
// One entry of the effects manager's sound table: the name callers play it by, its clip
// and how it sounds. Edited in the scene; the source is made for it at run time.

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/ClassInfo.h"

namespace rollway {

struct Sounds {
    Ref<AudioSource> audioSource;   // made by AudioManager when it is created; not in the scene
    std::string clipName;           // the sound name; compared exactly
    AudioClip clip;
    float volume = 1;               // 0..1
    float pitch = 1;                // 0.1..3
    bool loop = false;

    static void describe(Fields<Sounds>& f) {
        f.field("clipName", &Sounds::clipName)
            .field("clip", &Sounds::clip)
            .field("volume", &Sounds::volume)
            .field("pitch", &Sounds::pitch)
            .field("loop", &Sounds::loop);
    }
};

}  // namespace rollway
