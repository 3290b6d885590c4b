#pragma once
// Resuming from pause counts "3", "2", "1" on screen before the run goes on, so the player's
// thumb is back in place; game time stays held until the count ends. On the countdown's
// label in the game scene; the pause control's hook starts it and a second press during the
// count goes back to the pause panel.

#include "platform/scene/ClassInfo.h"

namespace rollway {

class Text;

class resumeCountdown : public Behaviour {
    ROLLWAY_BEHAVIOUR(resumeCountdown)
public:
    static StaticInstance<resumeCountdown> instance;

    float seconds = 3;     // of real time: the game is paused meanwhile
    Ref<Text> label;       // shows the whole seconds left
    float timeLeft = 0;    // 0 when no count runs

    void created() override;
    void frame() override;

    void begin();          // the pause panel closes and the count starts
    void cancel();         // the count stops; the game stays paused
    bool counting() const { return timeLeft > 0; }

    static void describe(Describe<resumeCountdown>& d);

private:
    void showLeft();
};

}  // namespace rollway
