/*
 * Writes the caller's numbers into a game-over panel; a label reference that yields nothing is
 * skipped, so the others are still filled.
 */
#include "flow/runFigures.h"

#include "platform/scene/Engine.h"
#include "platform/ui/Text.h"

namespace rollway {

void runFigures::show(std::int32_t score, std::int32_t best, std::int32_t coinsBanked, bool newBest) {
    if (Text* t = score_Text.get()) t->text = std::to_string(score);
    if (Text* t = best_Text.get()) t->text = std::to_string(best);
    // The plus sign is put on even for zero: 15 coins read "+15" and none read "+0".
    if (Text* t = coins_Text.get()) t->text = "+" + std::to_string(coinsBanked);
    // Called for false as well, so a badge left visible in the scene is hidden after an ordinary
    // run.
    newBest_Object.setActive(newBest);
}

void runFigures::describe(Describe<runFigures>& d) {
    d.field("score_Text", &runFigures::score_Text)
        .field("best_Text", &runFigures::best_Text)
        .field("coins_Text", &runFigures::coins_Text)
        .field("newBest_Object", &runFigures::newBest_Object);
}

ROLLWAY_REGISTER(runFigures)

}  // namespace rollway
