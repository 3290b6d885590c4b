/*
 * Builds a small running game for each test. SetUp fills the world with managers, HUD, menu and
 * catalogue, wires the panel and label references by hand, then runs one frame so that components
 * start with those references in place. Tests call the managers through the raw pointers and read
 * the outcome from panels, labels or the store. The store lies in a temporary directory, so a
 * second PrefsStore on the same path shows what was flushed. The static counters outlive a world,
 * which is why SetUp sets them first.
 */
#pragma once
// A game scene in miniature, built in code: the surviving managers, a HUD with its panels,
// a menu controller and a five-entry catalogue, over a store on disk.

#include <gtest/gtest.h>

#include "economy/EnviornmentSelection.h"
#include "economy/coinsManager.h"
#include "economy/prefsManager.h"
#include "flow/gameManager.h"
#include "flow/uiManager.h"
#include "menu/mainMenuManager.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace rollway::test {

class FlowFixture : public ::testing::Test {
protected:
    FlowFixture() : world(data.path()) {}

    void SetUp() override {
        Engine& e = world.engine();
        prefsManager::coins = 0;  // as at program start
        prefsManager::level = 1;
        prefs = &e.createObject("prefs")->add<prefsManager>();
        game = &e.createObject("game")->add<gameManager>();
        wallet = &e.createObject("wallet")->add<coinsManager>();

        ObjectRef hud = e.createObject("HUD");
        ui = &hud->add<uiManager>();
        auto panel = [&](const char* name, bool active = false) {
            ObjectRef o = e.createObject(name, hud);
            o->setActive(active);
            return o->ref();
        };
        ui->inGamePanel = panel("inGame", true);
        ui->pauseGamePanel = panel("pause");
        ui->gameOverPanel = panel("gameOver");
        ui->BatteryOverGameOverPanel = panel("batteryOver");
        ui->revivePanel_Object = panel("revive");
        ui->Congratulations_Panel = panel("congrats");
        ui->newRecordImage_Object = panel("newRecord");
        ui->quitPanel_inGame = panel("quit");
        ui->loadinPanel_inGame = panel("loading");
        ui->tutorialPanel_Object = panel("tutorial");
        ui->taptostartText = panel("tapToStart");
        ObjectRef label = e.createObject("envName", hud);
        ui->congratulationsPanel_EnvName_text = Ref<Text>(&label->add<Text>());
        ObjectRef coinsLabel = e.createObject("coins", hud);
        ui->inGameCoins_Text = Ref<Text>(&coinsLabel->add<Text>());

        ObjectRef menuObject = e.createObject("menu");
        menu = &menuObject->add<mainMenuManager>();
        ObjectRef hs = e.createObject("highScore", menuObject);
        // The dash is a marker: as long as it is there, nothing has written a score to the label.
        hs->add<Text>().text = "HighScore: -";
        menu->HighScore_text = Ref<Text>(hs->find<Text>());

        catalogue = &e.createObject("catalogue")->add<EnviornmentSelection>();
        const char* names[] = {"city", "desert", "snow", "jungle", "train"};
        // Entries 3 and 4 are the ones tests unlock by score, jungle at 500 and train at 1000.
        const int prices[] = {0, 0, 0, 500, 1000};
        for (int i = 0; i < 5; ++i) catalogue->env.push_back({names[i], "", prices[i], false});
        world.frames(1);  // everyone starts
    }

    PrefsStore& store() { return world.engine().prefs(); }
    // Converts seconds to frames at 60 a second. Adding a half rounds to the nearest frame, so
    // 0.35 s gives 21 frames even if the product falls just under 21.
    void seconds(float s) { world.frames(int(s * 60.0f + 0.5f)); }

    // Must stay above world: members are initialised in this order and world takes data.path().
    // Destruction runs in reverse, so the directory outlasts the world using it.
    TempDir data;
    TestWorld world;
    prefsManager* prefs = nullptr;
    gameManager* game = nullptr;
    coinsManager* wallet = nullptr;
    uiManager* ui = nullptr;
    mainMenuManager* menu = nullptr;
    EnviornmentSelection* catalogue = nullptr;
};

}  // namespace rollway::test
