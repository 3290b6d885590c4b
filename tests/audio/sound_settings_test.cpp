// The settings panel's toggles: pictures that follow the settings, the music button that
// decides by what is heard, confirmations, and choices kept across launches.

#include <ostream>

#include "AudioRig.h"

#include "audio/soundSettingManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace rollway::test {
namespace {

// Adds a settings panel to the rig. Call launch() before openPanel(), and openPanel() again after
// each relaunch(), because the panel and the settings pointer belong to the world that was left
// behind.
class SoundSettings : public AudioRig {
protected:
    // A panel with its three toggle buttons, each showing its picture through an Image.
    void openPanel() {
        Engine& e = world.engine();
        ObjectRef panel = e.createObject("SettingsPanel");
        settings = &panel->add<soundSettingManager>();
        settings->onState_Toggle = "toggleOn";
        settings->offState_Toggle = "toggleOff";
        // Goes over the addresses of the panel's three fields, so that each new button is stored
        // in the panel itself. The images start as rounded, which is neither toggle picture, so
        // any on or off picture seen later was put there by the panel.
        for (Ref<Button>* b : {&settings->music_Button, &settings->sfx_Button, &settings->vibration_Button}) {
            ObjectRef toggle = e.createObject("Toggle", panel);
            toggle->add<Image>().sprite = "rounded";
            *b = Ref<Button>(&toggle->add<Button>());
        }
        // The panel sets its pictures from the settings while a frame runs, so they are not ready
        // before this one.
        world.frames(1);
    }
    std::string picture(const Ref<Button>& b) { return b.get()->object()->find<Image>()->sprite; }
    std::string pictures() {
        return picture(settings->music_Button) + " " + picture(settings->sfx_Button) + " " +
               picture(settings->vibration_Button);
    }

