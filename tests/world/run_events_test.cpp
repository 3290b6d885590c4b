// What the tyre meets and what the run's timers do: pick-ups, crashes, the battery and the
// revive, on the real tyre template.

#include "tyre/TyreFixture.h"

#include "audio/AudioManager.h"
#include "audio/bgMusicManager.h"
#include "economy/coinsManager.h"
#include "economy/prefsManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/store/PrefsStore.h"
#include "world/AbilityManager.h"
#include "world/collisionsManager.h"
#include "world/reviveGrace.h"

namespace rollway::test {
namespace {

// Hands tagged objects to the tyre's collision handler, steps frames, and checks what follows in
// the wallet, the panels, the sounds and the preferences. SetUp puts a HUD, camera, music and
// abilities around the tyre that TyreFixture provides, then starts the run. Pick-ups and crashes
// act within the call, while fuel, panel delays, effects and the grace after a revive need frames
// to pass. A revive replaces the tyre, so pointers to the old one, its handler included, must be
// fetched again before further use. The barrier and magnet tests also let the moving tyre meet
// real objects.
class RunEvents : public TyreFixture {
protected:
    void SetUp() override {
        // These are static and keep their values from one test to the next, so they are reset
        // before the scene is built.
        prefsManager::coins = 0;
        prefsManager::level = 1;
        TyreFixture::SetUp();
        Engine& e = world.engine();
        e.createObject("prefs")->add<prefsManager>();
        e.instantiate(e.loadTemplate("AudioManager"), {});
        e.instantiate(e.loadTemplate("bgMusicManager"), {});
        wallet = &e.createObject("wallet")->add<coinsManager>();
        ObjectRef hud = ui->gameObject();
        for (ObjectRef* panel : {&ui->revivePanel_Object, &ui->inGamePanel, &ui->warningPanel_OBject, &ui->gameOverPanel}) {
            ObjectRef p = e.createObject("panel", hud);
            // Only the in-game panel starts open, so a panel found open later was opened by the
            // run.
            p->setActive(panel == &ui->inGamePanel);
            *panel = p->ref();
        }
        ui->tyre_template = e.loadTemplate("tyre");
        ui->blastFx_template = e.loadTemplate("fx_blast");
        ui->hitFx_template = e.loadTemplate("fx_hit");
        ui->pickupFx_template = e.loadTemplate("fx_pickup");
        ObjectRef fxAnchor = e.createObject("Effects", probe->gameObject());
        (void)fxAnchor;
        ObjectRef cam = e.createObject("MainCamera");
        // The revive test finds the camera by this tag and checks where it stands behind the new
        // tyre.
        cam->setTag("MainCamera");
        auto& follow = cam->add<followTyre>();
        follow.tyre = Ref<Tyre3>(tyre);
        follow.tyrePosition = body->ref();
        ObjectRef abilityObject = e.createObject("abilities");
        // Kept inactive until the tyre and the alert are filled in, so the component does not
        // start up with empty references.
        abilityObject->setActive(false);
        abilities = &abilityObject->add<AbilityManager>();
        abilities->tyre = Ref<Tyre3>(tyre);
        ObjectRef alert = e.createObject("alert", hud);
        alert->setActive(false);
        abilities->lowFuelAlert_Object = alert->ref();
        abilityObject->setActive(true);
        handler = body->find<collisionsManager>();
        frames(1);
        startRun();
    }

    // A pick-up as the track has it: a root with the tagged trigger as its child.
    ObjectRef pickup(const std::string& tag) {
        // The two levels matter: a coin takes this root away with it, while a jumper removes only
        // its trigger. The trigger is returned because that is what the handler meets; the root is
        // reached through parent().
        ObjectRef root = world.engine().createObject("pickup");
        ObjectRef trigger = world.engine().createObject("trigger", root);
        trigger->setTag(tag);
        return trigger;
    }
    // A bare object with no parent or collider, enough for walls, kill zones and the finish, which
    // the handler tells apart by tag.
    ObjectRef tagged(const std::string& tag) {
        ObjectRef o = world.engine().createObject(tag);
        o->setTag(tag);
        return o;
    }
    // Calls the handler without any physics step, so its effects can be checked at once; only
    // removals and timers need a frame.
    void touch(ObjectRef other) { handler->triggerBegin(Collision{other, {}, {}}); }
    void hit(ObjectRef other) { handler->contactBegin(Collision{other, {}, {}}); }
    int count(const char* name) {
        int n = 0;
        // Looks at root objects only; one of that name further down the tree is not counted.
        for (Object* r : world.engine().roots()) n += r->name() == name;
        return n;
    }

