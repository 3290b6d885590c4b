#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

#include "economy/prefsManager.h"
#include "flow/gameManager.h"
#include "flow/uiManager.h"
#include "platform/ads/HouseAdService.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "tyre/Tyre3.h"
#include "world/AbilityManager.h"

namespace rollway {

namespace {
constexpr float horizon = 90;      // how far ahead the bot looks
constexpr float carDrive = 40;     // how far a car drives toward the tyre
constexpr float obstacleHeight = 0.5f;   // above the road: where the bot looks for obstacles
constexpr int holeLooks = 40;      // looks for holes in one row of rays (the horizon takes 36)

// The bot's input: a replay runs the bot again, so a recording leaves these out.
InputEvent botEvent(InputEvent::Kind kind, Vec2 at = {}) {
    InputEvent e(kind, at);
    e.derived = true;
    return e;
}
}  // namespace

Autoplay& Autoplay::install(Engine& engine, bool revive) {
    if (Autoplay* a = engine.system<Autoplay>()) return *a;
    return engine.addSystem(std::make_unique<Autoplay>(engine, revive));
}

bool Autoplay::press(std::string_view hook) {
    auto point = engine_.system<UiSystem>()->clickPoint(hook);
    if (!point) return false;
    Vec2 at = *point;
    // Down now, up next frame: the click lands as a player's would.
    engine_.input().push(botEvent(InputEvent::Kind::PointerDown, at));
    releasePending_ = true;
    releaseAt_ = at;
    cooldown_ = 20;
    return true;
}

float Autoplay::clearance(int lane, Vec3 body, float reach) const {
    PhysicsWorld& physics = PhysicsWorld::of(engine_);
    Tyre3* tyre = Tyre3::instance.get();
    float x = float(lane) * (tyre ? tyre->xValue : 2.0f);
    float clear = reach;
    // At the height of the obstacles on the road, wherever the tyre flies: a jump lands.
    const float y = obstacleHeight;
    // Something right beside the tyre in that lane (a ray starting inside it would miss it).
    for (float along : {-1.5f, 0.5f, 2.5f}) {
        physics.overlapSphere({x, y + 0.3f, body.z + along}, 0.9f, near_, PhysicsWorld::allLayers, false);
        for (const ObjectRef& o : near_)
            if (o.tag() == "gameOver") return 0;
    }
    if (auto hit = physics.raycast({x, y, body.z + 0.8f}, Vec3::forward(), reach))
        if (hit->object.tag() == "gameOver") {
            clear = hit->distance;
            // A car (it carries a kinematic body) drives toward the tyre once it comes near:
            // its lane is as good as closed well before it.
            if (const RigidBody* car = hit->object.get() ? hit->object->findInParents<RigidBody>() : nullptr;
                car && car->isKinematic())
                clear = std::max(0.0f, clear - carDrive);
        }
    // Holes: no ground under the lane a little way down, looked for every 2.5 along it in
    // one row of rays.
    struct Holes : RayRow {
        float aheads[holeLooks];
        float found = -1;
        bool visit(int k, const RaycastHit* ground) override {
            if (ground && ground->object.tag() == "Ground") return true;
            found = aheads[k];
            return false;
        }
    } holes;
    Vec3 from[holeLooks];
    const float limit = std::min(clear, reach);
    for (float ahead = 2; ahead < limit;) {
        int looks = 0;
        for (; ahead < limit && looks < holeLooks; ahead += 2.5f) {
            holes.aheads[looks] = ahead;
            from[looks++] = {x, 1.5f, body.z + ahead};
        }
        physics.raycastRow(std::span<const Vec3>(from, std::size_t(looks)), -Vec3::up(), 4.0f, holes);
        if (holes.found >= 0) return holes.found;
    }
    return clear;
}

bool Autoplay::batteryAhead(int lane, Vec3 body) const {
    Tyre3* tyre = Tyre3::instance.get();
    float x = float(lane) * (tyre ? tyre->xValue : 2.0f);
    for (float ahead = 6; ahead < 40; ahead += 3) {
        PhysicsWorld::of(engine_).overlapSphere({x, 1.0f, body.z + ahead}, 1.4f, near_);
        for (const ObjectRef& o : near_)
            if (o.tag() == "battery") return true;
    }
    return false;
}

Autoplay::LaneView& Autoplay::view(int lane, Vec3 body) {
    if (viewFrame_ != engine_.time().frameCount) {
        viewFrame_ = engine_.time().frameCount;
        for (LaneView& l : lanes_) l = {-1, -1};
    }
    LaneView& v = lanes_[lane + 1];
    if (v.clear < 0) v.clear = clearance(lane, body, horizon);
    return v;
}

void Autoplay::makeMistakes(float perSecond, std::uint32_t seed) {
    mistakesPerSecond_ = std::max(0.0f, perSecond);
    mistakeDraws_ = seed * 2654435761u + 1u;
}

void Autoplay::steer(Tyre3& tyre) {
    Object* body = tyre.body();
    if (!body || !tyre.canMove) return;
    if (mistakesPerSecond_ > 0) {
        const float dt = engine_.time().deltaTime;
        if (lapseLeft_ > 0) {
            lapseLeft_ -= dt;
            return;
        }
        // xorshift32: the bot's own draws.
        mistakeDraws_ ^= mistakeDraws_ << 13;
        mistakeDraws_ ^= mistakeDraws_ >> 17;
        mistakeDraws_ ^= mistakeDraws_ << 5;
        if (float(mistakeDraws_ >> 8) / float(1u << 24) < mistakesPerSecond_ * dt) {
            // A wrong swipe, then a moment of not looking.
            const int lane = tyre.laneLeft ? -1 : tyre.laneRight ? 1 : 0;
            const bool left = lane == 1 || (lane == 0 && (mistakeDraws_ & 1u));
            InputEvent key = botEvent(InputEvent::Kind::KeyDown);
            key.key = left ? Key::A : Key::D;
            engine_.input().push(key);
            lapseLeft_ = lapseSeconds;
            return;
        }
    }
    int lane = tyre.laneLeft ? -1 : tyre.laneRight ? 1 : 0;
    // Wait until the body has glided into its lane before the next change.
    if (std::fabs(body->position().x - float(lane) * tyre.xValue) > 0.35f) return;
    Vec3 at = body->position();
    AbilityManager* abilities = AbilityManager::instance.get();
    bool hungry = abilities && abilities->FuelAmount < 0.85f * abilities->fuel_initialAmount;
    // A lane change takes about 0.4 s: the lane moved into must stay clear that long.
    float needed = tyre.speed() * 0.45f + 3.0f;
    // Clear road it wants in its lane: a second of rolling and a margin.
    float safeAhead = std::min(horizon - 5, tyre.speed() * 1.0f + 12.0f);
    float score[3];
    for (int l = -1; l <= 1; ++l) {
        LaneView& v = view(l, at);
        score[l + 1] = v.clear >= safeAhead ? horizon : v.clear;
        if (hungry && v.clear >= needed + 6) {
            if (v.battery < 0) v.battery = batteryAhead(l, at) ? 1 : 0;
            if (v.battery) score[l + 1] += 25;
        }
        score[l + 1] -= 2.0f * float(std::abs(l - lane));  // stay put unless it pays
    }
    int best = lane;
    for (int l = -1; l <= 1; ++l)
        if (score[l + 1] > score[best + 1] + 3) best = l;
    // One lane at a time, and never into something right beside the tyre.
    if (best != lane) {
        int next = lane + (best > lane ? 1 : -1);
        if (view(next, at).clear < needed) best = lane;
        else best = next;
    }
    if (best == lane) return;
    InputEvent key = botEvent(InputEvent::Kind::KeyDown);
    key.key = best < lane ? Key::A : Key::D;
    engine_.input().push(key);
    cooldown_ = 3;
}

void Autoplay::menu() {
    // Terms, then the name entry left for later, then the catalogue: select, or page on
    // past a locked entry.
    if (press("mainMenuManager.agreedTerms") || press("EnviornmentSelection.SelectOrBuyItem") ||
        press("EnviornmentSelection.NextItem") || press("uiClickSound.tapToStart_Sound"))
        return;
    press("UiAnimator.hide");
}

void Autoplay::beginFrame() {
    if (handsOff_) return;
    // Runs after the input snapshot of this frame: what it pushes lands next frame.
    if (releasePending_) {
        engine_.input().push(botEvent(InputEvent::Kind::PointerUp, releaseAt_));
        releasePending_ = false;
        return;
    }
    if (engine_.currentScene() != scene_) {
        // A new scene: let its panels settle before the first click.
        scene_ = engine_.currentScene();
        cooldown_ = 30;
    }
    if (cooldown_ > 0) {
        --cooldown_;
        return;
    }
    // A house ad over the game: closed as soon as its close control shows; a rewarded video
    // ends by itself once watched, and only then revives.
    if (watchingVideo()) return;
    if (press("HouseAdView.close")) return;
    switch (engine_.currentScene()) {
    case 1:
        menu();
        return;
    case 2:
        break;
    default:
        return;
    }
    if (gameManager* game = gameManager::Instance.get(); game && letGoAt_ >= 0 && game->score >= letGoAt_) {
        handsOff_ = true;
        Log::info("autoplay: hands off at score " + std::to_string(game->score));
        return;
    }
    if (press("uiManager.tutorialDone")) return;
    if (press("uiManager.StartGame")) {
        runStartedAt_ = engine_.time().time;
        stopTold_ = false;
        return;
    }
    uiManager* ui = uiManager::Instance.get();
    if (ui && ui->revivePanel_Object.activeInHierarchy()) {
        if (!stopTold_ && runStartedAt_ >= 0) {
            // The panel opens 2 s after a crash, at once on a flat battery.
            gameManager* game = gameManager::Instance.get();
            double stoppedAt = engine_.time().time - (game && game->gameOver_reasonCollision ? 2.0 : 0.0);
            char line[160];
            std::snprintf(line, sizeof line, "autoplay: run %d stopped after %.1f s with a score of %d, %.0f units in (%s)",
                          runs_ + 1, stoppedAt - runStartedAt_, game ? game->score : 0, double(ui->instantiatePositionZ),
                          game && game->gameOver_reasonBattery ? "flat battery" : "crash");
            Log::info(line);
            stopTold_ = true;
        }
        answerRevive();
        return;
    }
    if (press("uiManager.HideCongoPanel")) return;
    if (ui && !ui->revivePanel_Object.activeInHierarchy()) stopTold_ = false;   // revived: a later stop is told again
    // A retry starts the next run without a tap: it starts when the tyre first moves.
    if (Tyre3* tyre = Tyre3::instance.get(); tyre && tyre->canMove && runStartedAt_ < 0) runStartedAt_ = engine_.time().time;
    if (vary_ && (gameOvers_ + 1) % 3 == 0 && press("uiManager.mainMenu")) {
        runStartedAt_ = -1;
        ++gameOvers_;
        ++runs_;
        Log::info("autoplay: run " + std::to_string(runs_) + " over; back to the menu");
        return;
    }
    if (press("uiManager.retryLevel_OnGameOver")) {
        runStartedAt_ = -1;
        ++gameOvers_;
        ++runs_;
        Log::info("autoplay: run " + std::to_string(runs_) + " over");
        return;
    }
    if (Tyre3* tyre = Tyre3::instance.get()) steer(*tyre);
}

bool Autoplay::watchingVideo() const {
    const auto* ads = dynamic_cast<const HouseAdService*>(engine_.system<AdService>());
    return ads && ads->cardOnShow() == HouseAdService::Card::rewardedVideo;
}

void Autoplay::answerRevive() {
    bool canPay = prefsManager::coins >= AbilityManager::revivePrice;
    if (!vary_) {
        if (revive_ && canPay && press("AbilityManager.reviveTyre")) return;
        press("uiManager.deactive_revivePanel");
        return;
    }
    // Coins, video, decline in turn; an answer that cannot be given passes to the next.
    for (int tries = 0; tries < 3; ++tries) {
        int turn = reviveTurn_++ % 3;
        if (turn == 0 && canPay && press("AbilityManager.reviveTyre")) {
            Log::info("autoplay: revive by coins");
            return;
        }
        const auto* ads = dynamic_cast<const HouseAdService*>(engine_.system<AdService>());
        if (turn == 1 && ads && ads->isLoaded(AdKind::RewardedVideo) && press("uiManager.reviveButton")) {
            Log::info("autoplay: revive by video");
            return;
        }
        if (turn == 2 && press("uiManager.deactive_revivePanel")) {
            Log::info("autoplay: revive declined");
            return;
        }
    }
}

}  // namespace rollway
