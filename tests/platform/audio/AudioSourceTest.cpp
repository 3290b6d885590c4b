// Audio sources in headless runs: the silent back end plays nothing but keeps time, so
// what plays, and for how long, is what a player would hear.

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"

namespace rollway::test {
namespace {

// Steps an engine without a window frame by frame and checks each source's state, its place in the
// clip and what the AudioSystem says is playing. Every test gets a fresh fixture, which writes
// short tones of known length and hands out sources with a clip already loaded. Most checks
// straddle a clip's end: a source must still play one frame before it and be stopped one frame
// after, so rounding at the exact end decides nothing.
constexpr float frame = 1.0f / 60.0f;

// Member order matters: clips comes before world, so the clip folder is in force before the engine
// is built and is withdrawn only after the engine is gone.
struct AudioSourceTest : ::testing::Test {
    AudioSourceTest() {
        clips.tone("half", 0.5);     // 30 frames
        // 0.1 s is 6 frames at 60 a second.
        clips.tone("blip", 0.1);
    }
    // Each call makes a new object, so two calls give sources that play independently. A name with
    // no file leaves the source with an empty clip.
    AudioSource& source(const std::string& clip) {
        ObjectRef o = world.engine().createObject("Speaker");
        auto& s = o->add<AudioSource>();
        s.clip = AudioClip::load(clip);
        return s;
    }
    ClipFolder clips;
    TestWorld world;
};

TEST_F(AudioSourceTest, HeadlessRunsPlayThroughTheSilentBackEnd) {
    EXPECT_EQ(AudioSystem::of(world.engine()).describe(), "silent");
    // Compares addresses: one engine must keep handing back the same system.
    EXPECT_EQ(&AudioSystem::of(world.engine()), &AudioSystem::of(world.engine()));
}

TEST_F(AudioSourceTest, AClipPlaysForItsLengthAndThenStops) {
    AudioSource& s = source("half");
    ASSERT_TRUE(s.clip);
    EXPECT_DOUBLE_EQ(s.clip.length(), 0.5);
    EXPECT_FALSE(s.isPlaying());
    s.play();
    EXPECT_TRUE(s.isPlaying());
    world.frames(29);
    EXPECT_TRUE(s.isPlaying()) << "0.483 s into a 0.5 s clip";
    world.frames(2);
    EXPECT_FALSE(s.isPlaying()) << "0.517 s into a 0.5 s clip";
}

TEST_F(AudioSourceTest, ALoopingClipKeepsPlayingUntilStopped) {
    AudioSource& s = source("half");
    s.loop = true;
    s.play();
    world.frames(200);   // more than six times round
    EXPECT_TRUE(s.isPlaying());
    // 200 frames are 3.33 s, so the place must wrap to about 0.33 s instead of counting on.
    EXPECT_LT(s.time(), 0.5);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_DOUBLE_EQ(s.time(), 0.0);
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndResumeGoesOnFromIt) {
    AudioSource& s = source("half");
    s.play();
    world.frames(12);
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    double held = s.time();
    world.frames(120);   // far past the clip's length
    EXPECT_TRUE(s.isPaused());
    EXPECT_DOUBLE_EQ(s.time(), held);
    s.resume();
    EXPECT_TRUE(s.isPlaying());
    // 12 + 16 = 28 of 30 frames; the 3 after that make 31. Had the pause counted, the clip would
    // have ended long before.
    world.frames(16);
    EXPECT_TRUE(s.isPlaying()) << "28 frames played in all";
    world.frames(3);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, ResumeDoesNotStartAStoppedSource) {
    AudioSource& s = source("half");
    // Resume acts only on a paused source, so neither a source never played nor a stopped one may
    // start.
    s.resume();
    EXPECT_FALSE(s.isPlaying());
    s.play();
    s.stop();
    s.resume();
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PlayingAgainStartsOver) {
    AudioSource& s = source("half");
    s.play();
    world.frames(20);
    s.play();
    EXPECT_DOUBLE_EQ(s.time(), 0.0);
    // 20 + 29 = 49 frames would be past the end, so the source still plays only if the second play
    // went back to zero.
    world.frames(29);
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, SoundRunsInRealTimeWhileTheGameIsPaused) {
    AudioSource& s = source("half");
    world.engine().time().timeScale = 0;
    s.play();
    world.frames(31);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PitchTwoPlaysTwiceAsFast) {
    AudioSource& s = source("half");
    s.pitch = 2;
    s.play();
    // At pitch 2 the 30 frames last 15, so 14 and 16 fall either side of the end.
    world.frames(14);
    EXPECT_TRUE(s.isPlaying());
    world.frames(2);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, AMissingClipIsEmptyAndLoggedOnceByName) {
    std::size_t mark = Log::history().size();
    AudioClip missing = AudioClip::load("noSuchClip");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.length(), 0);
    EXPECT_TRUE(Log::containsSince("warning: Audio: clip 'noSuchClip' not found", mark));
    // The second load must add no line to the history, so a miss has to be remembered.
    std::size_t again = Log::history().size();
    AudioClip::load("noSuchClip");
    EXPECT_EQ(Log::history().size(), again);

