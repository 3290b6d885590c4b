#include "world/collisionsManager.h"

#include "ads/adsManager.h"
#include "audio/AudioManager.h"
#include "audio/bgMusicManager.h"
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

void collisionsManager::started() {
    if (uiManager* ui = uiManager::Instance.get()) anim_coinCanvas = ui->coinCanvas_anim;
}

bool collisionsManager::canMove() const {
    Tyre3* t = tyre.get();
    return t && t->canMove;
}

void collisionsManager::pickupEffect() {
    uiManager* ui = uiManager::Instance.get();
    Tyre3* t = tyre.get();
    if (!ui || !t) return;
    Object* body = t->object()->child(1);
    raycastDetection* probe = t->rayCast.get();
    Object* carrier = probe ? probe->object()->child(0) : nullptr;
    ObjectRef fx = engine().instantiate(ui->pickupFx_template, body ? body->position() : Vec3{}, Quat::identity());
    if (fx && carrier) fx->setParent(carrier, true);
}

namespace {
// The trigger's parent: the whole pick-up, or the platform that carries a recycle trigger.
ObjectRef parentOf(const Object& trigger) { return trigger.parent() ? trigger.parent()->ref() : ObjectRef(); }
}  // namespace

void collisionsManager::triggerBegin(const Collision& c) {
    Object* other = c.other.get();
    if (!other) return;
    const std::string& tag = other->tag();
    Tyre3* t = tyre.get();
    gameManager* game = gameManager::Instance.get();
    AbilityManager* abilities = AbilityManager::instance.get();
    coinsManager* wallet = coinsManager::instance.get();

    static const char* const guarded[] = {"respawner", "levelComplete", "coin", "magnet", "coin2x", "jumper", "battery"};
    for (const char* g : guarded)
        if (tag == g && !canMove()) return;  // pick-ups touched while held stay and give nothing

    if (tag == "respawner") {
        if (game) game->active_DeathState();
        playSound("respawner");
        // The run's coins are banked as after a crash, and counted on the game-over panel: only
        // leaving from the pause panel loses them.
        if (uiManager* ui = uiManager::Instance.get()) ui->bankRunCoins();
        else if (wallet) wallet->updateCoins();
        t->canMove = false;
    } else if (tag == "levelComplete") {
        if (game) game->startRoutine(game->startLevelCompletionState());
        playSound("LevelClear");
        if (wallet) wallet->updateCoins();
        t->canMove = false;
        t->unfreezeRotation();
    } else if (tag == "coin") {
        pickupEffect();
        engine().destroy(parentOf(*other));
        playSound("coinPickUp");
        if (UiAnimator* a = anim_coinCanvas.get()) a->setTrigger("pick");
        bool doubled = abilities && abilities->coin2xRunAbility;
        if (wallet) {
            wallet->addCoins();
            if (doubled) wallet->addCoins();
        }
        missionTracker::count(missionEvent::coin, doubled ? 2 : 1);
    } else if (tag == "magnet") {
        pickupEffect();
        if (abilities && abilities->magnetRunAbility) abilities->resetMagnetTimer();
        engine().destroy(parentOf(*other));
        if (abilities) abilities->magnetRunAbility = true;
        missionTracker::count(missionEvent::magnet);
        stopSound("coinPickUp");   // a coin still ringing is cut off
        playSound("magnetPickUp");
    } else if (tag == "coin2x") {
        pickupEffect();
        if (abilities && abilities->coin2xRunAbility) abilities->resetCoin2xTimer();
        engine().destroy(parentOf(*other));
        if (abilities) abilities->coin2xRunAbility = true;
        stopSound("coinPickUp");
        playSound("coin2xPickUp");
    } else if (tag == "jumper") {
        pickupEffect();
        engine().destroy(other->ref());
        stopSound("coinPickUp");
        playSound("jumperPickUp");
        t->jumpAbility();
    } else if (tag == "battery") {
        pickupEffect();
        engine().destroy(parentOf(*other));
        if (abilities) abilities->addMoreFuel();
        missionTracker::count(missionEvent::battery);
        stopSound("coinPickUp");
        playSound("batteryPickUp");
    } else if (tag == "recyclePlatform_Collider") {
        Log::info("platform destroyer triggered");
        if (platform* track = platform::instance.get())
            track->DestroyPlatform(parentOf(*other));
    }
}

void collisionsManager::triggerStay(const Collision& c) {
    if (c.other.tag() == "triggerRampSpeed")
        if (Tyre3* t = tyre.get()) t->Tyre_decreasemass();
}

void collisionsManager::triggerEnd(const Collision& c) {
    if (c.other.tag() != "triggerRampSpeed") return;
    if (Tyre3* t = tyre.get()) t->resetTyre_Mass();
    missionTracker::count(missionEvent::ramp);   // off the ramp's end: one ridden
}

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
        Vec3 back = -self->rotation().rotate(Vec3::forward());
        engine().instantiate(ui->hitFx_template, self->position() + Vec3{0, 0, 0.3f}, Quat::lookRotation(back));
        ui->speedFx_template.setActive(false);
    }
    if (adsManager* ads = adsManager::instance.get()) ads->logLevelFailed("", engine().prefs().getString("selected_env"), "");
    Tyre3* t = tyre.get();
    if (!t || !t->canMove) return;
    t->reactOnCollision();
    t->unfreezeRotation();
    if (crashMoment* moment = crashMoment::instance.get())
        if (RigidBody* body = t->rb.get()) moment->crashed(*body);
    if (gameManager* game = gameManager::Instance.get()) {
        game->gameOver_reasonCollision = true;
        game->setPrefs_HighScore(game->score);
    }
    vibrate();
    if (AudioSource* music = musicSource()) music->stop();
    invoke("openRevivePanel", revivePanelDelay);
    playSound("impact");
    playSound("LevelLost");
    if (ui) {
        ui->instantiatePositionZ = self->position().z;
        ui->instantiatePositionY = self->position().y;
    }
    t->canMove = false;
}

void collisionsManager::openRevivePanel() {
    if (uiManager* ui = uiManager::Instance.get()) ui->active_revivePanel();
}

void collisionsManager::describe(Describe<collisionsManager>& d) {
    d.field("tyre", &collisionsManager::tyre)
        .field("anim_coinCanvas", &collisionsManager::anim_coinCanvas)
        .method("openRevivePanel", &collisionsManager::openRevivePanel);
}

void triggerAnimation::triggerBegin(const Collision& c) {
    if (c.other.tag() != "Tyre") return;
    if (UiAnimator* a = anim.get()) a->setTrigger("MoveCar");
    destroy();
}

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
