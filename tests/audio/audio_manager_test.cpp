// The effects manager: its table from the real template, the two settings it reads, a
// missing or doubled name, vibration, and a second copy in a later scene.

#include <ostream>

#include "AudioRig.h"

namespace rollway::test {
namespace {

using Effects = AudioRig;

TEST_F(Effects, EveryGameSoundHasAClipInTheTableAndNothingPlaysAtFirst) {
    launch();
    for (const char* name : {"UiClick", "tapToStart", "rewardClaimed", "respawner", "LevelClear", "coinPickUp",
                             "magnetPickUp", "coin2xPickUp", "jumperPickUp", "batteryPickUp", "LevelLost"}) {
        Sounds* e = audio->entry(name);
        // entry() gives a null pointer for an unknown name, so the test must stop here before the
        // lines below read through it.
        ASSERT_TRUE(e) << name;
        EXPECT_TRUE(e->clip) << name;
        ASSERT_TRUE(e->audioSource) << name;
        // The source already holds its entry's clip before the first play.
        EXPECT_EQ(e->audioSource.get()->clip, e->clip) << name;
        EXPECT_FALSE(playing(name)) << name;
    }
    audio->playSound("coinPickUp");
    audio->playSound("UiClick");
    EXPECT_TRUE(playing("coinPickUp"));
    EXPECT_TRUE(playing("UiClick"));   // each entry has its own source
}

// One stored value and the setting it should give. A missing key and 1 mean on, while 0 and also 2
// mean off, so the managers must compare with 1 and not merely test for a value other than zero.
struct StoredSetting {
    const char* name;
    const char* key;
    int stored;   // -1: absent
    bool on;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StoredSetting. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const StoredSetting& c, std::ostream* os) { *os << c.name; }

class Settings : public AudioRig, public ::testing::WithParamInterface<StoredSetting> {};

TEST_P(Settings, OnlyAStoredOneIsOffAndAnAbsentKeyIsOn) {
    const StoredSetting& c = GetParam();
    // With -1 nothing is written, which leaves the key truly absent instead of storing a default.
    if (c.stored >= 0) {
        world.engine().prefs().setInt(c.key, c.stored);
        world.engine().prefs().flush();
    }
    // The managers are first created here, after the value has been stored and flushed, so they
    // meet it at their start as in a real launch.
    relaunch();
    // Any key other than the two named ones falls through to the music setting, so a row for a new
    // setting needs its own branch here.
    bool seen = std::string(c.key) == "sfx_Toggle" ? audio->isSfxToggleOn
                : std::string(c.key) == "vibration_Toggle" ? audio->isVibrationToggleOn : music->isbgMusicOn;
    EXPECT_EQ(seen, c.on);
}

// The last argument turns each row's name into part of the test name, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, Settings,
    ::testing::Values(StoredSetting{"EffectsAbsent", "sfx_Toggle", -1, true}, StoredSetting{"EffectsOne", "sfx_Toggle", 1, true},
                      StoredSetting{"EffectsZero", "sfx_Toggle", 0, false}, StoredSetting{"EffectsTwo", "sfx_Toggle", 2, false},
                      StoredSetting{"VibrationAbsent", "vibration_Toggle", -1, true},
                      StoredSetting{"VibrationTwo", "vibration_Toggle", 2, false},
                      StoredSetting{"MusicAbsent", "bgMusic", -1, true}, StoredSetting{"MusicZero", "bgMusic", 0, false},
                      StoredSetting{"MusicTwo", "bgMusic", 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Effects, WithEffectsOffAMissingNameWritesTheOffLineAndNoWarning) {
    launch();
    audio->isSfxToggleOn = false;
    markLog();
    audio->playSound("noSuchSound");
    audio->playSound("coinPickUp");
    // The setting is checked before the table is searched: with effects off even an unknown name
    // gives the off line and no warning.
    EXPECT_TRUE(logged("Sfx Toggle is off in Menu "));
    EXPECT_FALSE(logged("not exist!"));
    EXPECT_FALSE(playing("coinPickUp"));
    EXPECT_EQ(sound().timesPlayed("coinPickUp"), 0);
}

TEST_F(Effects, AMissingNameIsAWarningForPlayStopAndChange) {
    launch();
    // Lambdas without captures convert to plain function pointers, so each row can hold its own
    // call.
    struct Case { void (*call)(AudioManager&); const char* line; };
    const Case cases[] = {
        {[](AudioManager& a) { a.playSound("Nope"); }, "warning: Sound: Nope not exist!"},
        {[](AudioManager& a) { a.stopSound("Nope"); }, "warning: Sound: Nope not exist!"},
        {[](AudioManager& a) { a.changeMusic("Nope", "coinPickUp"); }, "warning: Sound: Nope not valid!"},
    };
    for (const Case& c : cases) {
        // Marked anew for each row because play and stop expect the same text. With a single mark,
        // the line from playSound would let the stopSound row pass without writing anything.
        markLog();
        c.call(*audio);
        EXPECT_TRUE(logged(c.line)) << c.line;
    }
    EXPECT_FALSE(playing("coinPickUp"));   // a change from a missing name plays nothing
}

TEST_F(Effects, StopSoundStopsAlsoWithEffectsOff) {
    launch();
    audio->playSound("LevelClear");
    // Without this check the last expectation would also hold for a sound that had never started.
    ASSERT_TRUE(playing("LevelClear"));
    audio->isSfxToggleOn = false;
    // Unlike playSound, stopSound ignores the setting, so a sound begun before effects were
    // switched off can still be ended.
    audio->stopSound("LevelClear");
    EXPECT_FALSE(playing("LevelClear"));
}

TEST_F(Effects, PlayingAgainStartsOverAndChangeMusicStopsOneAndPlaysTheOther) {
    launch();
    audio->playSound("LevelClear");
    // Lets the clip run past 0.4 seconds, so that a restart shows as a smaller time than the one
    // noted here.
    world.frames(30);
    double into = audio->entry("LevelClear")->audioSource.get()->time();
    EXPECT_GT(into, 0.4);
    audio->playSound("LevelClear");
    EXPECT_LT(audio->entry("LevelClear")->audioSource.get()->time(), into);
    audio->changeMusic("LevelClear", "rewardClaimed");
    EXPECT_FALSE(playing("LevelClear"));
    EXPECT_TRUE(playing("rewardClaimed"));
}

TEST_F(Effects, OfTwoEntriesWithOneNameOnlyTheFirstIsEverUsed) {
    launch();
    ObjectRef o = world.engine().createObject("twice");
    // The object is inactive while the manager is added and its table filled, so start-up sees
    // both entries when the object is activated.
    o->setActive(false);
    auto& twice = o->add<AudioManager>();
    twice.sounds = {Sounds{{}, "ding", AudioClip::load("coinPickUp"), 1, 1, false},
                    Sounds{{}, "ding", AudioClip::load("UiClick"), 1, 1, false}};
    // The registered manager is the template's; this one is driven directly.
    AudioManager::Instance.reset();
    o->setActive(true);
    world.frames(1);
    twice.playSound("ding");
    EXPECT_TRUE(twice.sounds[0].audioSource.get()->isPlaying());
    EXPECT_FALSE(twice.sounds[1].audioSource.get()->isPlaying());
    // Plays are counted by clip and not by entry name. Both entries are called ding, so a play of
    // UiClick would reveal that the second one had been used.
    EXPECT_EQ(sound().timesPlayed("UiClick"), 0);
    // The second source is started by hand so that stopSound has something to stop by mistake.
    twice.sounds[1].audioSource.get()->play();
    twice.stopSound("ding");
    EXPECT_FALSE(twice.sounds[0].audioSource.get()->isPlaying());
    EXPECT_TRUE(twice.sounds[1].audioSource.get()->isPlaying());
}

TEST_F(Effects, VibrationAsksTheDeviceOnlyWhileOn) {
    launch();
    markLog();
    audio->vibrate();
    EXPECT_EQ(vibrations(), 1);
    EXPECT_TRUE(logged("Device: vibrate"));
    audio->isVibrationToggleOn = false;
    markLog();
    audio->vibrate();
    // The count runs on through the test, so staying at 1 means the second call did not reach the
    // device.
    EXPECT_EQ(vibrations(), 1);
    EXPECT_TRUE(logged("vibration toggle is off in menu"));
}

TEST_F(Effects, ALaterSceneCopyOfEitherManagerRemovesItselfAndTheMusicGoesOn) {
    launch();
    // No setting is stored, so a new copy would start with effects on. Finding false after the
    // reload proves that the first manager is still the one in use.
    audio->isSfxToggleOn = false;   // state the first managers hold
    ASSERT_EQ(musicState(), "MainMenu playing");
    world.frames(60);
    double before = source().time();
    ASSERT_TRUE(world.engine().loadSceneNow(1));   // the menu again, with its own copies
    // Gives the new scene's copies time to start and remove themselves before the managers are
    // counted.
    world.frames(2);
    EXPECT_TRUE(AudioManager::Instance.is(audio));
    EXPECT_TRUE(bgMusicManager::Instance.is(music));
    EXPECT_EQ(world.engine().findAll<AudioManager>().size(), 1u);
    EXPECT_EQ(world.engine().findAll<bgMusicManager>().size(), 1u);
    EXPECT_FALSE(audio->isSfxToggleOn);   // the second's table and settings are never used
    // A single playing source means the second music manager did not start a piece of its own over
    // the first.
    EXPECT_EQ(sound().playing().size(), 1u);
    EXPECT_EQ(musicState(), "MainMenu playing");
    EXPECT_GT(source().time(), before);   // uninterrupted: it did not start over
}

}  // namespace
}  // namespace rollway::test
