// A script line's words are parted by any blank a text editor or a fuzzer may put there,
// and the parser reads every such line the same way, or refuses it with its line.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "app/Script.h"
#include "app/ScriptVerbs.h"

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

// Each command of the table, as a script writes it. A command added to the table without a
// line here fails, as does one the README's table of commands leaves out.
TEST(ScriptParse, EveryCommandOfTheTableParsesAndTheReadmeNamesIt) {
    const std::map<std::string, std::string> lines = {
        {"frames", "frames 3"},           {"seconds", "seconds 0.5"},        {"until-log", "until-log door opened 10"},
        {"until", "until 5 scene == 2"},  {"expect-log", "expect-log door"}, {"press", "press uiManager.pause"},
        {"hover", "hover uiManager.pause"}, {"key", "key A"},                {"pointer-down", "pointer-down 10 20"},
        {"pointer-move", "pointer-move 10 20"}, {"pointer-up", "pointer-up 10 20"}, {"touch-began", "touch-began 1 2"},
        {"touch-moved", "touch-moved 1 2"}, {"touch-ended", "touch-ended 1 2"}, {"swipe", "swipe left 120"},
        {"touch-swipe", "touch-swipe right"}, {"type", "type Rolly"},        {"pad", "pad south"},
        {"focus-lost", "focus-lost"},     {"print", "print scene"},          {"expect", "expect scene == 1"},
        {"set", "set gameManager.score 5"}, {"network", "network off"},      {"clock", "clock +86400"},
        {"ad", "ad fail rewarded"},
    };
    std::ifstream file(std::string(ROLLWAY_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(file) << "README.md cannot be read";
    std::stringstream readme;
    readme << file.rdbuf();
    // The table under "### Headless scripts": its rows up to the first line that is not one.
    std::string text = readme.str();
    auto section = text.find("### Headless scripts");
    ASSERT_NE(section, std::string::npos);
    std::string table;
    std::istringstream rows(text.substr(text.find("| Command |", section)));
    for (std::string row; std::getline(rows, row) && row.rfind("|", 0) == 0;) table += row + "\n";

    for (const ScriptVerb& verb : scriptVerbs()) {
        const std::string name(verb.name);
        auto line = lines.find(name);
        ASSERT_NE(line, lines.end()) << name << " has no line in this test";
        std::string error;
        auto script = parseScript(line->second, error);
        ASSERT_TRUE(script) << line->second << ": " << error;
        EXPECT_EQ(script->commands.at(0).verb, name);
        EXPECT_TRUE(table.find("`" + name + " ") != std::string::npos || table.find("`" + name + "`") != std::string::npos)
            << name << " is not in the README's table of script commands";
    }
}

}  // namespace
}  // namespace rollway::test
