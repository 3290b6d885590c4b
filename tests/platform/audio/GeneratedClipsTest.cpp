// The clips the build synthesises: every sound the game names is there, in the format the
// game reads, each with the character of what it stands for, and the music loops join
// their ends without a click.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>

#include "AudioTestSupport.h"

namespace rollway::test {
namespace {

const std::filesystem::path builtFolder = ROLLWAY_CLIPGEN_OUT;   // the generator's own files

const char* const effectNames[] = {"UiClick",      "tapToStart",    "rewardClaimed", "respawner",  "LevelClear",
                                   "coinPickUp",   "magnetPickUp",  "coin2xPickUp",  "jumperPickUp", "batteryPickUp",
                                   "LevelLost",    "laneWhoosh",    "landingThud",   "impact",     "powerDown"};
const char* const loopNames[] = {"rolling"};   // mono effects that loop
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

// The first two frames at which a stretch of `seconds` (read round the loop's end) starts
// that is heard again later sample for sample, or nullopt. Every start is compared, by a
// rolling hash of the stretch and then sample by sample where two hashes meet.
std::optional<std::pair<std::size_t, std::size_t>> repeatedStretch(const PcmSound& s, double seconds) {
    const std::size_t n = s.frames(), w = std::size_t(seconds * s.sampleRate), ch = std::size_t(s.channels);
    if (n == 0 || w >= n) return std::nullopt;
    auto frame = [&](std::size_t i) {
        std::uint64_t v = 0;
        for (std::size_t c = 0; c < ch; ++c) v = (v << 16) | std::uint16_t(s.samples[(i % n) * ch + c]);
        return v + 1;
    };
    const std::uint64_t base = 0x100000001b3ull;
    std::uint64_t top = 1;   // base^(w-1), mod 2^64
    for (std::size_t k = 1; k < w; ++k) top *= base;
    std::vector<std::pair<std::uint64_t, std::size_t>> hashes(n);
    std::uint64_t h = 0;
    for (std::size_t k = 0; k < w; ++k) h = h * base + frame(k);
    for (std::size_t i = 0; i < n; ++i) {
        hashes[i] = {h, i};
        h = (h - frame(i) * top) * base + frame(i + w);
    }
    std::sort(hashes.begin(), hashes.end());
    for (std::size_t k = 1; k < n; ++k) {
        if (hashes[k].first != hashes[k - 1].first) continue;
        std::size_t a = hashes[k - 1].second, b = hashes[k].second;
        bool same = true;
        for (std::size_t j = 0; j < w && same; ++j) same = frame(a + j) == frame(b + j);
        if (same) return std::make_pair(a, b);
    }
    return std::nullopt;
}

TEST(GeneratedClips, TheRepeatFinderFindsARepeatedStretchAndNoneInNoise) {
    PcmSound noise;
    noise.sampleRate = 1000;
    noise.channels = 2;
    std::uint32_t x = 7;
    for (int i = 0; i < 2 * 30000; ++i) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        noise.samples.push_back(std::int16_t(x));
    }
    EXPECT_FALSE(repeatedStretch(noise, 8));
    PcmSound copied = noise;   // seconds 3 to 12 heard again from 20
    std::copy(noise.samples.begin() + 2 * 3000, noise.samples.begin() + 2 * 12000, copied.samples.begin() + 2 * 20000);
    auto found = repeatedStretch(copied, 8);
    ASSERT_TRUE(found);
    EXPECT_EQ(std::max(found->first, found->second) - std::min(found->first, found->second), 17000u);
    // A stretch that runs round the end into the start counts too.
    PcmSound round = noise;
    std::copy(noise.samples.begin() + 2 * 26000, noise.samples.end(), round.samples.begin() + 2 * 5000);
    std::copy(noise.samples.begin(), noise.samples.begin() + 2 * 5000, round.samples.begin() + 2 * 9000);
    EXPECT_TRUE(repeatedStretch(round, 8));
}

TEST(GeneratedClips, EveryNamedSoundExistsAsA16Bit44kHzWav) {
    for (const char* name : loopNames) {
        SCOPED_TRACE(name);
        PcmSound s = read(name);
        EXPECT_EQ(s.sampleRate, 44100);
        EXPECT_EQ(s.channels, 1);
    }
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

TEST(GeneratedClips, MusicLoopsLastNinetySecondsAndJoinWithoutAClick) {
    for (const char* name : musicNames) {
        SCOPED_TRACE(name);
        PcmSound s = read(name);
        EXPECT_GE(s.seconds(), 90.0);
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

// Sections, not one phrase over and over: no 8-second stretch of a loop is heard twice.
TEST(GeneratedClips, NoEightSecondStretchOfTheMusicRepeatsExactly) {
    for (const char* name : musicNames) {
        SCOPED_TRACE(name);
        auto found = repeatedStretch(read(name), 8);
        EXPECT_FALSE(found) << "the stretch from " << found->first / 44100.0 << " s is heard again at "
                            << found->second / 44100.0 << " s";
    }
}

// The rolling bed loops under a whole run: it joins itself without a click, plays through
// (no fade at the seam) and rumbles low.
TEST(GeneratedClips, TheRollingLoopJoinsItselfAndRumbles) {
    PcmSound s = read("rolling");
    std::vector<double> x = channel(s, 0);
    ASSERT_GT(x.size(), 4410u);
    std::vector<double> steps;
    for (std::size_t i = 1; i < x.size(); ++i) steps.push_back(std::abs(x[i] - x[i - 1]));
    std::sort(steps.begin(), steps.end());
    EXPECT_LE(std::abs(x.front() - x.back()), steps[steps.size() * 999 / 1000]) << "the jump from the last sample to the first";
    double whole = rmsOf(x);
    EXPECT_GT(rmsOf(channel(s, 0, 0, 0.1)), 0.5 * whole);
    EXPECT_GT(rmsOf(channel(s, 0, s.seconds() - 0.1, 0.1)), 0.5 * whole);
    EXPECT_LT(brightnessOf(channel(s, 0, 0.2, 0.1), 44100), 900);
    EXPECT_LT(peak(s), 32767);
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

    // A lane change is a quick breath of air: short, and noise rather than a note.
    PcmSound whoosh = read("laneWhoosh");
    EXPECT_LT(whoosh.seconds(), 0.4);
    EXPECT_LT(pitchOf(channel(whoosh, 0, 0.1, 0.06), 44100).clarity, 0.5);
    // A landing is a low thump, over quickly.
    PcmSound thud = read("landingThud");
    EXPECT_LT(thud.seconds(), 0.5);
    EXPECT_LT(brightnessOf(channel(thud, 0, 0.0, 0.08), 44100), 0.5 * brightnessOf(channel(whoosh, 0, 0.1, 0.08), 44100));
    // An impact hits at once: its loudest moment is in its first 50 ms.
    PcmSound hit = read("impact");
    EXPECT_GT(rmsOf(channel(hit, 0, 0.0, 0.05)), 2 * rmsOf(channel(hit, 0, 0.25, 0.05)));
    // Powering down: the whine sinks and dulls a long way.
    PcmSound down = read("powerDown");
    EXPECT_GT(brightnessOf(channel(down, 0, 0.08, 0.06), 44100), 3 * brightnessOf(channel(down, 0, 0.7, 0.06), 44100));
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
    all.insert(all.end(), std::begin(loopNames), std::end(loopNames));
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
