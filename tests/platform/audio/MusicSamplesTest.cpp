// The music on a real OpenAL device: once OpenAL holds a long clip, the clip's own copy of
// the samples goes (megabytes are not kept twice) and its length stays; a second device
// (another engine in the same process) reads the file again and plays it too. Short
// effects keep their samples. A long clip's buffer goes when no voice has it any more (the
// menu's music while the game's plays) and comes back from the file when it is set again.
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

TEST(MusicSamples, OpenAlKeepsTheOnlyCopyOfTheMusicAndASecondDeviceReadsItAgain) {
    ClipFolder clips;
    clips.tone("music", 20);    // 20 s, mono 16-bit: 1.7 MB
    clips.tone("click", 0.1);
    int code = runInChild([&] {
        ::unsetenv("ALSOFT_CONF");
        Log::setEcho(false);
        const AudioClip music = AudioClip::load("music"), click = AudioClip::load("click");
        const std::size_t samples = music.data()->sound.samples.size();
        if (samples < 800000) return fail("the music clip is not long");
        if (!plays(clips.path(), music)) return fail("the music did not start");
        if (!music.data()->sound.samples.empty()) return fail("the music's samples are still kept");
        if (std::abs(music.length() - 20) > 0.01) return fail("the length went with the samples: " + std::to_string(music.length()));
        if (!plays(clips.path(), click) || click.data()->sound.samples.empty()) return fail("an effect lost its samples");
        if (!plays(clips.path(), music)) return fail("a second device could not play the music");
        return 0;
    });
    EXPECT_EQ(code, 0);
}

TEST(MusicSamples, ALongClipsBufferGoesWhenNoVoiceHasItAndComesBackFromItsFile) {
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
        music.setClip(AudioClip::load("menuMusic"));
        music.play();
        if (openal->buffersHeld() != 2) return fail("expected the click and the menu music held");
        music.setClip(AudioClip::load("gameMusic"));
        music.play();
        if (openal->buffersHeld() != 2) return fail("the menu music's buffer was kept: " + std::to_string(openal->buffersHeld()));
        music.setClip(AudioClip::load("menuMusic"));
        music.play();
        engine.runFrame(1.0f / 60);
        if (!music.isPlaying()) return fail("the menu music did not come back");
        if (openal->buffersHeld() != 2) return fail("the game music's buffer was kept");
        return 0;
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace rollway::test
