// The music on a real OpenAL device: a long clip holds no samples of its own, only its
// length and format, and neither does OpenAL hold the whole track while it plays: each voice
// streams it from the file, so a second device (another engine in the same process) reads
// the file again and plays it too. Short effects keep their samples and their one buffer.
// In a child process: OpenAL Soft reads its settings once.

#include <gtest/gtest.h>

#include <cstdio>

#include "AudioTestSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/core/Log.h"

namespace rollway::test {
namespace {

int fail(const std::string& why) {
    std::fprintf(stderr, "child: %s\n", why.c_str());
    return 1;
}

// An engine with a window's audio (OpenAL), playing `clip` on one source.
bool plays(const std::filesystem::path& assets, const AudioClip& clip) {
    EngineConfig c;
    c.assetDir = assets;
    c.headless = false;
    Engine engine(c);
    AudioSystem::of(engine);
    auto& s = engine.createObject("Speaker")->add<AudioSource>();
    s.clip = clip;
    s.play();
    engine.runFrame(1.0f / 60);
    return s.isPlaying();
}

TEST(MusicSamples, TheMusicIsHeldNeitherByItsClipNorByOpenAlAndASecondDeviceReadsItAgain) {
    ClipFolder clips;
    clips.tone("music", 20);    // 20 s, mono 16-bit: 1.7 MB
    clips.tone("click", 0.1);
    int code = runInChild([&] {
        ::unsetenv("ALSOFT_CONF");
        Log::setEcho(false);
        const AudioClip music = AudioClip::load("music"), click = AudioClip::load("click");
        if (!music.data()->streamed || !music.data()->sound.samples.empty()) return fail("the music's samples are kept");
        if (std::abs(music.length() - 20) > 0.01) return fail("the music's length is " + std::to_string(music.length()));
        if (click.data()->streamed || click.data()->sound.samples.size() != 4410) return fail("an effect is not held whole");
        if (!plays(clips.path(), music)) return fail("the music did not start");
        if (!plays(clips.path(), click) || click.data()->sound.samples.empty()) return fail("an effect lost its samples");
        if (!plays(clips.path(), music)) return fail("a second device could not play the music");
        return 0;
    });
    EXPECT_EQ(code, 0);
}

// The menu's music while the game's plays, and back: OpenAL holds the effect's buffer and
// under a second of whichever track plays.
TEST(MusicSamples, SwitchingTracksHoldsOnlyTheEffectsAndAFewBuffersOfTheMusic) {
    ClipFolder clips;
    clips.tone("menuMusic", 15);
    clips.tone("gameMusic", 15, 330);
    clips.tone("click", 0.1);
    int code = runInChild([&] {
        ::unsetenv("ALSOFT_CONF");
        Log::setEcho(false);
        EngineConfig c;
        c.assetDir = clips.path();
        c.headless = false;
        Engine engine(c);
        auto* openal = dynamic_cast<OpenAlBackend*>(&AudioSystem::of(engine).backend());
        if (!openal) return fail("not playing through OpenAL");
        auto& music = engine.createObject("Music")->add<AudioSource>();
        auto& effects = engine.createObject("Effects")->add<AudioSource>();
        effects.clip = AudioClip::load("click");
        effects.play();
        const std::size_t click = 4410 * 2, second = 44100 * 2;
        for (const char* track : {"menuMusic", "gameMusic", "menuMusic"}) {
            music.setClip(AudioClip::load(track));
            music.loop = true;
            music.play();
            engine.runFrame(1.0f / 60);
            if (!music.isPlaying()) return fail(std::string(track) + " did not play");
            if (openal->buffersHeld() != 1) return fail("a buffer is held for the music");
            if (openal->bytesHeld() < click + second / 2 || openal->bytesHeld() > click + second)
                return fail("OpenAL holds " + std::to_string(openal->bytesHeld()) + " bytes with " + track);
        }
        return 0;
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace rollway::test
