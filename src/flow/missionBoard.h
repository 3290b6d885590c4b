#pragma once
// A panel's list of the three missions, one line each ("2 of 3: 340/500 coins in one run"),
// and the score multiplier: in the pause panel, on the game-over panels and in the menu.
// It follows the run's tracker where there is one, else reads the store.

#include <cstdint>
#include <optional>

#include "platform/scene/ClassInfo.h"
#include "world/missionBook.h"

namespace rollway {

class Text;

class missionBoard : public Behaviour {
    ROLLWAY_BEHAVIOUR(missionBoard)
public:
    Ref<Text> lines;        // the three missions
    Ref<Text> multiplier;   // "Score x2"

    void frame() override;  // rewrites the lines when progress has changed

    static void describe(Describe<missionBoard>& d);

private:
    void refresh(const missionBook& book);
    std::optional<missionBook> own_;
    std::uint64_t seen_ = 0;
    bool written_ = false;
};

}  // namespace rollway
