// A script in play stops before every frame it needs and goes on when its driver has run
// that frame: headless runs drive it in a loop, the page from the browser's animation frames.

#include <gtest/gtest.h>

#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "platform/core/Log.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

// A parse error is reported as a failed expectation carrying the parser's message, and the caller
// then goes on with an empty Script, which asks for no frames. A broken script therefore shows up
// as a clear failure instead of a crash on an empty optional.
Script parsed(const std::string& text) {
    std::string error;
    auto script = parseScript(text, error);
    EXPECT_TRUE(script) << error;
    return script ? *script : Script{};
}

// Drives a script as the page does, one frame per pause; the frames it asked for.
long driven(Engine& engine, ScriptPlay& playing) {
    // The order matters: resume() answering true means the script waits for a frame, so the frame
    // runs after it and before the next resume(). The final false runs no frame, so the count
    // equals the number of pauses. The loop has no limit of its own and relies on the script
    // ending.
    long frames = 0;
    while (playing.resume()) {
        engine.runFrame(1.0f / 60.0f);
        ++frames;
    }
    return frames;
}

TEST(ScriptPlay, PausesOnceForEveryFrameOfItsCommands) {
    struct Case {
        const char* script;
        long frames;
    };
    // The step is 1/60 second, so half a second comes to 0.5 * 60 = 30 frames. A key takes one
    // frame and so does each touch event, while commands that merely read or print take none.
    const Case cases[] = {
        {"frames 3\n", 3},
        {"seconds 0.5\n", 30},
        {"press Nobody.here\n", 0},   // fails before any frame
        {"key A\nkey D\n", 2},
        {"touch-began 10 10\ntouch-ended 10 10\n", 2},
        {"swipe left\n", 8},          // down, six moves, up
        {"touch-swipe right 300\n", 8},
        {"print scene\nexpect scene == -1\n", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        // Each row gets a new world, so frames and input from one script cannot reach the next.
        TestWorld world;
        ScriptRunner runner(world.engine(), 1.0f / 60.0f);
        Script script = parsed(c.script);
        ScriptPlay playing = runner.play(script);
        EXPECT_FALSE(playing.ended()) << c.script;   // nothing runs before the first resume
        EXPECT_EQ(driven(world.engine(), playing), c.frames) << c.script;
        // A script that failed counts as ended too: the press row stops on its error without a
        // frame and still has to pass here.
        EXPECT_TRUE(playing.ended());
    }
}

TEST(ScriptPlay, EndsWithTheFirstFailedCheckAndItsLine) {
    TestWorld world;
    ScriptRunner runner(world.engine(), 1.0f / 60.0f);
    Script script = parsed("frames 2\nexpect scene == 5\nframes 100\n");
    ScriptPlay playing = runner.play(script);
    EXPECT_EQ(driven(world.engine(), playing), 2);
    EXPECT_EQ(playing.result().status, 1);
    EXPECT_EQ(playing.result().failure, "line 2: expect scene == 5 failed: saw -1");
}

TEST(ScriptPlay, WaitsForALogLineFrameByFrameAndGivesUpAtItsLimit) {
    TestWorld world;
    ScriptRunner runner(world.engine(), 1.0f / 60.0f);
    Script script = parsed("until-log the tyre is ready 10\n");
    ScriptPlay playing = runner.play(script);
    // Four frames stay inside the limit of 10, so each resume() must still ask for another one.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(playing.resume());
        world.engine().runFrame(1.0f / 60.0f);
    }
    // The line is written between a frame and the next resume(), which finds it and ends the
    // script without a fifth frame.
    Log::info("the tyre is ready");
    EXPECT_FALSE(playing.resume());
    EXPECT_EQ(playing.result().status, 0);

    Script never = parsed("until-log never written 10\n");
    ScriptPlay waiting = runner.play(never);
    // Ten resumes ask for a frame and the eleventh gives up, so the limit counts frames actually
    // run.
    EXPECT_EQ(driven(world.engine(), waiting), 10);
    EXPECT_EQ(waiting.result().failure, "line 1: until-log never written 10: not written within 10 frames");
}

TEST(ScriptPlay, StopsAskingForFramesOnceTheGameQuits) {
    TestWorld world;
    ScriptRunner runner(world.engine(), 1.0f / 60.0f);
    Script script = parsed("frames 5\nuntil-log never written 100\n");
    ScriptPlay playing = runner.play(script);
    ASSERT_TRUE(playing.resume());
    world.engine().runFrame(1.0f / 60.0f);
    world.engine().requestQuit();
    EXPECT_FALSE(playing.resume());
    EXPECT_EQ(playing.result().failure, "line 2: until-log never written 100: the game quit first");
}

TEST(ScriptPlay, RunPlaysTheWholeScriptItself) {
    TestWorld world;
    ScriptRunner runner(world.engine(), 1.0f / 60.0f);
    std::string failure;
    EXPECT_EQ(runner.run(parsed("frames 4\nexpect scene == -1\n"), failure), 0);
    // Read before the second run, which would add its own frame to the same engine's count.
    EXPECT_EQ(world.engine().time().frameCount, 4);
    EXPECT_EQ(runner.run(parsed("frames 1\nexpect scene != -1\n"), failure), 1);
    EXPECT_EQ(failure, "line 2: expect scene != -1 failed: saw -1");
}

TEST(ScriptParse, NumbersAreDigitsWithAMinusAPointAndAnExponentOnly) {
    struct Case {
        const char* line;
        bool ok;
    };
    // Being a number is not enough, since each command also sets its range: -1 is refused for
    // seconds while -5 is a valid touch coordinate, and frames takes whole numbers. An exponent
    // needs digits, so 1e fails where 1e1 is read as 10.
    const Case cases[] = {
        {"seconds 0.5", true},   {"seconds 2", true},      {"seconds 1e1", true},   {"seconds .5", true},
        {"seconds +1", false},   {"seconds inf", false},   {"seconds nan", false},  {"seconds 0x10", false},
        {"seconds 1e", false},   {"seconds -1", false},    {"frames 3", true},      {"frames 3.5", false},
        {"frames -3", false},    {"touch-began -5 2.5", true}, {"touch-began 5 +2", false},
        {"swipe left 1e2", true}, {"swipe left 20px", false},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(parseScript(std::string(c.line) + "\n", error).has_value(), c.ok) << c.line << ": " << error;
    }
}

}  // namespace
}  // namespace rollway::test
