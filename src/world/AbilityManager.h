#pragma once
// Everything that runs on a timer during a run: the magnet and double coins, the tyre's
// battery, and the revive that replaces a crashed or stranded tyre by a fresh one where
// the run stopped. One per load of the game scene.

#include "platform/scene/ClassInfo.h"

namespace rollway {

class Tyre3;
class Image;
class uiManager;

class AbilityManager : public Behaviour {
    ROLLWAY_BEHAVIOUR(AbilityManager)
public:
    static StaticInstance<AbilityManager> instance;

    Ref<Tyre3> tyre;
    float magnetTime = 10;
    bool magnetRunAbility = false;
    ObjectRef magnetUI_Object;
    Ref<Image> magnet_fillImage;
    float coin2xTime = 10;
    bool coin2xRunAbility = false;
    ObjectRef coin2xUI_Object;
    Ref<Image> coin2x_fillImage;
    // How long the magnet and double coins last: the garage's upgrades, read as the run starts.
    float magnetSeconds = powerUpSeconds;
    float coin2xSeconds = powerUpSeconds;
    float FuelAmount = 20;          // seconds of rolling left
    float fuel_initialAmount = 0;
    bool FuelRunning = true;
    Ref<Image> fuel_fillImage;
    ObjectRef lowFuelAlert_Object;

    static constexpr float powerUpSeconds = 10;
    static constexpr float lowFuelShare = 0.25f;
    static constexpr float refillShare = 0.5f;
    static constexpr std::int32_t revivePrice = 1000;

    void created() override;
    void started() override;
    void frame() override;

    void resetMagnetTimer();
    void resetCoin2xTimer();
    void addMoreFuel();
    void reviveTyre(bool revive_usingAd);

    static void describe(Describe<AbilityManager>& d);

private:
    void runPowerUp(bool& running, float& time, float full, ObjectRef indicator, Ref<Image>& gauge);
    void resetPowerUp(bool& running, float& time, float full, ObjectRef indicator, Ref<Image>& gauge);
    void showFuel();
    void offerRevive();   // after a flat battery: the revive panel, once the picture has dimmed

    // The revive's steps, in order.
    bool payForRevive(uiManager& ui, bool byVideo);   // false: not enough coins, the warning shows
    void carryOnTheRun();                             // the cause forgotten; a flat battery half refilled
    Tyre3* placeFreshTyre(uiManager& ui, Vec3 stoppedAt);
    void followFreshTyre(Tyre3& fresh);               // the ground probe and the camera
    void startFreshTyre(Tyre3& fresh);                // rolling again, through the barrier, with music
};

// On every coin: while the magnet runs, widens the coin's trigger to 15 x 15 x 15 and
// pulls the coin toward a tyre inside it.
class attractCoinTowardsTyre : public Behaviour {
    ROLLWAY_BEHAVIOUR(attractCoinTowardsTyre)
public:
    float attractSpeed = 10;
    Ref<class BoxCollider> _collider;
    Vec3 originalSize_collider;
    bool isStarted = false;

    void started() override;
    void frame() override;
    void triggerStay(const Collision& c) override;
    static void describe(Describe<attractCoinTowardsTyre>& d);

private:
    Routine resetCollider();
};

// On power-ups: pulls the power-up toward a tyre inside its trigger, magnet or not.
class attractPowersTowardsTyre : public Behaviour {
    ROLLWAY_BEHAVIOUR(attractPowersTowardsTyre)
public:
    float attractSpeed = 10;
    void triggerStay(const Collision& c) override;
    static void describe(Describe<attractPowersTowardsTyre>& d);
};

}  // namespace rollway
