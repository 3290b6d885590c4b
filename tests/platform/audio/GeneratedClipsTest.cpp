// The clips the build synthesises: every sound the game names is there, in the format the
// game reads, each with the character of what it stands for, and the music loops join
// their ends without a click.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "AudioTestSupport.h"

namespace rollway::test {
namespace {

const std::filesystem::path builtFolder = ROLLWAY_CLIPGEN_OUT;   // the generator's own files

const char* const effectNames[] = {"UiClick",      "tapToStart",   "rewardClaimed", "respawner",
                                   "LevelClear",   "coinPickUp",   "magnetPickUp",  "coin2xPickUp",
                                   "jumperPickUp", "batteryPickUp", "LevelLost"};
const char* const musicNames[] = {"MainMenu", "Game2"};

PcmSound read(const std::string& name) {
    PcmSound s;
    std::string error;
    EXPECT_TRUE(readWav(builtFolder / (name + ".wav"), s, error)) << error;
    return s;
}

// One channel of a stretch of a clip, in -1..1.
std::vector<double> channel(const PcmSound& s, int c, double from = 0, double seconds = 1e9) {
    std::size_t first = std::min(s.frames(), std::size_t(from * s.sampleRate));
    std::size_t last = std::min(s.frames(), first + std::size_t(seconds * s.sampleRate));
    std::vector<double> out;
    for (std::size_t i = first; i < last; ++i) out.push_back(s.samples[i * std::size_t(s.channels) + std::size_t(c)] / 32768.0);
    return out;
}

double rmsOf(const std::vector<double>& x) {
    double sum = 0;
    for (double v : x) sum += v * v;
    return x.empty() ? 0 : std::sqrt(sum / double(x.size()));
}

// The pitch of a stretch, by normalised autocorrelation (80 Hz to 4 kHz): the strongest
// peak after the autocorrelation first turns negative. `clarity` says how periodic the
// stretch is: near 1 for a clear note, low for noise.
struct Pitch { double hz; double clarity; };
Pitch pitchOf(const std::vector<double>& x, int rate) {
    const std::size_t n = std::min<std::size_t>(x.size(), 4096);
    auto r = [&](std::size_t lag) {
        double num = 0, a = 0, b = 0;
        for (std::size_t i = 0; i + lag < n; ++i) {
            num += x[i] * x[i + lag];
            a += x[i] * x[i];
            b += x[i + lag] * x[i + lag];
        }
        return a > 0 && b > 0 ? num / std::sqrt(a * b) : 0.0;
    };
    Pitch best{0, 0};
    bool pastFirstDip = false;
    for (std::size_t lag = 1; lag <= std::size_t(rate / 80) && lag * 2 < n; ++lag) {
        double v = r(lag);
        if (!pastFirstDip) {
            pastFirstDip = v < 0;
            continue;
        }
        if (lag >= std::size_t(rate / 4000) && v > best.clarity + 0.02) best = {double(rate) / double(lag), v};
    }
    return best;
}

// The centre of mass of a stretch's spectrum, 50 Hz to 10 kHz: how bright it sounds.
double brightnessOf(const std::vector<double>& x, int rate) {
    double weighted = 0, total = 0;
    for (double hz = 50; hz < 10000; hz += 25) {
        double re = 0, im = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            double w = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(x.size()));
            re += w * x[i] * std::cos(2 * M_PI * hz * double(i) / rate);
            im += w * x[i] * std::sin(2 * M_PI * hz * double(i) / rate);
        }
        double power = re * re + im * im;
        weighted += hz * power;
        total += power;
    }
    return total > 0 ? weighted / total : 0;
}

std::string fileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(GeneratedClips, EveryNamedSoundExistsAsA16Bit44kHzWav) {
    for (const char* name : effectNames) {
        SCOPED_TRACE(name);
        std::string bytes = fileBytes(builtFolder / (std::string(name) + ".wav"));
        ASSERT_GT(bytes.size(), 44u);
        EXPECT_EQ(bytes[34], 16) << "bits per sample";
        PcmSound s = read(name);
        EXPECT_EQ(s.sampleRate, 44100);
        EXPECT_EQ(s.channels, 1);
    }
    for (const char* name : musicNames) {
        SCOPED_TRACE(name);
        PcmSound s = read(name);
        EXPECT_EQ(s.sampleRate, 44100);
        EXPECT_EQ(s.channels, 2);
    }
}

TEST(GeneratedClips, TheGameFindsThemByNameInTheBuildFolder) {
    ClipFolder elsewhere;   // $ROLLWAY_AUDIO_DIR moves the folder...
    EXPECT_FALSE(AudioClip::load("coinPickUp"));
    ::unsetenv("ROLLWAY_AUDIO_DIR");   // ...and without it the game reads the build's clips
    AudioClip::clearCache();
    EXPECT_EQ(AudioClip::folder(), std::filesystem::path(ROLLWAY_AUDIO_DIR));
    AudioClip coin = AudioClip::load("coinPickUp");
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin.name(), "coinPickUp");
}

TEST(GeneratedClips, EffectsAreShortLoudEnoughUnclippedAndStartAndEndAtSilence) {
    for (const char* name : effectNames) {
        SCOPED_TRACE(name);
        PcmSound s = read(name);
        EXPECT_GT(s.seconds(), 0.03);
        EXPECT_LT(s.seconds(), 3.0);
        EXPECT_GT(peak(s), 32768 / 2);
        EXPECT_LT(peak(s), 32767);
        EXPECT_LT(std::abs(s.samples.front()), 330) << "a click at the start";
        EXPECT_LT(std::abs(s.samples.back()), 330) << "a click at the end";
    }
}