    bool playing(const char* name) {
        Sounds* s = AudioManager::Instance->entry(name);
        // A name without an entry also reads as not playing, so a false result alone does not
        // prove that the sound exists.
        return s && s->audioSource.get()->isPlaying();
    }
    // Counts starts, which shows a sound played twice where playing() would look the same.
    int played(const char* name) { return AudioSystem::of(world.engine()).timesPlayed(name); }
    AudioSource& music() { return *bgMusicManager::Instance->Audio.get(); }

    coinsManager* wallet = nullptr;
    AbilityManager* abilities = nullptr;
    // Sits on the first tyre's body, so it has to be found again after a revive.
    collisionsManager* handler = nullptr;
};

TEST_F(RunEvents, CoinsCountTwiceUnderDoubleCoinsAndGoWithTheirParent) {
    ObjectRef coin = pickup("coin");
    // A ref turns false once its object is gone. The removal shows after a frame, hence the step
    // before the check.
    ObjectRef whole = coin->parent()->ref();
    touch(coin);
    EXPECT_EQ(wallet->levelCoins, 1);
    frames(1);
    EXPECT_FALSE(whole);
    // One coin before and two for the next make the 3 below.
    abilities->coin2xRunAbility = true;
    touch(pickup("coin"));
    EXPECT_EQ(wallet->levelCoins, 3);
}

TEST_F(RunEvents, PickUpsTouchedWhileHeldStayAndGiveNothing) {
    tyre->canMove = false;
    for (const char* tag : {"coin", "magnet", "coin2x", "jumper", "battery"}) {
        ObjectRef p = pickup(tag);
        touch(p);
        // A taken pick-up would be gone after this frame, so one still there was left alone.
        frames(1);
        EXPECT_TRUE(p) << tag;
    }
    EXPECT_EQ(wallet->levelCoins, 0);
    EXPECT_FALSE(abilities->magnetRunAbility || abilities->coin2xRunAbility);
}

TEST_F(RunEvents, AJumperGoesItselfAndLaunchesTheTyre) {
    ObjectRef jumper = pickup("jumper");
    ObjectRef parent = jumper->parent()->ref();
    touch(jumper);
    // Read before the next frame, while the force is still pending on the body.
    EXPECT_FLOAT_EQ(rb().pendingForce().y, 250);
    frames(1);
    EXPECT_FALSE(jumper);
    EXPECT_TRUE(parent);
}

TEST_F(RunEvents, ASecondMagnetRestartsTheTime) {
    touch(pickup("magnet"));
    EXPECT_TRUE(abilities->magnetRunAbility);
    // Seven seconds at 60 frames a second, which leaves 3 of the magnet's 10. The second magnet
    // sets the time back to 10 and does not add to make 13.
    frames(7 * 60);
    EXPECT_NEAR(abilities->magnetTime, 3, 0.05);
    touch(pickup("magnet"));
    EXPECT_TRUE(abilities->magnetRunAbility);
    EXPECT_FLOAT_EQ(abilities->magnetTime, 10);
}

TEST_F(RunEvents, CrashOpensTheRevivePanelOnePointTwoSecondsLaterAndOnlyOnce) {
    game->score = 77;
    ObjectRef wall = tagged("gameOver");
    hit(wall);
    EXPECT_FALSE(tyre->canMove);
    EXPECT_TRUE(game->gameOver_reasonCollision);
    EXPECT_EQ(world.engine().prefs().getInt("Score"), 77);
    EXPECT_EQ(count("fx_hit"), 1);
    // Cleared so that a second save by the next hit would show up as 77 again.
    world.engine().prefs().setInt("Score", 0);
    hit(wall);  // a second contact after the crash: effect again, nothing else
    EXPECT_EQ(count("fx_hit"), 2);
    EXPECT_EQ(world.engine().prefs().getInt("Score"), 0);
    // The 1.2 seconds are 72 frames: after 71 the panel is still closed, after 73 it is open.
    frames(71);
    EXPECT_FALSE(ui->revivePanel_Object.activeSelf());
    frames(2);
    EXPECT_TRUE(ui->revivePanel_Object.activeSelf());
    // Closed by hand, so that a second timer started by the second contact would open it again
    // within the next 200 frames.
    ui->revivePanel_Object.setActive(false);
    frames(200);
    EXPECT_FALSE(ui->revivePanel_Object.activeSelf());
}

// A kill zone and the finish end the run at once, and both bank the run's coins, as the
// revive panel does after a crash: only leaving from the pause panel loses them. Once the
// tyre is held, a second end or a coin changes nothing.
TEST_F(RunEvents, AKillZoneAndTheFinishEndTheRunAndBankItsCoins) {
    struct Case {
        const char* tag;
        bool gameOver;   // the game-over panel 0.3 s later (the finish shows none)
    };
    for (Case c : {Case{"respawner", true}, Case{"levelComplete", false}}) {
        SCOPED_TRACE(c.tag);
        // Both ends run in the same world, so everything the first one changed is put back here.
        // The coins start at 10 to show that the run's 3 are added to them, not stored over them.
        prefsManager::coins = 10;
        wallet->levelCoins = 0;
        tyre->canMove = true;
        game->isLevelCompleted = false;
        ui->gameOverPanel.setActive(false);
        ui->inGamePanel.setActive(true);
        for (int i = 0; i < 3; ++i) touch(pickup("coin"));
        ASSERT_EQ(wallet->levelCoins, 3);
        touch(tagged(c.tag));
        EXPECT_FALSE(tyre->canMove);
        EXPECT_EQ(wallet->levelCoins, 0);
        EXPECT_EQ(prefsManager::coins, 13);
        EXPECT_EQ(world.engine().prefs().getInt("Coins"), 13);
        // The tyre is held by now: this coin must not count and the second end must not bank
        // again, so the total stays 13.
        touch(pickup("coin"));
        touch(tagged(c.tag));
        EXPECT_EQ(prefsManager::coins, 13);
        // 0.3 seconds are 18 frames, so the panel is still closed after 17 and due by 20. After
        // the finish it stays closed at both checks.
        frames(17);
        EXPECT_FALSE(ui->gameOverPanel.activeSelf());
        frames(3);
        EXPECT_EQ(ui->gameOverPanel.activeSelf(), c.gameOver);
        EXPECT_FALSE(ui->inGamePanel.activeSelf());
        EXPECT_FALSE(ui->revivePanel_Object.activeSelf());
    }
}

TEST_F(RunEvents, RecyclingStillWorksAfterACrashAndQuietTagsDoNothing) {
    tyre->canMove = false;
    // Marks the end of the log so far, so that an earlier message cannot satisfy the check.
    std::size_t from = Log::history().size();
    touch(pickup("recyclePlatform_Collider"));
    EXPECT_TRUE(Log::containsSince("platform destroyer triggered", from));
    // Released first, or the tags below might do nothing merely because the tyre is held.
    tyre->canMove = true;
    for (const char* tag : {"triggerJump", "checkGround", "Ground"}) touch(tagged(tag));
    EXPECT_TRUE(tyre->canMove);
    EXPECT_EQ(wallet->levelCoins, 0);
}

TEST_F(RunEvents, BatteryLastsTwentySecondsOfRollingAndWarnsAtFive) {
    // Keeps the tyre from falling during the twenty seconds, as no track is laid under it here.
    rb().setUseGravity(false);
    auto roll = [&](int n) {
        for (int i = 0; i < n; ++i) {
            // Set again before each frame, so that the speed does not fade and the battery drains
            // all the time.
            rb().setVelocity({0, 0, 5});
            frames(1);
        }
    };
    // One unit a second: 840 frames take 20 down to 6, and 61 more bring it just under 5, where
    // the alert comes on.
    roll(14 * 60);
    EXPECT_NEAR(abilities->FuelAmount, 6, 0.05);
    EXPECT_FALSE(abilities->lowFuelAlert_Object.activeSelf());
    roll(61);
    EXPECT_TRUE(abilities->lowFuelAlert_Object.activeSelf());
    // Frame 1203 in all, a little past the 1200 that empty the battery. The revive panel is
    // already open, so it does not wait 1.2 seconds as after a crash.
    roll(5 * 60 + 2);
    EXPECT_FALSE(tyre->canMove);
    EXPECT_TRUE(game->gameOver_reasonBattery);
    EXPECT_TRUE(ui->revivePanel_Object.activeSelf());
    EXPECT_FALSE(abilities->FuelRunning);
}

// A crash and a flat battery end the run the same way: where the tyre stopped is kept for
// the revive, the tyre is held, the speed streaks go, and only the stop's own cause is set.
// A revive forgets the cause.
class RunStops : public RunEvents, public ::testing::WithParamInterface<bool> {};

TEST_P(RunStops, KeepWhereTheTyreStoppedAndNameOnlyTheirCause) {
    const bool crash = GetParam();
    // Exactly the price, so that the paid revive at the end goes through.
    prefsManager::coins = AbilityManager::revivePrice;
    rb().setUseGravity(false);
    // Far from the start, so that a kept position cannot match by being left at its first value.
    body->setPosition({0, 0.5f, 88});
    ui->speedFx_template.setActive(true);
    if (crash) {
        hit(tagged("gameOver"));
    } else {
        // The fuel is looked at as frames pass, so this stop needs one, while the crash above acts
        // within the call.
        abilities->FuelAmount = 0;
        frames(1);
    }
    // Read after the stop, since the frame in the battery case may have moved the body.
    const Vec3 at = body->position();
    EXPECT_FALSE(tyre->canMove);
    EXPECT_FALSE(ui->speedFx_template.activeSelf());
    EXPECT_FLOAT_EQ(ui->instantiatePositionZ, at.z);
    EXPECT_FLOAT_EQ(ui->instantiatePositionY, at.y);
    EXPECT_EQ(game->gameOver_reasonCollision, crash);
    EXPECT_EQ(game->gameOver_reasonBattery, !crash);
    abilities->reviveTyre(false);
    EXPECT_FALSE(game->gameOver_reasonCollision);
    EXPECT_FALSE(game->gameOver_reasonBattery);
}

INSTANTIATE_TEST_SUITE_P(RunEvents, RunStops, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Crash" : "FlatBattery"); });

TEST_F(RunEvents, StandingStillDoesNotDrain) {
    rb().setUseGravity(false);
    rb().setMass(1000);  // the drive cannot lift it past a rounded 0
    // Two seconds, which would cost about 2 units if the tyre counted as rolling.
    for (int i = 0; i < 120; ++i) {
        rb().setVelocity({0, 0, 0.4f});  // rounds to 0
        frames(1);
    }
    EXPECT_FLOAT_EQ(abilities->FuelAmount, 20);
}

TEST_F(RunEvents, BatteryRefillsHalfCappedAtFull) {
    struct Case { float before, after; };
    // A battery adds 10, half of the full 20: 4 becomes 14, 15 would be 25 and is held at 20, and
    // 0 becomes 10.
    for (Case c : {Case{4, 14}, Case{15, 20}, Case{0, 10}}) {
        abilities->FuelAmount = c.before;
        abilities->addMoreFuel();
        EXPECT_FLOAT_EQ(abilities->FuelAmount, c.after);
    }
}

TEST_F(RunEvents, RevivingWithCoinsNeedsAThousand) {
    hit(tagged("gameOver"));
    frames(130);
    // One coin short: the warning opens, nothing is spent and the old tyre stays. Exactly 1000 is
    // enough and leaves 0.
    prefsManager::coins = 999;
    ObjectRef old = tyreRoot->ref();
    abilities->reviveTyre(false);
    EXPECT_TRUE(ui->warningPanel_OBject.activeSelf());
    EXPECT_EQ(prefsManager::coins, 999);
    EXPECT_TRUE(old);
    prefsManager::coins = 1000;
    abilities->reviveTyre(false);
    EXPECT_EQ(prefsManager::coins, 0);
    EXPECT_FALSE(game->gameOver_reasonCollision);
    frames(1);
    EXPECT_FALSE(old);
}

TEST_F(RunEvents, TheRevivedTyreStandsTwoBehindInTheMiddleAndTheBlastGoes) {
    ui->instantiatePositionY = 0.5f;
    // The new body stands two behind this, at 118, and keeps the stored height of 0.5.
    ui->instantiatePositionZ = 120;
    prefsManager::coins = 0;
    game->gameOver_reasonBattery = true;
    abilities->FuelAmount = 0;
    abilities->FuelRunning = false;
    abilities->reviveTyre(true);  // a video revive is free
    // The fixture's tyre still points at the old one, so the new one is taken from the instance.
    Tyre3* fresh = Tyre3::instance.get();
    ASSERT_NE(fresh, tyre);
    // The second child of the tyre's root is the rolling body, whose position counts as the
    // tyre's.
    Object* newBody = fresh->object()->child(1);
    EXPECT_EQ(newBody->position(), (Vec3{0, 0.5f, 118}));
    EXPECT_FLOAT_EQ(abilities->FuelAmount, 10);
    EXPECT_TRUE(abilities->FuelRunning);
    EXPECT_FALSE(game->gameOver_reasonBattery);
    // The scene's one probe is handed on to the new tyre.
    EXPECT_EQ(fresh->rayCast.get(), probe);
    Object* camera = world.engine().findWithTag("MainCamera").get();
    // Checked before any frame has run, so the camera must be placed by the revive and not arrive
    // by following: (0, 3.5, 113) here.
    Vec3 expected = newBody->position() + Vec3{0, 3, -5};
    EXPECT_EQ(camera->position(), expected);
    ASSERT_EQ(count("fx_blast"), 1);
    for (Object* r : world.engine().roots()) {
        if (r->name() == "fx_blast") {
            EXPECT_FLOAT_EQ(r->position().x, 0.3f);
        }
    }
    // A little over two seconds, by which time the blast has removed itself.
    frames(125);
    EXPECT_EQ(count("fx_blast"), 0);
    EXPECT_TRUE(fresh->canMove);
}

// An obstacle as the level builder makes one: a crash box tagged "gameOver" with its two
// side walls, in the middle lane with its front face at `front`.
ObjectRef barrier(Engine& e, float front) {
    ObjectRef root = e.createObject("Barrier");
    root->setTag("gameOver");
    // The box is 1.2 deep, so its centre lies 0.6 behind the front face: a front of 122 makes it
    // span 122 to 123.2. Half its height of 1.4 puts it on the ground.
    root->setPosition({0, 0.7f, front + 0.6f});
    root->add<BoxCollider>().setSize({1.7f, 1.4f, 1.2f});
    for (float side : {-1.0f, 1.0f}) {
        ObjectRef wall = e.createObject("Side", root);
        // The wall at negative x is the one a tyre moving right runs into, hence the tag that
        // seems to name the other side.
        wall->setTag(side < 0 ? "onMovingRight_sideCollision" : "onMovingLeft_sideCollision");
        // The box reaches 0.85 to each side and the wall is 0.12 thick, so 0.91 sets it flush
        // against the box. It begins 0.5 behind the front face, so a tyre coming head-on meets the
        // crash box first.
        wall->setLocalPosition({side * 0.91f, 0, 0.25f});
        wall->add<BoxCollider>().setSize({0.12f, 1.26f, 0.7f});
    }
    return root;
}

TEST_F(RunEvents, ARevivedTyreRollsThroughTheBarrierAheadBlinkingThenObstaclesCountAgain) {
    Engine& e = world.engine();
    ObjectRef first = barrier(e, 122);
    hit(first);
    frames(130);
    ui->instantiatePositionY = 0.5f;
    // The new tyre starts two behind this, at 119.5, with the barrier still ahead at 122.
    ui->instantiatePositionZ = 121.5f;   // where the crash stopped the run
    abilities->reviveTyre(true);
    Tyre3* fresh = Tyre3::instance.get();
    auto* grace = fresh->object()->find<reviveGrace>();
    ASSERT_NE(grace, nullptr);
    EXPECT_TRUE(grace->active());
    Object* newBody = fresh->object()->child(1);
    int hidden = 0;
    for (int f = 0; f < 150; ++f) {   // 2.5 s
        frames(1);
        // Counts the frames in which the tyre's looks are switched off, the dark half of the
        // blinking.
        hidden += !grace->looks.activeSelf();
    }
    // The barrier ends at 123.2, so a body beyond 126 has left it behind.
    EXPECT_GT(newBody->position().z, 126) << "the new tyre got past the barrier";
    EXPECT_TRUE(fresh->canMove);
    EXPECT_FALSE(game->gameOver_reasonCollision);
    EXPECT_GT(hidden, 40) << "it blinked";
    EXPECT_TRUE(grace->looks.activeSelf());
    EXPECT_FALSE(grace->active());
    auto* box = first->find<BoxCollider>();
    EXPECT_TRUE(box->enabled && box->inWorld()) << "the barrier is solid again once the tyre is clear of it";
    // The grace is over: the next barrier in its way stops it as any would.
    barrier(e, newBody->position().z + 8);
    // No hit() here: the crash has to come from the tyre rolling into the box. The loop ends as
    // soon as it does, or after two seconds.
    for (int f = 0; f < 120 && !game->gameOver_reasonCollision; ++f) frames(1);
    EXPECT_TRUE(game->gameOver_reasonCollision);
    EXPECT_FALSE(fresh->canMove);
}

// --- what the run sounds like --------------------------------------------------------------------

struct PickUpSound { const char* tag; const char* sound; bool cutsTheCoin; };
// GoogleTest finds this by its name and prints the tag for a failing case, where it would
// otherwise show the struct's raw bytes.
void PrintTo(const PickUpSound& c, std::ostream* os) { *os << c.tag; }

class PickUpSounds : public RunEvents, public ::testing::WithParamInterface<PickUpSound> {};

TEST_P(PickUpSounds, EachPickUpPlaysItsSoundAndPowerUpsCutARingingCoin) {
    const PickUpSound& c = GetParam();
    touch(pickup("coin"));
    ASSERT_TRUE(playing("coinPickUp"));
    // No frame passes between the two touches, so the coin would still be ringing unless the
    // second pick-up cut it. The coin's own case needs no second touch.
    if (std::string(c.tag) != "coin") touch(pickup(c.tag));
    EXPECT_TRUE(playing(c.sound));
    // For the magnet this expects silence from the coin; for the coin itself it expects the
    // ringing to go on.
    EXPECT_EQ(playing("coinPickUp"), !c.cutsTheCoin || std::string(c.tag) == "coin");
}

INSTANTIATE_TEST_SUITE_P(
    Tags, PickUpSounds,
    ::testing::Values(PickUpSound{"coin", "coinPickUp", false}, PickUpSound{"magnet", "magnetPickUp", true},
                      PickUpSound{"coin2x", "coin2xPickUp", true}, PickUpSound{"jumper", "jumperPickUp", true},
                      PickUpSound{"battery", "batteryPickUp", true}),
    [](const auto& info) { return std::string(info.param.tag); });

TEST_F(RunEvents, ACrashVibratesStopsTheMusicAndPlaysLevelLostOnce) {
    ASSERT_TRUE(music().isPlaying());
    ObjectRef wall = tagged("gameOver");
    hit(wall);
    EXPECT_EQ(Device::of(world.engine()).vibration().count(), 1);
    EXPECT_FALSE(music().isPlaying());
    // Tells a stop from a pause, which would also read as not playing.
    EXPECT_FALSE(music().isPaused());
    EXPECT_TRUE(playing("LevelLost"));
    hit(wall);   // a second contact after the crash
    // The sound may still be ringing from the first hit, so only the number of starts shows that
    // it was not begun again.
    EXPECT_EQ(played("LevelLost"), 1);
    EXPECT_EQ(Device::of(world.engine()).vibration().count(), 1);
}

TEST_F(RunEvents, AFlatBatteryPlaysLevelLostAndLeavesTheMusicAlone) {
    abilities->FuelAmount = 0;
    // The empty battery takes effect in a frame, and the calls below show that it neither vibrates
    // nor touches the music, unlike a crash.
    frames(1);
    ASSERT_TRUE(game->gameOver_reasonBattery);
    EXPECT_TRUE(playing("LevelLost"));
    EXPECT_TRUE(music().isPlaying());
    EXPECT_EQ(Device::of(world.engine()).vibration().count(), 0);
}

TEST_F(RunEvents, KillZonesAndTheFinishPlayTheirSounds) {
    touch(tagged("respawner"));
    EXPECT_TRUE(playing("respawner"));
    // The kill zone holds the tyre, and a held tyre ignores the finish.
    tyre->canMove = true;
    touch(tagged("levelComplete"));
    EXPECT_TRUE(playing("LevelClear"));
}

TEST_F(RunEvents, AReviveBringsTheMusicBackOnlyWithMusicOn) {
    // Off comes first, so the second round begins in silence and music heard after it was started
    // by that revive.
    for (bool on : {false, true}) {
        hit(tagged("gameOver"));
        ASSERT_FALSE(music().isPlaying());
        bgMusicManager::Instance->isbgMusicOn = on;
        abilities->reviveTyre(true);
        EXPECT_EQ(music().isPlaying(), on) << (on ? "music on" : "music off");
        frames(1);
        // The revive made a new tyre, so the next round's hit must go to that one's handler, and
        // the tyre must be free to move for the crash to count.
        tyre = Tyre3::instance.get();
        handler = tyre->object()->child(1)->find<collisionsManager>();
        tyre->canMove = true;
    }
}

}  // namespace
}  // namespace rollway::test

namespace rollway::test {
namespace {

// While the magnet runs, coins in the other lanes are drawn in and collected as the tyre
// passes them, at a crawl and at full speed; without it they stay where they lie.
TEST_F(RunEvents, AnAttractedCoinReachesTheTyreAndIsCollectedAtAnySpeed) {
    Engine& e = world.engine();
    frames(30);
    struct Case { float speed; bool magnet; int collected; };
    // The case without the magnet comes first and shows that coins two units to the side are out
    // of the tyre's own reach.
    for (Case c : {Case{45, false, 0}, Case{5, true, 6}, Case{45, true, 6}, Case{58, true, 6}}) {
        abilities->magnetRunAbility = c.magnet;
        rb().setVelocity({0, 0, c.speed});
        frames(2);
        // The wallet keeps its count from case to case, so each one measures its own gain.
        const int before = wallet->levelCoins;
        std::vector<ObjectRef> coins;
        // The distance grows with the speed to leave the magnet time to act: at 45 the coins lie
        // 27 to 33 ahead, and 1.2 seconds cover about 54.
        const float ahead = c.speed * 0.6f;
        // Two sides with three coins each make the 6 that must all be collected.
        for (float side : {-2.0f, 2.0f})
            for (float along : {0.0f, 3.0f, 6.0f})
                coins.push_back(e.instantiate(e.loadTemplate("coin"), body->position() + Vec3{side, 0.4f, ahead + along},
                                              Quat::identity())->ref());
        for (int f = 0; f < 72; ++f) {   // 1.2 s: the tyre passes them all
            // Pushes only while the tyre is below the case's speed, so that it does not slow down
            // before the coins.
            if (rb().speed() < c.speed) rb().addForce({0, 0, 40});
            frames(1);
        }
        EXPECT_EQ(wallet->levelCoins - before, c.collected)
            << "at speed " << c.speed << (c.magnet ? " with" : " without") << " the magnet";
        // Coins left lying, as in the case without the magnet, would otherwise be picked up in the
        // next one.
        for (ObjectRef& coin : coins) world.engine().destroy(coin);
        frames(1);
    }
}

}  // namespace
}  // namespace rollway::test
