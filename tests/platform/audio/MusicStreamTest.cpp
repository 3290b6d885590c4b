// The music streamed through OpenAL, heard through the loopback mixer: what it mixes is the
// file's frames in order, across the buffers' refills and the loop's wrap; pause, resume,
// stop, a queue run dry, two voices on one track, a file that goes or is cut short. The
// fixture is just over the long-clip size, at the mixer's rate (no resampling), its two
// channels unrelated pseudo-random values, so a frame out of place shows. Each case runs in
// a child process of its own (OpenAL Soft reads its settings once per process).

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>

#include "AudioTestSupport.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/core/Log.h"

namespace rollway::test {
namespace {

constexpr int rate = 48000;
constexpr std::size_t fileFrames = 270000;   // 5.6 s of stereo: just over the long-clip size
constexpr double fileSeconds = double(fileFrames) / rate;

int fail(const std::string& why) {
    std::fprintf(stderr, "child: %s\n", why.c_str());
    return 1;
}

std::array<int, 2> fixtureFrame(std::uint64_t i) {
    std::uint32_t x = std::uint32_t(i) * 2654435761u ^ 0x9e3779b9u;
    x ^= x >> 15;
    x *= 0x85ebca6bu;
    x ^= x >> 13;
    return {int(x % 16001) - 8000, int((x >> 16) % 16001) - 8000};
}

void writeFixture(const std::filesystem::path& file) {
    PcmSound s;
    s.sampleRate = rate;
    s.channels = 2;
    s.samples.resize(fileFrames * 2);
    for (std::size_t i = 0; i < fileFrames; ++i) {
        auto f = fixtureFrame(i);
        s.samples[2 * i] = std::int16_t(f[0]);
        s.samples[2 * i + 1] = std::int16_t(f[1]);
    }
    writeWav(file, s);
}

// A loopback mixer at the fixture's rate that keeps all it mixed, with voices on the music.
struct Rig {
    std::unique_ptr<OpenAlBackend> backend;
    std::vector<std::int16_t> heard;   // stereo frames