TEST(GeneratedClips, MusicLoopsLastTwentySecondsAndJoinWithoutAClick) {
    for (const char* name : musicNames) {
        SCOPED_TRACE(name);
        PcmSound s = read(name);
        EXPECT_GE(s.seconds(), 20.0);
        EXPECT_LT(peak(s), 32767);
        for (int c = 0; c < 2; ++c) {
            std::vector<double> x = channel(s, c);
            std::vector<double> steps;
            for (std::size_t i = 1; i < x.size(); ++i) steps.push_back(std::abs(x[i] - x[i - 1]));
            std::nth_element(steps.begin(), steps.begin() + std::ptrdiff_t(steps.size() * 999 / 1000), steps.end());
            double usual = steps[steps.size() * 999 / 1000];
            double seam = std::abs(x.front() - x.back());
            EXPECT_LE(seam, usual) << "the jump from the last sample to the first";
            // A loop that fades out and in would also join quietly; this one plays through.
            double whole = rmsOf(x);
            EXPECT_GT(rmsOf(channel(s, c, 0, 0.25)), 0.3 * whole);
            EXPECT_GT(rmsOf(channel(s, c, s.seconds() - 0.25, 0.25)), 0.3 * whole);
        }
    }
}

TEST(GeneratedClips, EachEffectSoundsLikeWhatItStandsFor) {
    // A click is over almost at once.
    EXPECT_LT(read("UiClick").seconds(), 0.15);

    // A coin: a clear high note that jumps up.
    PcmSound coin = read("coinPickUp");
    Pitch first = pitchOf(channel(coin, 0, 0.0, 0.07), 44100), second = pitchOf(channel(coin, 0, 0.1, 0.1), 44100);
    EXPECT_GT(first.hz, 900);
    EXPECT_GT(second.hz, first.hz * 1.2);
    EXPECT_GT(second.clarity, 0.8);

    // Falling off: the pitch sinks a long way.
    PcmSound fall = read("respawner");
    EXPECT_GT(pitchOf(channel(fall, 0, 0.05, 0.08), 44100).hz, 3 * pitchOf(channel(fall, 0, 0.85, 0.08), 44100).hz);

    // A spring and a power-up: the pitch climbs.
    PcmSound spring = read("jumperPickUp");
    EXPECT_GT(pitchOf(channel(spring, 0, 0.4, 0.08), 44100).hz, 1.8 * pitchOf(channel(spring, 0, 0.0, 0.06), 44100).hz);
    PcmSound power = read("batteryPickUp");
    EXPECT_GT(brightnessOf(channel(power, 0, 0.33, 0.05), 44100), 2 * brightnessOf(channel(power, 0, 0.0, 0.05), 44100));

    // A crash is noise, not a note; the fanfare is long and tonal.
    PcmSound crash = read("LevelLost");
    EXPECT_LT(pitchOf(channel(crash, 0, 0.0, 0.05), 44100).clarity, 0.5);
    EXPECT_GT(crash.seconds(), 1.0);
    PcmSound fanfare = read("LevelClear");
    EXPECT_GT(fanfare.seconds(), 2.0);
    EXPECT_GT(pitchOf(channel(fanfare, 0, 0.5, 0.09), 44100).clarity, 0.8);
}

// The four power-ups, each heard for what it gives: a magnet's hum that rises to a snap,
// double coins as two coin pings one after the other, a spring's climbing boing, a
// battery's charging arpeggio (the last two above).
TEST(GeneratedClips, ThePowerUpsAreToldApart) {
    PcmSound magnet = read("magnetPickUp");
    EXPECT_GT(brightnessOf(channel(magnet, 0, 0.45, 0.05), 44100), 1.5 * brightnessOf(channel(magnet, 0, 0.02, 0.05), 44100));

    // Two pings: loud, a dip, loud again, 0.14 s apart; the second higher.
    PcmSound twice = read("coin2xPickUp");
    double first = rmsOf(channel(twice, 0, 0.01, 0.05)), between = rmsOf(channel(twice, 0, 0.11, 0.03)),
           second = rmsOf(channel(twice, 0, 0.15, 0.05));
    EXPECT_LT(between, 0.7 * first);
    EXPECT_GT(second, 1.3 * between);
    EXPECT_GT(pitchOf(channel(twice, 0, 0.15, 0.05), 44100).hz, 1.2 * pitchOf(channel(twice, 0, 0.0, 0.05), 44100).hz);
}

TEST(GeneratedClips, TheGeneratorWritesTheSameBytesEveryTimeAndQuickly) {
    TempDir one, two;
    for (const auto* dir : {&one, &two}) {
        auto started = std::chrono::steady_clock::now();
        std::string command = std::string("'") + ROLLWAY_CLIPGEN + "' '" + dir->path().string() + "' > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 15.0);
    }
    std::vector<std::string> all(std::begin(effectNames), std::end(effectNames));
    all.insert(all.end(), std::begin(musicNames), std::end(musicNames));
    for (const std::string& name : all) {
        SCOPED_TRACE(name);
        std::string a = fileBytes(one.path() / (name + ".wav"));
        EXPECT_FALSE(a.empty());
        EXPECT_EQ(a, fileBytes(two.path() / (name + ".wav")));
        EXPECT_EQ(a, fileBytes(builtFolder / (name + ".wav")));
    }
}

}  // namespace
}  // namespace rollway::test
