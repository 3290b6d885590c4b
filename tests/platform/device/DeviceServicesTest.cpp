// Vibration, reachability and quitting, as the game reaches them through Device::of.

#include <gtest/gtest.h>

#include <atomic>

#include "platform/device/Device.h"
#include "platform/store/PrefsStore.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

using namespace std::chrono_literals;

// The strength starts at 1 and falls with time: 12 frames of 1/60 s make 0.2 s and leave about
// half of it, so the whole shake takes about 0.4 s.
TEST(Vibration, WithoutAGamepadTheScreenShakesBrieflyAndTheLogSaysSo) {
    TestWorld world;
    Device& device = Device::of(world.engine());
    EXPECT_FALSE(device.vibration().shaking());
    std::size_t mark = Log::history().size();
    device.vibrate();
    EXPECT_TRUE(Log::containsSince("Device: vibrate (screen shake)", mark));
    EXPECT_EQ(device.vibration().count(), 1);
    EXPECT_FLOAT_EQ(device.vibration().shake(), 1.0f);
    world.frames(12);   // 0.2 s
    EXPECT_NEAR(device.vibration().shake(), 0.5f, 0.05f);
    world.engine().time().timeScale = 0;   // a paused game still stops shaking
    // 12 + 13 frames are one more than the 24 of 0.4 s, so rounding in the summed frame times
    // cannot leave a last trace of shake.
    world.frames(13);
    EXPECT_FALSE(device.vibration().shaking());
    EXPECT_EQ(device.vibration().shake(), 0.0f);
}

TEST(Vibration, TheViewWobblesWithinItsReachAndComesToRest) {
    TestWorld world;
    Vibration& v = Device::of(world.engine()).vibration();
    EXPECT_EQ(v.shakeOffset(), Vec3{});
    v.vibrate();
    float furthest = 0;
    for (int i = 0; i < 24; ++i) {   // 0.4 s
        world.frames(1);
        Vec3 o = v.shakeOffset();
        // The offset has two parts, across and up, so its length may go a little past the reach;
        // the bound allows a quarter more.
        EXPECT_LE(o.length(), Vibration::shakeReach * 1.25f);
        EXPECT_EQ(o.z, 0.0f);   // across and up, never towards the track
        furthest = std::max(furthest, o.length());
    }
    // Without this lower bound, a view that never moved would pass the loop above.
    EXPECT_GT(furthest, Vibration::shakeReach * 0.3f);
    world.frames(2);
    EXPECT_EQ(v.shakeOffset(), Vec3{});
}

// TestWorld runs headless, so the engine is built by hand here to take the windowed path. The log
// text is matched up to the bracket, whatever is named after it.
TEST(Vibration, AWindowedRunWithNoGamepadShakesTheScreen) {
    TempDir assets;
    EngineConfig config;
    config.assetDir = assets.path();
    config.headless = false;
    Log::setEcho(false);
    Engine engine(config);
    std::size_t mark = Log::history().size();
    Device::of(engine).vibrate();   // these machines have no gamepad
    EXPECT_TRUE(Log::containsSince("Device: vibrate (", mark));
}

// The two switches are separate: forced offline wins, and a later setReachable(true) does not lift
// it.
TEST(Reachability, ReachableUnlessForcedOfflineOrSwitchedOff) {
    TestWorld world;
    Device& device = Device::of(world.engine());
    EXPECT_TRUE(device.internetReachable());
    device.network().setReachable(false);   // "network off"
    EXPECT_FALSE(device.internetReachable());
    device.network().setReachable(true);    // "network on"
    EXPECT_TRUE(device.internetReachable());
    device.network().setForcedOffline(true);   // --offline
    EXPECT_FALSE(device.internetReachable());
    device.network().setReachable(true);
    EXPECT_FALSE(device.internetReachable());
}

TEST(Reachability, ABackgroundProbeDecidesUntilAScriptSaysOtherwise) {
    Reachability network;
    // Atomic, because the probe reads it on its own thread while the test writes it. It is
    // declared after network and so destroyed before it, which is why the probe must be stopped
    // before the test ends.
    std::atomic<bool> up{false};
    network.startProbe([&] { return up.load(); }, 5ms);
    auto waitFor = [&](auto done) {
        // Polls for up to 400 × 5 ms = 2 s, then asks once more, so a slow machine gets time and a
        // quick one does not wait.
        for (int i = 0; i < 400 && !done(); ++i) std::this_thread::sleep_for(5ms);
        return done();
    };
    EXPECT_TRUE(waitFor([&] { return !network.reachable(); }));
    up = true;
    EXPECT_TRUE(waitFor([&] { return network.reachable(); }));
    EXPECT_GT(network.probeCount(), 1);
    network.setReachable(false);
    up = true;
    int seen = network.probeCount();
    // More than two further answers must come in, all of them saying up, before the check that the
    // script's word still holds; checked at once, it could pass merely because no probe had run.
    EXPECT_TRUE(waitFor([&] { return network.probeCount() > seen + 2; }));
    EXPECT_FALSE(network.reachable());
    auto before = std::chrono::steady_clock::now();
    network.stopProbe();
    // Stopping has to end the thread promptly, not leave the caller hanging.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
}

TEST(Reachability, AProbeAnsweredOnTheMainThreadDecidesUntilAScriptSaysOtherwise) {
    // The page's online state arrives this way every frame.
    Reachability network;
    network.reportProbe(false);
    EXPECT_FALSE(network.reachable());
    network.reportProbe(true);
    EXPECT_TRUE(network.reachable());
    // Answers reported from the main thread count as probes, just like those of the background
    // thread.
    EXPECT_EQ(network.probeCount(), 2);
    network.setReachable(false);   // "network off" holds against the browser's answer
    network.reportProbe(true);
    EXPECT_FALSE(network.reachable());
    network.setReachable(true);
    network.setForcedOffline(true);   // and --offline against both
    network.reportProbe(true);
    EXPECT_FALSE(network.reachable());
}

// quit() only requests the end, so the engine is still alive at the checks. A second store opened
// on the same folder reads the disk, and so sees the coins only if quit() itself wrote them, not
// some later shutdown.
TEST(Quit, SavesTheStoreThenAsksTheEngineToEnd) {
    TempDir data;
    TestWorld world(data.path());
    world.engine().prefs().setInt("Coins", 1234);
    Device::of(world.engine()).quit();
    EXPECT_TRUE(world.engine().quitRequested());
    PrefsStore reader(data.path());   // what a crash right now would leave on disk
    EXPECT_EQ(reader.getInt("Coins"), 1234);
}

}  // namespace
}  // namespace rollway::test
