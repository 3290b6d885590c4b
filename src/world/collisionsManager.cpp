/*
 * Turns the physics callbacks on the tyre's body into effects on the run, picked by the other
 * object's tag. Trigger entries go through a table of rules: the matching row says what leaves the
 * track, which part of the flow is told and which sound plays, then its own effect runs. Solid
 * contacts lead to the crash or to the tyre's side-collision methods. The tyre's canMove flag is
 * the shared gate, and the kill zone and the finish both clear it. Managers are looked up at each
 * use and passed over when absent.
 */
#include "world/collisionsManager.h"

#include "ads/adsManager.h"
#include "audio/AudioManager.h"
#include "audio/bgMusicManager.h"
#include "economy/StoreKeys.h"
#include "economy/coinsManager.h"
#include "flow/gameManager.h"
#include "flow/uiManager.h"
#include "platform/core/Log.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/UiAnimator.h"
#include "tyre/Tyre3.h"
#include "tyre/raycastDetection.h"
#include "world/AbilityManager.h"
#include "world/crashMoment.h"
#include "world/missionTracker.h"
#include "world/platform.h"

namespace rollway {

// With a uiManager present its coin canvas animator replaces whatever the field held before;
// without one the described value stays.
void collisionsManager::started() {
    if (uiManager* ui = uiManager::Instance.get()) anim_coinCanvas = ui->coinCanvas_anim;
}

// A missing tyre counts as a held one, so guarded rows then do nothing.
bool collisionsManager::canMove() const {
    Tyre3* t = tyre.get();
    return t && t->canMove;
}

// The sparkle starts at the tyre body's position, or at the origin when there is no body, and then
// becomes a child of the first child of the ray-cast probe's object. Without that carrier it stays
// where it was made and does not follow the tyre.
void collisionsManager::pickupEffect() {
    uiManager* ui = uiManager::Instance.get();
    Tyre3* t = tyre.get();
    if (!ui || !t) return;
    Object* body = t->body();
    raycastDetection* probe = t->rayCast.get();
    Object* carrier = probe ? probe->object()->child(0) : nullptr;
    ObjectRef fx = engine().instantiate(ui->pickupFx_template, body ? body->position() : Vec3{}, Quat::identity());
    if (fx && carrier) fx->setParent(carrier, true);
}

namespace {
// The trigger's parent: the whole pick-up, or the platform that carries a recycle trigger.
ObjectRef parentOf(const Object& trigger) { return trigger.parent() ? trigger.parent()->ref() : ObjectRef(); }

// What a touch takes off the track.
enum class Takes { Nothing, Trigger, Pickup };
// Whom the flow of play hears it from first: the kill zone ends the run, the finish
// completes it.
enum class Tells { Nobody, Death, Completion };
}  // namespace

// One row per thing the tyre can touch on the track. A guarded one touched while the tyre
// is held stays and gives nothing. In order: the sparkle and the removal, the flow told,
// a coin's ring cut off, the sound, then the row's own effect on the run.
struct collisionsManager::PickupRule {
    // Compared with the touched object's tag. The search stops at the first match, so a second row
    // with the same tag would never be reached.
    const char* tag;
    bool guarded = true;
    Takes takes = Takes::Nothing;
    Tells tells = Tells::Nobody;
    bool cutsCoinSound = false;         // a coin still ringing is cut off
    const char* sound = nullptr;
    void (collisionsManager::*effect)(Object& trigger) = nullptr;
};

using C = collisionsManager;
// Fields a row leaves out keep the struct's defaults: guarded, nothing removed, nobody told, no
// sound. Designated initialisers must follow the order in which the struct declares its fields.
// The jumper removes just its trigger and leaves the parent standing, while collected items go
// with their whole parent. Recycling is the one unguarded row, so it still works while the tyre is
// held.
const C::PickupRule C::pickupRules[] = {
    {.tag = "respawner", .tells = Tells::Death, .sound = "respawner", .effect = &C::killZone},
    {.tag = "levelComplete", .tells = Tells::Completion, .sound = "LevelClear", .effect = &C::finish},
    {.tag = "coin", .takes = Takes::Pickup, .sound = "coinPickUp", .effect = &C::coin},
    {.tag = "magnet", .takes = Takes::Pickup, .cutsCoinSound = true, .sound = "magnetPickUp", .effect = &C::magnet},
    {.tag = "coin2x", .takes = Takes::Pickup, .cutsCoinSound = true, .sound = "coin2xPickUp", .effect = &C::coin2x},
    {.tag = "jumper", .takes = Takes::Trigger, .cutsCoinSound = true, .sound = "jumperPickUp", .effect = &C::jumper},
    {.tag = "battery", .takes = Takes::Pickup, .cutsCoinSound = true, .sound = "batteryPickUp", .effect = &C::battery},
    {.tag = "recyclePlatform_Collider", .guarded = false, .effect = &C::recycle},
};

void collisionsManager::triggerBegin(const Collision& c) {
    Object* other = c.other.get();
    if (!other) return;
    const std::string& tag = other->tag();
    for (const PickupRule& rule : pickupRules) {
        if (tag != rule.tag) continue;
        if (rule.guarded && !canMove()) return;
        if (rule.takes != Takes::Nothing) {
            pickupEffect();
            engine().destroy(rule.takes == Takes::Pickup ? parentOf(*other) : other->ref());
        }
        // Comes before the row's effect, so the death state or the completion routine is started
        // before killZone() or finish() banks the coins and clears canMove.
        if (gameManager* game = gameManager::Instance.get()) {
            if (rule.tells == Tells::Death) game->active_DeathState();
            else if (rule.tells == Tells::Completion) game->startRoutine(game->startLevelCompletionState());
        }
        if (rule.cutsCoinSound) stopSound("coinPickUp");
        if (rule.sound) playSound(rule.sound);
        // The trigger may already be marked for destruction here. The effects of rows that remove
        // something ignore it; recycle() is the one that reads it, and its row takes nothing.
        if (rule.effect) (this->*rule.effect)(*other);
        return;
    }
}

// --- the rows' effects -------------------------------------------------------------------------

void collisionsManager::killZone(Object&) {
    // The run's coins are banked as after a crash, and counted on the game-over panel: only
    // leaving from the pause panel loses them.
    if (uiManager* ui = uiManager::Instance.get()) ui->bankRunCoins();
    else if (coinsManager* wallet = coinsManager::instance.get()) wallet->updateCoins();
    // From now on canMove() is false, so touching another guarded trigger, a second kill zone
    // included, returns before its effect and does not bank the coins again.
    if (Tyre3* t = tyre.get()) t->canMove = false;
}

// Banks through coinsManager directly, where killZone() prefers the uiManager. Clearing canMove
// keeps a second finish trigger from banking again.
void collisionsManager::finish(Object&) {
    if (coinsManager* wallet = coinsManager::instance.get()) wallet->updateCoins();
    if (Tyre3* t = tyre.get()) {
        t->canMove = false;
        t->unfreezeRotation();
    }
}

// While the doubling ability runs, addCoins() is called twice and the missions are told 2, so
// wallet and missions stay in step. Without a coinsManager neither hears of the coin, though the
// canvas animation still plays.
void collisionsManager::coin(Object&) {
    if (UiAnimator* a = anim_coinCanvas.get()) a->setTrigger("pick");
    if (coinsManager* wallet = coinsManager::instance.get()) {
        wallet->addCoins();
        AbilityManager* abilities = AbilityManager::instance.get();
        bool doubled = abilities && abilities->coin2xRunAbility;
        if (doubled) wallet->addCoins();
        missionTracker::count(missionEvent::coin, doubled ? 2 : 1);
    }
}

// The flag is tested before it is set: a magnet taken while one is running resets the timer, and a
// first magnet just sets the flag. Setting it earlier would make every pick-up look like a repeat.
// The mission event goes out even without an AbilityManager.
void collisionsManager::magnet(Object&) {
    if (AbilityManager* abilities = AbilityManager::instance.get()) {
        if (abilities->magnetRunAbility) abilities->resetMagnetTimer();
        abilities->magnetRunAbility = true;
    }
    missionTracker::count(missionEvent::magnet);
}

// Keeps the same order as magnet(), test and then set, but reports no mission event.
void collisionsManager::coin2x(Object&) {
    if (AbilityManager* abilities = AbilityManager::instance.get()) {
        if (abilities->coin2xRunAbility) abilities->resetCoin2xTimer();
        abilities->coin2xRunAbility = true;
    }
}

void collisionsManager::jumper(Object&) {
    if (Tyre3* t = tyre.get()) t->jumpAbility();
}

void collisionsManager::battery(Object&) {
    if (AbilityManager* abilities = AbilityManager::instance.get()) abilities->addMoreFuel();
    missionTracker::count(missionEvent::battery);
}

// Passes on the trigger's parent, which is an empty reference when the trigger has none.
void collisionsManager::recycle(Object& trigger) {
    Log::info("platform destroyer triggered");
    if (platform* track = platform::instance.get()) track->DestroyPlatform(parentOf(trigger));
}

// Repeats for as long as the tyre stays inside the ramp's trigger, so Tyre_decreasemass() is
// called many times on one ramp; triggerEnd() makes the single matching reset.
void collisionsManager::triggerStay(const Collision& c) {
    if (c.other.tag() == "triggerRampSpeed")
        if (Tyre3* t = tyre.get()) t->Tyre_decreasemass();
}

void collisionsManager::triggerEnd(const Collision& c) {
    if (c.other.tag() != "triggerRampSpeed") return;
    if (Tyre3* t = tyre.get()) t->resetTyre_Mass();
    missionTracker::count(missionEvent::ramp);   // off the ramp's end: one ridden
}

// The crash is tested before canMove because crash() shows its hit effect on every contact and
// makes its own check further down. Side walls matter only while the tyre can move.
void collisionsManager::contactBegin(const Collision& c) {
    const std::string& tag = c.other.tag();
    if (tag == "gameOver") {
        crash();
        return;
    }
    Tyre3* t = tyre.get();
    if (!t || !t->canMove) return;
    if (tag == "onMovingRight_sideCollision") t->resetPosition_whileMovingToRightSideCollision();
    else if (tag == "onMovingLeft_sideCollision") t->resetPosition_whileMovingToLeftSideCollision();
    else if (tag == "backToCenter_SideCollision") t->resetPositionToCenter();
}

void collisionsManager::crash() {
    uiManager* ui = uiManager::Instance.get();
    Object* self = object();
    // The hit effect and the switched-off speed effect come with every contact, even
    // after the crash that stopped the run.
    if (ui) {
        // The body's forward direction, turned by its rotation and negated, so the effect faces
        // back against the way the body points. The spawn point lies 0.3 along the world's z axis,
        // whatever the rotation.
        Vec3 back = -self->rotation().rotate(Vec3::forward());
        engine().instantiate(ui->hitFx_template, self->position() + Vec3{0, 0, 0.3f}, Quat::lookRotation(back));
        ui->speedFx_template.setActive(false);
    }
    if (adsManager* ads = adsManager::instance.get()) ads->logLevelFailed("", engine().prefs().getString(storeKey::selectedEnv), "");
    Tyre3* t = tyre.get();
    // What follows belongs to a tyre still in play: a contact that finds it already held must not
    // start another crash moment, stop the music or schedule the panel again.
    if (!t || !t->canMove) return;
    t->reactOnCollision();
    t->unfreezeRotation();
    if (crashMoment* moment = crashMoment::instance.get())
        if (RigidBody* body = t->rb.get()) moment->crashed(*body);
    gameManager* game = gameManager::Instance.get();
    if (game) game->setPrefs_HighScore(game->score);
    vibrate();
    if (AudioSource* music = musicSource()) music->stop();
    // Found by its name, so the string must match the one registered in describe().
    invoke("openRevivePanel", revivePanelDelay);
    playSound("impact");
    if (game) game->endRun(RunStop::Collision, self->position(), *t);
}

void collisionsManager::openRevivePanel() {
    if (uiManager* ui = uiManager::Instance.get()) ui->active_revivePanel();
}

void collisionsManager::describe(Describe<collisionsManager>& d) {
    d.field("tyre", &collisionsManager::tyre)
        .field("anim_coinCanvas", &collisionsManager::anim_coinCanvas)
        .method("openRevivePanel", &collisionsManager::openRevivePanel);
}

// Other tags are ignored. Each entry of the tyre sets the animation trigger again and asks for the
// removal.
void triggerAnimation::triggerBegin(const Collision& c) {
    if (c.other.tag() != "Tyre") return;
    if (UiAnimator* a = anim.get()) a->setTrigger("MoveCar");
    destroy();
}

// The object removed is the animator's, which need not be the one carrying this behaviour. The
// delay leaves the animation just started time to play; with no animator nothing is removed.
void triggerAnimation::destroy() {
    // Only the first entry counts: later ones find the destruction already scheduled.
    if (UiAnimator* a = anim.get()) engine().destroy(a->gameObject(), 6.0f);
}

void triggerAnimation::describe(Describe<triggerAnimation>& d) { d.field("anim", &triggerAnimation::anim); }

void destroyObject::destroyNow() { engine().destroy(gameObject()); }

ROLLWAY_REGISTER(collisionsManager)
ROLLWAY_REGISTER(triggerAnimation)
ROLLWAY_REGISTER(destroyObject)

}  // namespace rollway
