#pragma once
// The one background-music source of the game and the choice between the menu music and
// the game music: which clip plays follows gameManager.isGameStarted, whether anything
// plays follows the music setting. One manager for the whole application; a later copy
// removes itself. The game flow, the HUD, the crash and the revive pause, stop and play the
// source directly at their moments; a scene load ends with switchSound(). Main thread only.

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/ClassInfo.h"

namespace rollway {

class bgMusicManager : public Behaviour {
    ROLLWAY_BEHAVIOUR(bgMusicManager)
public:
    static StaticInstance<bgMusicManager> Instance;

    Ref<AudioSource> Audio;     // the music source; volume and loop from the scene
    AudioClip maimenu_Music;    // "MainMenu", loaded when the object starts
    AudioClip game_Music;       // "Game2"
    bool isbgMusicOn = true;    // read from "bgMusic" when the object starts

    // --- lifecycle ---
    void created() override;   // registration; survives loads
    void started() override;   // clips, the setting, then switchSound

    // Music off: the source stops. Music on: the source plays the game music while a game
    // is started and the menu music otherwise, from the start.
    void switchSound();
    void getPrefs_State();

    static void describe(Describe<bgMusicManager>& d);
};

// The registered manager's music source, or null: what the game flow pauses, stops and plays.
AudioSource* musicSource();

}  // namespace rollway
