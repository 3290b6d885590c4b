#pragma once
// Plays the game's sound effects by name and makes the device vibrate, each behind a
// player setting. One manager lives for the whole application; a later copy removes itself
// when it is created, before it makes any source. Main thread only.

#include <string>
#include <vector>

#include "audio/Sounds.h"
#include "platform/scene/ClassInfo.h"

namespace rollway {

class AudioManager : public Behaviour {
    ROLLWAY_BEHAVIOUR(AudioManager)
public:
    static StaticInstance<AudioManager> Instance;

    std::vector<Sounds> sounds;        // the sound table; for a name used twice the first wins
    bool isSfxToggleOn = true;         // read from "sfx_Toggle" when the object starts
    bool isVibrationToggleOn = true;   // read from "vibration_Toggle"

    // --- lifecycle ---
    void created() override;   // registration, survives loads, one source per entry
    void started() override;   // getPrefs_State

    // --- effects: a missing name is a warning and nothing more ---
    void playSound(const std::string& name);   // from the start; silent while effects are off
    // As playSound, at `loudness` (0..1) of the entry's volume: a landing's thud by its fall.
    void playSoundAt(const std::string& name, float loudness);
    void stopSound(const std::string& name);   // also while effects are off
    void changeMusic(const std::string& currentMusicName, const std::string& nextMusicName);
    void vibrate();                            // one device vibration while vibration is on
    void getPrefs_State();

    // The first entry named `name`, or null.
    Sounds* entry(const std::string& name);

    static void describe(Describe<AudioManager>& d);
};

// Shorthands for the game's call sites: they do nothing while no manager is registered.
void playSound(const std::string& name);
void playSoundAt(const std::string& name, float loudness);
void stopSound(const std::string& name);
void vibrate();

}  // namespace rollway
