// A script line's words are parted by any blank a text editor or a fuzzer may put there,
// and the parser reads every such line the same way, or refuses it with its line.

#include <gtest/gtest.h>

#include "app/Script.h"

namespace rollway::test {
namespace {

TEST(ScriptParse, AnyBlankPartsTheWordsOfABoundedUntil) {
    const char* lines[] = {"until 30 Tyre3.lane == 1", "until\t30\tTyre3.lane\t==\t1", "until\v30\vTyre3.lane\v==\v1",
                           "until\f30 Tyre3.lane ==\f1", "\v until 30 Tyre3.lane == 1 \v"};
    for (const char* line : lines) {
        std::string error;
        auto script = parseScript(line, error);
        ASSERT_TRUE(script) << error;
        ASSERT_EQ(script->commands.size(), 1u);
        const ScriptCommand& c = script->commands[0];
        EXPECT_EQ(c.verb, "until");
        EXPECT_EQ(c.limit, 30);
        EXPECT_EQ(c.args, (std::vector<std::string>{"Tyre3.lane", "==", "1"}));
        EXPECT_EQ(c.rest.substr(0, 10), "Tyre3.lane");
    }
}

TEST(ScriptParse, AnUntilBetweenOddBlanksIsRefusedWithItsLineNotThrown) {
    // Found by the fuzzer: vertical tabs around the number of frames, then no check after it.
    const std::string line = "until \v\v\v1\v\v\v\x04\v\vA\v\v==\vAAdi";
    std::string error;
    std::optional<Script> script;
    ASSERT_NO_THROW(script = parseScript(line, error));
    EXPECT_FALSE(script);
    EXPECT_EQ(error.rfind("line 1: until EXPR OP VALUE with OP one of", 0), 0u) << error;
}

}  // namespace
}  // namespace rollway::test
