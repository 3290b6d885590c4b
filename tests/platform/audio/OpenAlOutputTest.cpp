// The windowed back end on a real OpenAL device. Each scenario runs in a child process of
// its own, because OpenAL Soft reads its configuration once per process.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "AudioTestSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"

namespace rollway::test {
namespace {

using Clock = std::chrono::steady_clock;

int fail(const std::string& why) {
    std::fprintf(stderr, "child: %s\n", why.c_str());
    return 1;
}

// Runs frames in real time until `until` holds or `limit` seconds pass; returns the seconds.
template <class Until>
double runRealTime(Engine& engine, double limit, Until until) {
    auto start = Clock::now(), last = start;
    while (!until()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
        auto now = Clock::now();
        engine.runFrame(std::chrono::duration<float>(now - last).count());
        last = now;
        if (std::chrono::duration<double>(now - start).count() > limit) break;
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

EngineConfig windowed(const std::filesystem::path& assets) {
    EngineConfig c;
    c.assetDir = assets;
    c.headless = false;
    return c;
}

// These machines have no sound card: the default device does not open, and the sources
// play on through a silent mixer. A machine with sound plays through its device instead.
// Either way: one log line, no stall, and a clip lasts as long as it is.
TEST(OpenAlOutput, OpensWithOneLineAndPlaysInRealTimeWithOrWithoutADevice) {
    ClipFolder clips;
    clips.tone("tone", 0.3);
    int code = runInChild([&] {
        ::unsetenv("ALSOFT_CONF");
        Log::setEcho(false);
        Log::clearHistory();   // the parent's lines came along with the fork
        auto started = Clock::now();
        Engine engine(windowed(clips.path()));
        AudioSystem& audio = AudioSystem::of(engine);
        double opening = std::chrono::duration<double>(Clock::now() - started).count();
        if (opening > 3) return fail("opening the device took " + std::to_string(opening) + " s");
        std::string lines;
        int count = 0;
        for (const auto& l : Log::history())
            if (l.find("Audio:") != std::string::npos) lines += "\n  " + l, ++count;
        if (count != 1) return fail("expected one audio log line, saw:" + lines);
        if (audio.describe().rfind("OpenAL", 0) != 0) return fail("not playing through OpenAL: " + audio.describe());

        auto& s = engine.createObject("Speaker")->add<AudioSource>();
        s.clip = AudioClip::load("tone");
        s.play();
        if (!s.isPlaying()) return fail("the clip did not start");
        double played = runRealTime(engine, 5, [&] { return !s.isPlaying(); });
        if (played < 0.25 || played > 1.5) return fail("a 0.3 s clip played for " + std::to_string(played) + " s");

        s.loop = true;
        s.play();
        runRealTime(engine, 0.7, [] { return false; });
        if (!s.isPlaying()) return fail("a looping clip stopped");
        s.pause();
        if (s.isPlaying() || !s.isPaused()) return fail("pause did not hold the clip");
        s.resume();
        if (!s.isPlaying()) return fail("resume did not go on");
        return 0;
    });
    EXPECT_EQ(code, 0);
}

// OpenAL Soft's wave-file writer records the real mixed output: a played coin sound is
// there, after the silence that came before it.
TEST(OpenAlOutput, TheWaveWriterRecordsAPlayedEffect) {
    TempDir dir;
    const auto conf = dir.path() / "alsoft.conf";
    const auto capture = dir.path() / "capture.wav";
    std::ofstream(conf) << "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\n"
                           "frequency = 44100\n[wave]\nfile = "
                        << capture.string() << "\n";
    ASSERT_TRUE(AudioClip::load("coinPickUp")) << "the generated clips are missing from " << AudioClip::folder();

    int code = runInChild([&] {
        ::setenv("ALSOFT_CONF", conf.c_str(), 1);
        Log::setEcho(false);
        Engine engine(windowed(dir.path()));
        AudioSystem& audio = AudioSystem::of(engine);
        if (audio.describe().rfind("OpenAL", 0) != 0 || !std::filesystem::exists(capture))
            return fail("not writing through the wave writer: " + audio.describe());
        runRealTime(engine, 0.2, [] { return false; });   // silence first
        auto& s = engine.createObject("Speaker")->add<AudioSource>();
        s.clip = AudioClip::load("coinPickUp");
        s.play();
        runRealTime(engine, 3, [&] { return !s.isPlaying(); });
        return 0;   // the engine closes the device, which completes the file
    });
    ASSERT_EQ(code, 0);

    PcmSound heard;
    std::string error;
    ASSERT_TRUE(readWav(capture, heard, error)) << error;
    EXPECT_EQ(heard.channels, 2);
    ASSERT_GT(heard.seconds(), 0.5);
    PcmSound before = heard, after = heard;
    std::size_t split = std::size_t(0.1 * heard.sampleRate) * 2;
    before.samples.resize(split);
    after.samples.erase(after.samples.begin(), after.samples.begin() + std::ptrdiff_t(split));
    EXPECT_LT(peak(before), 50) << "the output before the sound should be silence";
    EXPECT_GT(peak(after), 3000) << "the coin should be heard";
    EXPECT_GT(rms(after), 200);
}

}  // namespace
}  // namespace rollway::test
