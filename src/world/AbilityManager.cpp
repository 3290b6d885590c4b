/*
 * While the tyre can move, this spends the seconds of a running power-up and the battery's charge,
 * and mirrors both in their gauges. An empty battery ends the run and leads to the revive offer.
 * The revive takes payment first, then continues the run, replaces the old tyre and points this
 * manager, the ground probe and the cameras at the new one before it rolls. The pick-up classes
 * below work in the physics step: coins watch the manager's magnet flag to widen their trigger,
 * and coins and power-ups share one pull function.
 */
#include "world/AbilityManager.h"

#include <algorithm>

#include "audio/AudioManager.h"
#include "audio/bgMusicManager.h"
#include "economy/coinsManager.h"
#include "economy/powerUpgrades.h"
#include "economy/prefsManager.h"
#include "flow/gameManager.h"
#include "flow/uiManager.h"
#include "platform/math/Interpolate.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "platform/scene/Singleton.h"
#include "tyre/Tyre3.h"
#include "tyre/followTyre.h"
#include "tyre/playerFollowTyre.h"
#include "tyre/raycastDetection.h"
#include "world/crashMoment.h"
#include "world/reviveGrace.h"

namespace rollway {

StaticInstance<AbilityManager> AbilityManager::instance;

void AbilityManager::created() {
    if (!claimInstance(*this, instance)) return;
}

void AbilityManager::started() {
    magnetUI_Object.setActive(false);
    coin2xUI_Object.setActive(false);
    // Time left and full length start out equal, so the first use begins with a full gauge. The
    // lengths are read once here, not at pick-up.
    magnetTime = magnetSeconds = powerUpgrades::secondsFor(engine().prefs(), powerUp::magnet, powerUpSeconds);
    coin2xTime = coin2xSeconds = powerUpgrades::secondsFor(engine().prefs(), powerUp::coin2x, powerUpSeconds);
    // The charge set before the start counts as a full battery. This must come before showFuel(),
    // which draws an empty gauge while the full amount is 0.
    fuel_initialAmount = FuelAmount;
    showFuel();
}

// The frame that uses up the time leaves the power-up on; the next one switches it off and refills
// the timer. With 0.01 s left and a 0.02 s frame, time becomes -0.01, and one frame later it is
// back at full with the flag down.
void AbilityManager::runPowerUp(bool& running, float& time, float full, ObjectRef indicator, Ref<Image>& gauge) {
    if (!running) return;
    if (time > 0) {
        indicator.setActive(true);
        time -= engine().time().deltaTime;
    } else {
        indicator.setActive(false);
        time = full;
        running = false;
    }
    if (Image* g = gauge.get()) g->setFillAmount(time / full);
}

void AbilityManager::showFuel() {
    if (Image* g = fuel_fillImage.get()) g->setFillAmount(fuel_initialAmount > 0 ? FuelAmount / fuel_initialAmount : 0);
}

void AbilityManager::frame() {
    Tyre3* t = tyre.get();
    // A tyre that may not move freezes the power-ups as well as the battery.
    if (!t || !t->canMove) return;
    runPowerUp(magnetRunAbility, magnetTime, magnetSeconds, magnetUI_Object, magnet_fillImage);
    runPowerUp(coin2xRunAbility, coin2xTime, coin2xSeconds, coin2xUI_Object, coin2x_fillImage);
    if (!FuelRunning) return;
    // The speed is rounded, halves to even, so a crawl of 0.5 counts as 0 and costs nothing, while
    // 0.6 counts as 1 and drains a full second per second.
    if (FuelAmount > 0 && t->getTyreSpeed() >= 1) {
        FuelAmount -= engine().time().deltaTime;
        // With a battery of 20 the alert lights at 5 or less. It stays lit until a refill or the
        // empty battery puts it out.
        if (FuelAmount <= lowFuelShare * fuel_initialAmount) lowFuelAlert_Object.setActive(true);
        showFuel();
        // The frame that drains the last charge returns here too, so the run ends on the following
        // frame.
        return;
    }
    if (FuelAmount <= 0) {
        lowFuelAlert_Object.setActive(false);
        playSound("powerDown");
        if (gameManager* game = gameManager::Instance.get()) {
            const Object* body = t->body();
            game->endRun(RunStop::Battery, body ? body->position() : Vec3{}, *t);
        }
        offerRevive();
        // Clears the overshoot below zero, so a later refill starts from exactly 0. Lowering
        // FuelRunning keeps this ending from repeating every frame.
        FuelAmount = 0;
        FuelRunning = false;
    }
    showFuel();
}

// Without a live crash moment the panel opens at once.
void AbilityManager::offerRevive() {
    // The tyre rolls to a stop as the picture dims; the panel comes after.
    if (crashMoment* moment = crashMoment::instance.get()) moment->batteryFlat();
    else if (uiManager* ui = uiManager::Instance.get()) ui->active_revivePanel();
}

// runPowerUp() skips a power-up that is off, so the indicator and the gauge have to be put back
// here.
void AbilityManager::resetPowerUp(bool& running, float& time, float full, ObjectRef indicator, Ref<Image>& gauge) {
    indicator.setActive(false);
    running = false;
    time = full;
    if (Image* g = gauge.get()) g->setFillAmount(1);
}

void AbilityManager::resetMagnetTimer() {
    resetPowerUp(magnetRunAbility, magnetTime, magnetSeconds, magnetUI_Object, magnet_fillImage);
}

void AbilityManager::resetCoin2xTimer() {
    resetPowerUp(coin2xRunAbility, coin2xTime, coin2xSeconds, coin2xUI_Object, coin2x_fillImage);
}

// Adds half a battery, capped at full: of 20, 3 left becomes 13 and 15 left becomes 20. Even from
// 0 the result lies above the alert's quarter, so the alert can go out. FuelRunning is left to the
// caller.
void AbilityManager::addMoreFuel() {
    FuelAmount = std::min(FuelAmount + refillShare * fuel_initialAmount, fuel_initialAmount);
    lowFuelAlert_Object.setActive(false);
    showFuel();
}

void AbilityManager::reviveTyre(bool revive_usingAd) {
    uiManager* ui = uiManager::Instance.get();
    // Payment comes before any change, so a refused revive leaves the old tyre and the stopped run
    // as they were.
    if (!ui || !payForRevive(*ui, revive_usingAd)) return;
    carryOnTheRun();
    engine().destroy(ui->olderTyre_Object);
    const Vec3 stoppedAt{0.3f, ui->instantiatePositionY, ui->instantiatePositionZ};
    ObjectRef blast = engine().instantiate(ui->blastFx_template, stoppedAt, Quat::identity());
    Tyre3* fresh = placeFreshTyre(*ui, stoppedAt);
    if (!fresh) return;
    followFreshTyre(*fresh);
    ui->deactive_AllPanelsExceptsControls();
    ui->showBankedAfterRevive();
    engine().destroy(blast, 2.0f);
    startFreshTyre(*fresh);
}

bool AbilityManager::payForRevive(uiManager& ui, bool byVideo) {
    if (byVideo) {
        ui.videoRevived = true;
        return true;
    }
    // Exactly 1000 coins are enough; 999 brings up the warning.
    if (prefsManager::coins < revivePrice) {
        ui.warningPanel_OBject.setActive(true);
        return false;
    }
    if (coinsManager* wallet = coinsManager::instance.get()) wallet->decreaseCoins(revivePrice);
    return true;
}

void AbilityManager::carryOnTheRun() {
    gameManager* game = gameManager::Instance.get();
    if (!game) return;
    // A flat battery's revive comes with half a battery.
    if (game->gameOver_reasonBattery) {
        addMoreFuel();
        // The flat battery lowered this flag; left down, the new tyre would roll without using
        // charge.
        FuelRunning = true;
    }
    // Comes last because continuing forgets why the run stopped, and the battery check above needs
    // that reason.
    game->continueRun();
}

Tyre3* AbilityManager::placeFreshTyre(uiManager& ui, Vec3 stoppedAt) {
    ObjectRef root = ui.tyre_template ? engine().instantiate(ui.tyre_template) : ObjectRef();
    Tyre3* fresh = root ? root->find<Tyre3>() : nullptr;
    if (!fresh) return nullptr;
    // frame() works through this reference, so it must move to the new tyre for the timers and
    // battery to go on.
    tyre = Ref<Tyre3>(fresh);
    // A little behind where the old one stopped, in the middle lane.
    if (Object* body = fresh->body()) body->setPosition({0, stoppedAt.y, stoppedAt.z - 2});
    return fresh;
}

void AbilityManager::followFreshTyre(Tyre3& fresh) {
    Object* body = fresh.body();
    ObjectRef probeCarrier = engine().findWithTag("raycast");
    raycastDetection* probe = probeCarrier ? probeCarrier->find<raycastDetection>() : nullptr;
    fresh.rayCast = Ref<raycastDetection>(probe);
    ObjectRef mainCamera = engine().findWithTag("MainCamera");
    // Both followers still point at the old tyre's body and would lose their target without this.
    for (ObjectRef follower : {probeCarrier, mainCamera}) {
        if (followTyre* f = follower ? follower->find<followTyre>() : nullptr) {
            f->tyre = Ref<Tyre3>(&fresh);
            f->tyrePosition = body ? body->ref() : ObjectRef();
        }
    }
    // Jumps straight to 3 above and 5 behind the new body, so the camera doesn't have to travel
    // from where it was.
    if (mainCamera && body) mainCamera->setPosition(body->position() + Vec3{0, 3, -5});
}

void AbilityManager::startFreshTyre(Tyre3& fresh) {
    fresh.freezeRotation_AfterRevive();
    // A fair revive: the new tyre rolls through the barrier that stopped the old one.
    Object* root = fresh.object();
    if (reviveGrace* grace = root->find<reviveGrace>()) grace->begin();
    // Counts the first press as already made, so the tyre's own camera takes the run offset
    // without waiting for one.
    if (Object* cam = fresh.camera())
        if (playerFollowTyre* p = cam->find<playerFollowTyre>()) p->assignedAfterwards = true;
    // The crash stopped the music; it comes back only with music on.
    if (bgMusicManager* music = bgMusicManager::Instance.get(); music && music->isbgMusicOn)
        if (AudioSource* source = music->Audio.get()) source->play();
}

void AbilityManager::describe(Describe<AbilityManager>& d) {
    d.instance(&instance)
        .field("tyre", &AbilityManager::tyre)
        .field("magnetTime", &AbilityManager::magnetTime)
        .field("magnetRunAbility", &AbilityManager::magnetRunAbility)
        .field("magnetUI_Object", &AbilityManager::magnetUI_Object)
        .field("magnet_fillImage", &AbilityManager::magnet_fillImage)
        .field("coin2xTime", &AbilityManager::coin2xTime)
        .field("magnetSeconds", &AbilityManager::magnetSeconds)
        .field("coin2xSeconds", &AbilityManager::coin2xSeconds)
        .field("coin2xRunAbility", &AbilityManager::coin2xRunAbility)
        .field("coin2xUI_Object", &AbilityManager::coin2xUI_Object)
        .field("coin2x_fillImage", &AbilityManager::coin2x_fillImage)
        .field("FuelAmount", &AbilityManager::FuelAmount)
        .field("fuel_initialAmount", &AbilityManager::fuel_initialAmount)
        .field("FuelRunning", &AbilityManager::FuelRunning)
        .field("fuel_fillImage", &AbilityManager::fuel_fillImage)
        .field("lowFuelAlert_Object", &AbilityManager::lowFuelAlert_Object)
        .method("resetMagnetTimer", &AbilityManager::resetMagnetTimer)
        .method("resetCoin2xTimer", &AbilityManager::resetCoin2xTimer)
        .method("addMoreFuel", &AbilityManager::addMoreFuel)
        .method("reviveTyre", &AbilityManager::reviveTyre);
}

// --- attraction --------------------------------------------------------------------------------

void attractCoinTowardsTyre::started() {
    _collider = Ref<BoxCollider>(object()->find<BoxCollider>());
    // Taken before the magnet can widen the trigger, as this is the size restored afterwards.
    if (BoxCollider* box = _collider.get()) originalSize_collider = box->size();
}

void attractCoinTowardsTyre::frame() {
    AbilityManager* abilities = AbilityManager::instance.get();
    // isStarted allows one widening at a time; without it every frame of the magnet would start
    // another wait.
    if (abilities && abilities->magnetRunAbility && !isStarted) {
        isStarted = true;
        startRoutine(resetCollider());
    }
}

Routine attractCoinTowardsTyre::resetCollider() {
    if (BoxCollider* box = _collider.get()) box->setSize({15, 15, 15});
    AbilityManager* abilities = AbilityManager::instance.get();
    // The wait is the magnet's full length, counted from when this coin noticed it, not the time
    // the magnet has left.
    co_await WaitSeconds{abilities ? abilities->magnetSeconds : AbilityManager::powerUpSeconds};
    // Looked up again because the collider may have gone during the wait.
    if (BoxCollider* box = _collider.get()) box->setSize(originalSize_collider);
    isStarted = false;
}

namespace {
// Each physics step the pick-up keeps pace with the tyre (it moves on as far as the tyre did
// in that step) and closes the share t of the gap that is left. A plain pull toward a tyre
// at speed would leave the pick-up trailing a few units behind it, never reaching it.
void pullToward(Engine& engine, Object& self, const Collision& c, float speed) {
    Object* other = c.other.get();
    if (!other) return;
    float dt = engine.time().fixedDeltaTime;
    // At speed 10 and a 0.02 s step the share is 0.2, so a remaining gap of 5 shrinks to 4. The
    // clamp keeps a long step from carrying the pick-up past the tyre.
    float t = clamp01(speed * dt);
    // Without a rigid body on the other object or above it, nothing is carried and this is a plain
    // pull.
    const RigidBody* body = other->findInParents<RigidBody>();
    Vec3 carried = self.position() + (body ? body->velocity() * dt : Vec3::zero());
    self.setPosition(lerp(carried, other->position(), t));
}
}  // namespace

void attractCoinTowardsTyre::triggerStay(const Collision& c) {
    if (c.other.tag() != "Tyre") return;
    Object* other = c.other.get();
    // The tag sits on the rolling body, while Tyre3 is on its parent. The magnet flag isn't
    // consulted: the magnet acts through the trigger's size.
    Tyre3* t = other && other->parent() ? other->parent()->find<Tyre3>() : nullptr;
    if (t && t->canMove) pullToward(engine(), *object(), c, attractSpeed);
}

void attractCoinTowardsTyre::describe(Describe<attractCoinTowardsTyre>& d) {
    d.field("attractSpeed", &attractCoinTowardsTyre::attractSpeed)
        .field("_collider", &attractCoinTowardsTyre::_collider)
        .field("originalSize_collider", &attractCoinTowardsTyre::originalSize_collider)
        .field("isStarted", &attractCoinTowardsTyre::isStarted);
}

void attractPowersTowardsTyre::triggerStay(const Collision& c) {
    // Unlike coins, power-ups don't ask whether the tyre can move.
    if (c.other.tag() == "Tyre") pullToward(engine(), *object(), c, attractSpeed);
}

void attractPowersTowardsTyre::describe(Describe<attractPowersTowardsTyre>& d) {
    d.field("attractSpeed", &attractPowersTowardsTyre::attractSpeed);
}

ROLLWAY_REGISTER(AbilityManager)
ROLLWAY_REGISTER(attractCoinTowardsTyre)
ROLLWAY_REGISTER(attractPowersTowardsTyre)

}  // namespace rollway
