#pragma once
// Plays the game's sound effects by name and makes the device vibrate, each behind a
// player setting. One manager lives for the whole application; a later copy removes itself.

#include <string>

#include "platform/scene/ClassInfo.h"

namespace rollway {

class AudioManager : public Behaviour {
    ROLLWAY_BEHAVIOUR(AudioManager)
public:
    static StaticInstance<AudioManager> Instance;

    bool isSfxToggleOn = true;
    bool isVibrationToggleOn = true;

    void created() override;

    void playSound(const std::string& name);
    void stopSound(const std::string& name);
    void vibrate();

    static void describe(Describe<AudioManager>& d);
};

}  // namespace rollway
