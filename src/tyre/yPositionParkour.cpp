/*
 * Watches the ground probe each frame: in the air it measures height and raises stages, and on the
 * first grounded frame with a stage set it picks the award and starts the routine that shows it.
 * The stages carry the flight's best height to the landing.
 */
#include "tyre/yPositionParkour.h"

#include "flow/uiManager.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/ui/WorldText.h"
#include "tyre/raycastDetection.h"

namespace rollway {

void yPositionParkour::started() { raycastDetection_ = Ref<raycastDetection>(object()->findInParents<raycastDetection>()); }

void yPositionParkour::frame() {
    raycastDetection* probe = raycastDetection_.get();
    if (!probe) return;
    if (!probe->isGrounded()) {
        Vec3 from = object()->position();
        auto hit = PhysicsWorld::of(engine()).raycast(from, probe->down());
        if (hit && hit->object.tag() == "Ground") {
            // Ground out of reach or another surface below leaves Height and the stages unchanged.
            Height = from.y - hit->point.y;
            decideStages();
        }
    }
    if (probe->isGrounded() && (stage1 || stage2 || stage3)) {
        decideAward();
        Log::info("Awarded Score: " + std::to_string(scoreParkour));
        startRoutine(display(++displayGeneration_));
    }
}

// Tested in rising order so one call can climb several stages: a first reading of 20 sets all
// three. Stages are not lowered as the tyre descends.
void yPositionParkour::decideStages() {
    if (Height > 6 && !stage2 && !stage3) stage1 = true;
    if (Height > 12 && stage1 && !stage3) stage2 = true;
    if (Height > 18 && stage1 && stage2) stage3 = true;
}

// Highest first, because the lower stages stay set: a peak of 13 has stages 1 and 2 and gives 20.
void yPositionParkour::decideAward() {
    if (stage3) scoreParkour = 30;
    else if (stage2) scoreParkour = 20;
    else if (stage1) scoreParkour = 10;
}

Routine yPositionParkour::display(std::uint64_t generation) {
    uiManager* ui = uiManager::Instance.get();
    WorldText* label = ui ? ui->parkourScore_Text.get() : nullptr;
    if (label) {
        label->text = "+ " + std::to_string(scoreParkour);
        label->gameObject().setActive(true);
    }
    // Cleared before the wait, or the grounded frames during it would start further awards.
    stage1 = stage2 = stage3 = false;
    co_await WaitSeconds{showSeconds};
    if (generation != displayGeneration_) co_return;  // a newer award owns the label
    if (ui && (label = ui->parkourScore_Text.get())) label->gameObject().setActive(false);
}

void yPositionParkour::describe(Describe<yPositionParkour>& d) {
    d.field("raycastDetection_", &yPositionParkour::raycastDetection_)
        .field("scoreParkour", &yPositionParkour::scoreParkour)
        .field("stage1", &yPositionParkour::stage1)
        .field("stage2", &yPositionParkour::stage2)
        .field("stage3", &yPositionParkour::stage3)
        .field("Height", &yPositionParkour::Height);
}

ROLLWAY_REGISTER(yPositionParkour)

}  // namespace rollway
