#pragma once
// The settings panel's three toggles (music, effects, vibration): their pictures follow the
// settings every frame, and a press flips a setting and stores it at once. The settings
// themselves belong to the audio managers, which outlive the panel.

#include <string>

#include "platform/scene/ClassInfo.h"

namespace rollway {

class Button;

class soundSettingManager : public Behaviour {
    ROLLWAY_BEHAVIOUR(soundSettingManager)
public:
    std::string onState_Toggle;    // sprite of a toggle that is on
    std::string offState_Toggle;   // sprite of a toggle that is off
    Ref<Button> music_Button;
    Ref<Button> sfx_Button;
    Ref<Button> vibration_Button;

    void frame() override;        // toggle_setStates
    void toggle_setStates();

    // --- control hooks ---
    void MusicToggle();       // decides by whether the music is playing now, not by the setting
    void SfxToggle();
    void VibrationToggle();

    static void describe(Describe<soundSettingManager>& d);

private:
    void show(const Ref<Button>& button, bool on) const;
    void keep(const char* key, bool on);
};

}  // namespace rollway