    soundSettingManager* settings = nullptr;
};

TEST_F(SoundSettings, AFreshInstallShowsAllThreeTogglesOn) {
    launch();
    openPanel();
    EXPECT_EQ(pictures(), "toggleOn toggleOn toggleOn");
    // Showing a default must not store it: the keys stay absent until the player makes a choice.
    for (const char* key : {"bgMusic", "sfx_Toggle", "vibration_Toggle"}) EXPECT_FALSE(store().hasKey(key)) << key;
}

TEST_F(SoundSettings, ThePicturesFollowTheSettingsEveryFrame) {
    launch();
    openPanel();
    // The fields are changed directly, without the toggle methods, so the new pictures can only
    // come from the panel reading the settings during the next frame. Effects stay on to show that
    // each button follows its own setting.
    music->isbgMusicOn = false;
    audio->isVibrationToggleOn = false;
    world.frames(1);
    EXPECT_EQ(pictures(), "toggleOff toggleOn toggleOff");
}

// One press of the music button: the setting and source before it, then the setting, stored value
// and log line expected after it. With the setting on but the source paused, for example, the
// press starts the music again, keeps the setting on and stores 1.
struct MusicPress {
    const char* name;
    bool on;           // the setting before the press
    void (*before)(AudioSource&);
    bool onAfter;
    int stored;
    const char* line;
};
void PrintTo(const MusicPress& c, std::ostream* os) { *os << c.name; }

class MusicButton : public SoundSettings, public ::testing::WithParamInterface<MusicPress> {};

TEST_P(MusicButton, DecidesByWhetherTheMusicIsPlayingNow) {
    const MusicPress& c = GetParam();
    launch();
    openPanel();
    music->isbgMusicOn = c.on;
    // Applied after launch and the panel's first frame, so nothing restarts the music before the
    // press. The first row does nothing here and keeps the music that launch started.
    c.before(source());
    int clicks = sound().timesPlayed("UiClick");
    markLog();
    settings->MusicToggle();
    EXPECT_EQ(music->isbgMusicOn, c.onAfter);
    EXPECT_EQ(store().getInt("bgMusic", -1), c.stored);
    EXPECT_TRUE(logged(c.line));
    // No frame has run since the press, so MusicToggle() has to change the picture itself and not
    // leave it to the next frame.
    EXPECT_EQ(picture(settings->music_Button), c.onAfter ? "toggleOn" : "toggleOff");
    EXPECT_EQ(musicState(), c.onAfter ? "MainMenu playing" : "MainMenu stopped");
    // Measured as a difference so that earlier clicks do not count. Switching on clicks and
    // switching off does not.
    EXPECT_EQ(sound().timesPlayed("UiClick") - clicks, c.onAfter ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, MusicButton,
    ::testing::Values(
        MusicPress{"PlayingTurnsItOff", true, [](AudioSource&) {}, false, 0, "Music is off now!"},
        MusicPress{"OnButPausedStaysOn", true, [](AudioSource& s) { s.pause(); }, true, 1, "music is on now!"},
        MusicPress{"OnButStoppedStaysOn", true, [](AudioSource& s) { s.stop(); }, true, 1, "music is on now!"},
        MusicPress{"OffTurnsItOnWithTheMenuMusic", false, [](AudioSource& s) { s.stop(); }, true, 1, "music is on now!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundSettings, MusicSwitchedOnInTheGameGivesTheGameMusicAndClicksOnlyWithEffectsOn) {
    launch(2);
    // Launching straight into scene 2 skips tap to start, so the run is marked as started by hand.
    gameManager::Instance->isGameStarted = true;
    openPanel();
    settings->MusicToggle();   // playing: off
    audio->isSfxToggleOn = false;
    settings->MusicToggle();
    EXPECT_EQ(musicState(), "Game2 playing");
    // Neither press clicks, for two different reasons: the first switches music off, and the
    // second switches it on while effects are off.
    EXPECT_EQ(sound().timesPlayed("UiClick"), 0);
}

TEST_F(SoundSettings, SwitchingEffectsOnClicksAndReappliesTheMusicAndSwitchingOffIsSilent) {
    launch();
    openPanel();
    markLog();
    settings->SfxToggle();
    EXPECT_FALSE(audio->isSfxToggleOn);
    EXPECT_EQ(store().getInt("sfx_Toggle", -1), 0);
    EXPECT_TRUE(logged("Sfx off now!"));
    // The click would have to come from the effects that were just switched off, so this direction
    // stays silent.
    EXPECT_EQ(sound().timesPlayed("UiClick"), 0);
    EXPECT_EQ(picture(settings->sfx_Button), "toggleOff");

    source().pause();   // the music held, as at a tap to start
    settings->SfxToggle();
    EXPECT_TRUE(audio->isSfxToggleOn);
    EXPECT_EQ(store().getInt("sfx_Toggle", -1), 1);
    EXPECT_TRUE(logged("Sfx is on now!"));
    EXPECT_EQ(sound().timesPlayed("UiClick"), 1);
    // Switching effects on also starts the held music again, although the music setting itself was
    // not touched.
    EXPECT_EQ(musicState(), "MainMenu playing");
}

TEST_F(SoundSettings, SwitchingVibrationOnVibratesOnceAsConfirmation) {
    launch();
    openPanel();
    markLog();
    settings->VibrationToggle();
    EXPECT_FALSE(audio->isVibrationToggleOn);
    EXPECT_EQ(store().getInt("vibration_Toggle", -1), 0);
    EXPECT_TRUE(logged("Vibration off now!"));
    // Switching off gives no vibration, so the single one counted at the end belongs to switching
    // on.
    EXPECT_EQ(vibrations(), 0);
    settings->VibrationToggle();
    EXPECT_TRUE(audio->isVibrationToggleOn);
    EXPECT_EQ(store().getInt("vibration_Toggle", -1), 1);
    EXPECT_TRUE(logged("Vibration is on now!"));
    EXPECT_EQ(vibrations(), 1);
}

TEST_F(SoundSettings, ChoicesSurviveARelaunch) {
    launch();
    openPanel();
    // All three settings begin as on, so one press each turns them off. The test does not flush
    // the store itself.
    settings->MusicToggle();
    settings->SfxToggle();
    settings->VibrationToggle();
    relaunch();
    openPanel();
    EXPECT_FALSE(music->isbgMusicOn);
    EXPECT_FALSE(audio->isSfxToggleOn);
    EXPECT_FALSE(audio->isVibrationToggleOn);
    EXPECT_EQ(pictures(), "toggleOff toggleOff toggleOff");
    // After a launch with music off the source has no clip, unlike a switch-off during play, which
    // leaves MainMenu in place but stopped.
    EXPECT_EQ(musicState(), "none stopped");
}

}  // namespace
}  // namespace rollway::test
