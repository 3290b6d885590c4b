// What a player hears: the real game scene mixed by OpenAL Soft. On a machine without a
// sound card the mix comes from the loopback mixer, read back frame by frame; the coin
// sound's own samples are in it after a coin pick-up, and nothing is with effects off.
// Each run is a child process of its own (OpenAL Soft reads its configuration once).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "app/GameSetup.h"
#include "audio/AudioManager.h"
#include "economy/coinsManager.h"
#include "flow/gameManager.h"
#include "flow/uiManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"

namespace rollway::test {
namespace {

int fail(const std::string& why) {
    std::fprintf(stderr, "child: %s\n", why.c_str());
    return 1;
}

constexpr float frameTime = 1.0f / 60;

struct Heard {
    std::vector<double> mix;   // the mixed output, left and right averaged
    std::size_t coinAt = 0;    // the frame of the mix where the first coin was collected
    bool coin = false;
};

// A run down the middle of the city's starting stretch with music off, mixed through a
// loopback device at 44.1 kHz, until the first coin is collected and a little after.
int rollToTheFirstCoin(const std::filesystem::path& dataDir, bool effects, Heard& heard) {
    EngineConfig config;
    config.assetDir = ROLLWAY_ASSET_DIR;
    config.dataDir = dataDir;
    config.seed = 5;
    config.scenes = gameScenes();
    Engine engine(config);
    UiSystem::of(engine);       // the platform's systems in the game's order
    PhysicsWorld::of(engine);
    std::string report;
    auto backend = OpenAlBackend::openLoopback(report, 44100);
    if (!backend) return fail("no loopback mixer: " + report);
    backend->listen([&](const std::int16_t* stereo, int frames) {
        for (int i = 0; i < frames; ++i) heard.mix.push_back((stereo[2 * i] + stereo[2 * i + 1]) / 65536.0);
    });
    engine.addSystem(std::make_unique<AudioSystem>(engine, std::move(backend)));
    PrefsStore& prefs = engine.prefs();
    prefs.setInt("tutorialDone", 1);
    prefs.setInt("bgMusic", 0);
    prefs.setInt("sfx_Toggle", effects ? 1 : 0);
    prefs.setString("selected_env", "city");
    if (!engine.loadSceneNow(2)) return fail(engine.lastLoadError());
    // The rolling bed plays under the whole run: muted here, so the coin is heard alone.
    if (AudioManager* audio = AudioManager::Instance.get())
        if (Sounds* rolling = audio->entry("rolling")) rolling->volume = 0;
    engine.runFrame(frameTime);
    for (Button* b : engine.findAll<Button>())   // the tap-to-start control, as a tap would
        if (b->boundTo("uiManager.StartGame")) b->click();
    for (int frame = 0; frame < 60 * 12 && !heard.coin; ++frame) {
        std::size_t before = heard.mix.size();
        engine.runFrame(frameTime);
        if (coinsManager::instance->levelCoins > 0) {
            heard.coin = true;
            heard.coinAt = before;
        }
    }
    if (!heard.coin) return fail("no coin was collected in twelve seconds (score " + std::to_string(gameManager::Instance->score) + ", scene " + std::to_string(engine.currentScene()) + ")");
    for (int frame = 0; frame < 20; ++frame) engine.runFrame(frameTime);
    return 0;
}

double peakOf(const std::vector<double>& x, std::size_t from, std::size_t to) {
    double p = 0;
    for (std::size_t i = from; i < std::min(to, x.size()); ++i) p = std::max(p, std::fabs(x[i]));
    return p;
}

// The best normalised correlation of `pattern` with `x` at offsets from..to.
double bestMatch(const std::vector<double>& x, const std::vector<double>& pattern, std::size_t from, std::size_t to) {
    double best = 0, pp = 0;
    for (double v : pattern) pp += v * v;
    for (std::size_t at = from; at <= to && at + pattern.size() <= x.size(); ++at) {
        double xy = 0, xx = 0;
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            xy += x[at + i] * pattern[i];
            xx += x[at + i] * x[at + i];
        }
        if (xx > 0) best = std::max(best, xy / std::sqrt(xx * pp));
    }
    return best;
}

TEST(MixedOutput, ACoinPickUpIsHeardAsTheCoinSoundsOwnSamples) {
    TempDir data;
    int code = runInChild([&] {
        Log::setEcho(false);
        Heard heard;
        if (int c = rollToTheFirstCoin(data.path(), true, heard)) return c;
        double before = peakOf(heard.mix, 0, heard.coinAt);
        if (before > 0.002) return fail("the mix before the coin is not silent: peak " + std::to_string(before));
        const AudioClip coin = AudioClip::load("coinPickUp");
        std::vector<double> pattern;
        for (std::size_t i = 0; i < 2048; ++i) pattern.push_back(coin.data()->sound.samples[i] / 32768.0);
        std::size_t from = heard.coinAt > 512 ? heard.coinAt - 512 : 0;
        double match = bestMatch(heard.mix, pattern, from, heard.coinAt + 2048);
        std::printf("coin in the mix: correlation %.4f, peak %.3f\n", match, peakOf(heard.mix, heard.coinAt, heard.mix.size()));
        if (match < 0.95) return fail("the coin's samples are not in the mix: best correlation " + std::to_string(match));
        return 0;
    });
    EXPECT_EQ(code, 0);
}

TEST(MixedOutput, WithEffectsOffTheCoinIsSilent) {
    TempDir data;
    int code = runInChild([&] {
        Log::setEcho(false);
        Heard heard;
        if (int c = rollToTheFirstCoin(data.path(), false, heard)) return c;
        double after = peakOf(heard.mix, heard.coinAt, heard.mix.size());
        if (after > 0.002) return fail("the mix after the coin is not silent: peak " + std::to_string(after));
        if (!Log::containsSince("Sfx Toggle is off in Menu ", 0)) return fail("the effects-off line was not written");
        return 0;
    });
    EXPECT_EQ(code, 0);
}

// A machine with a sound card plays the game's sounds through it; these machines have none.
TEST(MixedOutput, OnARealDeviceTheCoinPlaysThroughIt) {
    std::string report;
    int code = runInChild([&] {
        Log::setEcho(false);
        EngineConfig config;
        config.assetDir = ROLLWAY_ASSET_DIR;
        config.headless = false;
        Engine engine(config);
        AudioSystem& audio = AudioSystem::of(engine);
        if (audio.describe() == "OpenAL: silent loopback") return 3;
        engine.instantiate(engine.loadTemplate("AudioManager"), {});
        engine.runFrame(frameTime);
        AudioManager::Instance->playSound("coinPickUp");
        engine.runFrame(frameTime);
        if (!audio.isPlaying("coinPickUp")) return fail("the coin does not play on " + audio.describe());
        return 0;
    });
    if (code == 3) GTEST_SKIP() << "no audio output device on this machine";
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace rollway::test