    AudioSource& s = source("noSuchClip");
    s.play();
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, SetClipStopsAndTheNextPlayUsesTheNewClip) {
    AudioSource& s = source("half");
    s.play();
    s.setClip(AudioClip::load("blip"));
    EXPECT_FALSE(s.isPlaying());
    s.play();
    // 5 and 7 frames straddle blip's 6; half would still be playing after 7.
    world.frames(5);
    EXPECT_TRUE(s.isPlaying());
    world.frames(2);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, SourcesOverlapAndTheSystemTracksWhatPlays) {
    AudioSource& a = source("half");
    AudioSource& b = source("blip");
    auto& audio = AudioSystem::of(world.engine());
    a.play();
    b.play();
    EXPECT_EQ(audio.playing(), (std::vector<std::string>{"half", "blip"}));
    world.frames(10);
    EXPECT_TRUE(audio.isPlaying("half"));
    EXPECT_FALSE(audio.isPlaying("blip"));
    // Plays are counted by clip name, so replaying the same source raises blip to 2.
    b.play();
    EXPECT_EQ(audio.timesPlayed("blip"), 2);
    EXPECT_EQ(audio.timesPlayed("half"), 1);
    EXPECT_EQ(audio.timesPlayed("other"), 0);
}

TEST_F(AudioSourceTest, ADestroyedObjectsSourceFallsSilent) {
    AudioSource& s = source("half");
    s.loop = true;
    s.play();
    world.engine().destroy(s.gameObject());
    // The clip loops, so only the destruction can silence it. The reference s must not be used
    // from here on.
    world.frames(1);
    EXPECT_TRUE(AudioSystem::of(world.engine()).playing().empty());
}

TEST_F(AudioSourceTest, ASourceFromASceneFilePlaysOnStart) {
    world.assets().write("scenes/splash.json", R"({"objects": [
        {"name": "Music", "behaviours": [
            {"class": "AudioSource", "fields": {"clip": "half", "loop": true, "volume": 0.5, "playOnStart": true}}]},
        {"name": "Quiet", "behaviours": [{"class": "AudioSource", "fields": {"clip": null}}]}
    ]})");
    ASSERT_TRUE(world.engine().loadSceneNow(0)) << world.engine().lastLoadError();
    world.frames(1);
    auto& audio = AudioSystem::of(world.engine());
    EXPECT_TRUE(audio.isPlaying("half"));
    // 61 frames in all is twice the clip's length, so the loop field must have been read from the
    // scene.
    world.frames(60);
    EXPECT_TRUE(audio.isPlaying("half"));
    // Relies on findAll giving Music, the first object in the scene, before Quiet.
    auto* music = world.engine().findAll<AudioSource>().front();
    EXPECT_FLOAT_EQ(music->volume, 0.5f);
    EXPECT_EQ(music->classInfo().field("clip")->print(music), "half");
}

TEST_F(AudioSourceTest, NamedMethodsDriveTheSource) {
    AudioSource& s = source("half");
    const ClassInfo& table = s.classInfo();
    table.method("play")->call(s, {});
    EXPECT_TRUE(s.isPlaying());
    table.method("pause")->call(s, {});
    EXPECT_TRUE(s.isPaused());
    table.method("resume")->call(s, {});
    EXPECT_TRUE(s.isPlaying());
    table.method("stop")->call(s, {});
    EXPECT_FALSE(s.isPlaying());
}

}  // namespace
}  // namespace rollway::test