    bool open() {
        std::string report;
        backend = OpenAlBackend::openLoopback(report, rate);
        if (!backend) return false;
        backend->listen([this](const std::int16_t* stereo, int frames) { heard.insert(heard.end(), stereo, stereo + 2 * frames); });
        return true;
    }
    AudioBackend::Voice voice(bool loop, float pitch = 1) {
        AudioBackend::Voice v = backend->createVoice();
        backend->setClip(v, AudioClip::load("music").data());
        backend->setParams(v, 1, pitch, loop);
        return v;
    }
    std::size_t frames() const { return heard.size() / 2; }
    // Frames of real time in steps of `step` seconds.
    void run(double seconds, double step = 1.0 / 60) {
        for (double t = 0; t < seconds - 1e-9; t += step) backend->advance(std::min(step, seconds - t));
    }
};

// Whether the mix from frame `from` to `to` is the file from `fileFrame` on (wrapping at its
// end), within the dither's steps: the mixer plays a stereo source's channels as they are.
// A source starts to be heard within a few frames of `from`; `lag` receives how many. Empty,
// or what differs.
std::string heardInOrder(const Rig& rig, std::size_t from, std::size_t to, std::uint64_t fileFrame, std::size_t* lag = nullptr) {
    if (to > rig.frames() || from + 256 > to) return "only " + std::to_string(rig.frames()) + " frames were mixed";
    auto differs = [&](std::size_t at, std::uint64_t k) {
        auto e = fixtureFrame((fileFrame + k) % fileFrames);
        return std::abs(rig.heard[2 * at] - e[0]) > 4 || std::abs(rig.heard[2 * at + 1] - e[1]) > 4;
    };
    std::size_t start = 0;
    while (start < 128 && differs(from + start, 0)) ++start;
    if (start == 128) return "the music is not heard from mix frame " + std::to_string(from);
    for (std::size_t at = from + start; at < to; ++at)
        if (differs(at, at - from - start))
            return "mix frame " + std::to_string(at) + " is not file frame " + std::to_string((fileFrame + at - from - start) % fileFrames);
    if (lag) *lag = start;
    return "";
}

int peakOf(const Rig& rig, std::size_t from, std::size_t to) {
    int p = 0;
    for (std::size_t i = 2 * from; i < std::min(2 * to, rig.heard.size()); ++i) p = std::max(p, std::abs(int(rig.heard[i])));
    return p;
}

// Runs a case with the music in a fresh clip folder, on a loopback mixer, in a child.
int inChild(const std::function<int(Rig&, ClipFolder&)>& body) {
    ClipFolder clips;
    writeFixture(clips.path() / "music.wav");
    return runInChild([&] {
        Log::setEcho(false);
        Log::clearHistory();
        const AudioClip music = AudioClip::load("music");
        if (!music || !music.data()->streamed || !music.data()->sound.samples.empty())
            return fail("the fixture is not a long clip held without its samples");
        Rig rig;
        if (!rig.open()) return fail("no loopback mixer");
        return body(rig, clips);
    });
}

struct StepCase {
    const char* name;
    double step;   // seconds a frame
};

class MusicStreamSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(MusicStreamSteps, TheMixIsTheFileInOrderAcrossRefillsAndTheLoopWrap) {
    const double step = GetParam().step;
    EXPECT_EQ(inChild([&](Rig& rig, ClipFolder&) {
                  auto v = rig.voice(true);
                  rig.backend->play(v);
                  rig.run(fileSeconds + 1.2, step);
                  if (rig.backend->state(v) != VoiceState::playing) return fail("the loop stopped");
                  std::size_t lag = 0;
                  if (auto why = heardInOrder(rig, 0, rig.frames(), 0, &lag); !why.empty()) return fail(why);
                  const double expected = double(rig.frames() - lag - fileFrames) / rate;
                  if (std::abs(rig.backend->position(v) - expected) > 0.002)
                      return fail("position " + std::to_string(rig.backend->position(v)) + " after the wrap, not " + std::to_string(expected));
                  if (rig.backend->bytesHeld() > std::size_t(rate * 4 * 1.01))
                      return fail("OpenAL holds " + std::to_string(rig.backend->bytesHeld()) + " bytes of the music");
                  return 0;
              }),
              0);
}

INSTANTIATE_TEST_SUITE_P(MusicStream, MusicStreamSteps,
                         ::testing::Values(StepCase{"frameRate60", 1.0 / 60}, StepCase{"frameRate144", 1.0 / 144},
                                           StepCase{"slowFrames", 0.1}, StepCase{"nearlyTheQueue", 0.7}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PitchCase {
    const char* name;
    float pitch;
};

class MusicStreamPitch : public ::testing::TestWithParam<PitchCase> {};

// The place in the clip runs at the pitch, and wraps with the clip.
TEST_P(MusicStreamPitch, PositionIsTheClipsPlaceAfterTheWrap) {
    const float pitch = GetParam().pitch;
    EXPECT_EQ(inChild([&](Rig& rig, ClipFolder&) {
                  auto v = rig.voice(true, pitch);
                  rig.backend->play(v);
                  const double played = (fileSeconds + 0.8) / pitch;
                  rig.run(played);
                  const double expected = std::fmod(played * pitch, fileSeconds);
                  if (std::abs(rig.backend->position(v) - expected) > 0.01)
                      return fail("position " + std::to_string(rig.backend->position(v)) + ", not " + std::to_string(expected));
                  return 0;
              }),
              0);
}

INSTANTIATE_TEST_SUITE_P(MusicStream, MusicStreamPitch,
                         ::testing::Values(PitchCase{"unchanged", 1}, PitchCase{"octaveUp", 2}, PitchCase{"slower", 0.75f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MusicStream, PauseAndResumeKeepThePlaceAndStopGoesBackToTheStart) {
    EXPECT_EQ(inChild([](Rig& rig, ClipFolder&) {
                  auto v = rig.voice(false);
                  rig.backend->play(v);
                  rig.run(1.5);
                  rig.backend->pause(v);
                  const std::size_t pausedAt = rig.frames();
                  const double place = rig.backend->position(v);
                  rig.run(2);   // longer than the queue
                  if (rig.backend->state(v) != VoiceState::paused) return fail("not paused");
                  if (std::abs(rig.backend->position(v) - place) > 1e-9) return fail("the place moved while paused");
                  if (peakOf(rig, pausedAt + 64, rig.frames()) > 50) return fail("the paused music is heard");
                  const std::size_t resumedAt = rig.frames();
                  rig.backend->resume(v);
                  rig.run(1.5);
                  if (auto why = heardInOrder(rig, resumedAt, rig.frames(), std::uint64_t(std::lround(place * rate))); !why.empty())
                      return fail("after resume: " + why);
                  rig.backend->stop(v);
                  if (rig.backend->state(v) != VoiceState::stopped || rig.backend->position(v) != 0) return fail("stop did not go back to the start");
                  rig.run(0.5);
                  const std::size_t playedAt = rig.frames();
                  rig.backend->play(v);
                  rig.run(1.2);
                  if (auto why = heardInOrder(rig, playedAt, rig.frames(), 0); !why.empty()) return fail("after stop and play: " + why);
                  rig.backend->play(v);   // already playing: from the start again
                  const std::size_t againAt = rig.frames();
                  rig.run(0.5);
                  if (auto why = heardInOrder(rig, againAt, rig.frames(), 0); !why.empty()) return fail("played again: " + why);
                  return 0;
              }),
              0);
}

// A frame far longer than the queue: the music is heard as far as the queue went, then
// goes on from there; it never stopped.
TEST(MusicStream, AQueueRunDryIsRefilledAndTheMusicGoesOn) {
    EXPECT_EQ(inChild([](Rig& rig, ClipFolder&) {
                  auto v = rig.voice(false);
                  rig.backend->play(v);
                  rig.run(0.5);
                  const double before = rig.backend->position(v);
                  const std::size_t hitchAt = rig.frames();
                  rig.backend->advance(2.5);
                  if (rig.backend->state(v) != VoiceState::playing) return fail("the hitch ended the music");
                  // The queue held the next 0.75 to 1 s when the hitch began.
                  const double queue = OpenAlStream::bufferCount * OpenAlStream::bufferSeconds;
                  const double place = rig.backend->position(v);
                  if (place < before + 0.75 * queue - 0.01 || place > before + queue + 0.01)
                      return fail("position " + std::to_string(place) + " after the hitch, from " + std::to_string(before));
                  const auto placeFrame = std::uint64_t(std::lround(place * rate));
                  std::size_t lag = 0;
                  const std::size_t dryAt = hitchAt + std::size_t(std::lround((place - before) * rate));
                  if (auto why = heardInOrder(rig, 0, dryAt, 0, &lag); !why.empty()) return fail("before the queue ran dry: " + why);
                  if (peakOf(rig, dryAt + lag + 16, rig.frames()) > 50) return fail("more than the queue was heard in the hitch");
                  const std::size_t after = rig.frames();
                  rig.run(1.5);
                  if (auto why = heardInOrder(rig, after, rig.frames(), placeFrame); !why.empty()) return fail("after the hitch: " + why);
                  return 0;
              }),
              0);
}

// Played once, the music ends with the file and stops; a second voice on the same track
// plays it from its own place, and a later device reads the file again.
TEST(MusicStream, ATrackEndsWhereTheFileDoesAndTwoVoicesPlayItApart) {
    EXPECT_EQ(inChild([](Rig& rig, ClipFolder&) {
                  auto first = rig.voice(false);
                  rig.backend->play(first);
                  rig.run(1);
                  auto second = rig.voice(false);
                  rig.backend->play(second);
                  rig.run(2);
                  const double gap = rig.backend->position(first) - rig.backend->position(second);
                  if (std::abs(gap - 1) > 0.01) return fail("the voices are " + std::to_string(gap) + " s apart");
                  rig.backend->stop(first);
                  const std::size_t alone = rig.frames();
                  const auto place = std::uint64_t(std::lround(rig.backend->position(second) * rate));
                  rig.run(1);
                  if (auto why = heardInOrder(rig, alone, rig.frames(), place); !why.empty()) return fail("the second voice: " + why);
                  rig.run(fileSeconds - 3 + 0.1);
                  if (rig.backend->state(second) != VoiceState::stopped || rig.backend->position(second) != 0)
                      return fail("a track played once did not stop at its end");
                  const std::size_t end = rig.frames() - std::size_t(0.1 * rate) + 64;
                  if (peakOf(rig, end, rig.frames()) > 50) return fail("something is heard after the end");

                  Rig later;   // another device, as another engine opens
                  if (!later.open()) return fail("no second mixer");
                  auto v = later.voice(false);
                  later.backend->play(v);
                  later.run(0.6);
                  if (auto why = heardInOrder(later, 0, later.frames(), 0); !why.empty()) return fail("a later device: " + why);
                  return 0;
              }),
              0);
}

struct FaultCase {
    const char* name;
    void (*harm)(const std::filesystem::path& file);
    double runFor;     // seconds after the harm, for the reading to reach it
    bool playsAgain;   // what is left of the file is a shorter clip
};

class MusicStreamFault : public ::testing::TestWithParam<FaultCase> {};

// A file cut short or gone while the music plays: one warning naming the clip, the voice
// stops and stays silent. Played again, what is left of a file cut short plays; a file that
// went stays silent and warns no more.
TEST_P(MusicStreamFault, AFileThatGoesWhilePlayingWarnsOnceAndStops) {
    const FaultCase fault = GetParam();
    EXPECT_EQ(inChild([&](Rig& rig, ClipFolder& clips) {
                  auto v = rig.voice(true);
                  rig.backend->play(v);
                  rig.run(1);
                  fault.harm(clips.path() / "music.wav");
                  rig.run(fault.runFor);
                  if (rig.backend->state(v) != VoiceState::stopped) return fail("the voice plays on");
                  const std::size_t stopped = rig.frames();
                  rig.run(0.5);
                  if (peakOf(rig, stopped + 64, rig.frames()) > 50) return fail("the stopped voice is heard");
                  const std::size_t again = rig.frames();
                  rig.backend->play(v);
                  rig.run(0.5);
                  const std::string why = heardInOrder(rig, again, rig.frames(), 0);
                  if (fault.playsAgain != why.empty()) return fail("played again: " + (why.empty() ? "heard" : why));
                  int warnings = 0;
                  for (const auto& line : Log::history()) warnings += line.find("'music'") != std::string::npos;
                  if (warnings != 1) return fail(std::to_string(warnings) + " warnings name the clip");
                  return 0;
              }),
              0);
}

INSTANTIATE_TEST_SUITE_P(
    MusicStream, MusicStreamFault,
    ::testing::Values(FaultCase{"cutShort", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, 44 + fileFrames * 2); }, 2.5, true},
                      FaultCase{"removed", [](const std::filesystem::path& f) { std::filesystem::remove(f); }, fileSeconds, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rollway::test
