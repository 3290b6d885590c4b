/*
 * Counts down in real time on a label, then resumes the game through gameManager. timeLeft above 0
 * is the whole state: begin sets it, frame lowers it, cancel clears it.
 */
#include "flow/resumeCountdown.h"

#include <cmath>
#include <string>

#include "flow/gameManager.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Text.h"

namespace rollway {

StaticInstance<resumeCountdown> resumeCountdown::instance;

void resumeCountdown::created() {
    instance.set(this);
    gameObject().setActive(false);
}

void resumeCountdown::begin() {
    // The floor keeps a setting of 0 from looking like no count, which frame would ignore, leaving
    // the game paused.
    timeLeft = std::max(seconds, 0.001f);
    gameObject().setActive(true);
    showLeft();
}

void resumeCountdown::cancel() {
    timeLeft = 0;
    gameObject().setActive(false);
}

void resumeCountdown::showLeft() {
    // Rounds up, less a hair: 2.4 shows 3, but 2.00005 shows 2.
    if (Text* t = label.get()) t->text = std::to_string(int(std::ceil(timeLeft - 1e-4f)));
}

void resumeCountdown::frame() {
    if (timeLeft <= 0) return;
    // Real time: game time is held until the count ends.
    timeLeft -= engine().time().unscaledDeltaTime;
    if (timeLeft > 0) {
        showLeft();
        return;
    }
    cancel();
    // PauseGame toggles, so calling it unpaused would pause.
    if (gameManager* game = gameManager::Instance.get(); game && game->isPaused) game->PauseGame();
}

void resumeCountdown::describe(Describe<resumeCountdown>& d) {
    d.instance(&instance)
        .field("seconds", &resumeCountdown::seconds)
        .field("label", &resumeCountdown::label)
        .field("timeLeft", &resumeCountdown::timeLeft);
}

ROLLWAY_REGISTER(resumeCountdown)

}  // namespace rollway
