// What a script waits for in the log is found however long ago it was written: the history
// is bounded, and the texts a script names are watched from its start.

#include <gtest/gtest.h>

#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "platform/core/Log.h"
#include "platform/scene/ClassInfo.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

// Says a great deal every frame, and "door opened" once, in its third frame.
class Chatter : public Behaviour {
    ROLLWAY_BEHAVIOUR(Chatter)
public:
    void frame() override {
        if (++frames_ == 3) Log::info("the door opened");
        for (int i = 0; i < 100; ++i) Log::info("chatter " + std::to_string(frames_) + "." + std::to_string(i));
    }
    static void describe(Describe<Chatter>&) {}

private:
    int frames_ = 0;
};
ROLLWAY_REGISTER(Chatter)

TEST(ScriptLog, ALineLongGoneFromTheHistoryStillCountsSinceTheScriptBegan) {
    TestWorld world;
    world.assets().write("scenes/splash.json", R"({"objects": [{"name": "Talker", "behaviours": [{"class": "Chatter"}]}]})");
    ASSERT_TRUE(world.engine().loadSceneNow(0)) << world.engine().lastLoadError();
    std::string error;
    auto script = parseScript("until-log door opened 10\n"
                              "frames 100\n"          // ten thousand lines later
                              "expect-log door opened\n"
                              "until-log door opened 1\n",
                              error);
    ASSERT_TRUE(script) << error;
    ScriptRunner runner(world.engine(), 1.0f / 60);
    std::string failure;
    EXPECT_EQ(runner.run(*script, failure), 0) << failure;
    EXPECT_GE(Log::history().size(), 2 * Log::historyLines) << "the history was meant to have let the line go";
    for (const std::string& line : Log::history()) EXPECT_EQ(line.find("door"), std::string::npos) << "still kept";

    auto never = parseScript("expect-log the window broke\n", error);
    ASSERT_TRUE(never) << error;
    EXPECT_EQ(runner.run(*never, failure), 1);
    EXPECT_NE(failure.find("line 1: expect-log the window broke: no such log line was written"), std::string::npos) << failure;
}

}  // namespace
}  // namespace rollway::test
