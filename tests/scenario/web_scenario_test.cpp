// The browser test's scenario (tests/web/scripts/web_run.rws) played headless on the desktop:
// the page and the desktop make the same run of the same input, so the script's checks hold
// in both. The page's own run of it is tests/web/browser_test.py.

#include <gtest/gtest.h>

#include "scenario/RunGame.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

TEST(WebScenario, MenuCatalogueAFingerSwipeOneLaneACrashAndTheRevivePanelAsThePagePlaysIt) {
    TempDir data;
    // From the splash, as the page starts, with the seed the browser test gives.
    GameRun run = runGame("--headless --seed 1 --data-dir '" + data.path().string() + "' --script '" +
                          std::string(ROLLWAY_SOURCE_DIR) + "/tests/web/scripts/web_run.rws'");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("selected_env :city"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("gameManager.score = "), std::string::npos) << run.output;
}

}  // namespace
}  // namespace rollway::test
