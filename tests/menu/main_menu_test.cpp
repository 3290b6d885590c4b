// The main menu controller on the real menu scene: start-up, the panel toggles, name
// validation, the leaderboard's rows, the reachability watch and reload, quitting, the
// links, and what the scene owes a player (a way out of every panel, big touch targets,
// pictures that exist).

#include <gtest/gtest.h>

#include <functional>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>

#include "economy/prefsManager.h"
#include "flow/gameManager.h"
#include "menu/mainMenuManager.h"
#include "platform/backend/Backend.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/device/WebOpener.h"
#include "platform/input/Input.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

// The shipped menu scene over a store on disk.
class MainMenu : public ::testing::Test {
protected:
    MainMenu() : world(data.path(), ROLLWAY_ASSET_DIR) {}

    // A fatal failure inside SetUp makes the framework skip the test body, so no test runs with a
    // null menu. When a test calls launch() itself, a failed ASSERT only returns to that test.
    void SetUp() override { launch(); }

    void launch() {
        world.relaunch();
        world.engine().input().setScreenSize({720, 1280});
        ASSERT_TRUE(world.engine().loadSceneNow(1)) << world.engine().lastLoadError();
        world.frames(2);   // the login at menu start answered
        // Read again on every launch, since the menu object of the earlier scene is not the one
        // now on screen.
        menu = mainMenuManager::instance.get();
        ASSERT_NE(menu, nullptr);
    }
    Engine& engine() { return world.engine(); }
    PrefsStore& store() { return engine().prefs(); }
    // Turns seconds into frames at 60 a second. Adding 0.5 rounds to the nearest frame, so a
    // product such as 56.99 for 0.95 s gives 57 frames and not 56.
    void seconds(float s) { world.frames(int(s * 60.0f + 0.5f)); }
    // A press and release at the centre of the topmost clickable button bound to `hook`.
    bool press(const std::string& hook) {
        UiSystem* ui = engine().system<UiSystem>();
        // Laid out first, so that panels shown or hidden since the last frame count when the click
        // point is looked up.
        ui->layout();
        auto at = ui->clickPoint(hook);
        // No button with this hook can be clicked at the moment. Tests use the false result to
        // prove that a control is out of reach.
        if (!at) return false;
        // Down and up go into separate frames, as a real tap does, so the press is handled before
        // the release arrives. A press therefore costs two frames of any running animation.
        engine().input().push(InputEvent(InputEvent::Kind::PointerDown, *at));
        world.frames(1);
        engine().input().push(InputEvent(InputEvent::Kind::PointerUp, *at));
        world.frames(1);
        return true;
    }
    std::string noticePicture() {
        return menu->nameErrorPanel_Object.get()->child(0)->find<Image>()->sprite;
    }

    // Has to stand before world, which is constructed from its path and is destroyed before it.
    TempDir data;
    TestWorld world;
    mainMenuManager* menu = nullptr;
};

TEST_F(MainMenu, AFreshStartShowsDigitsTheTermsAndNothingElse) {
    EXPECT_EQ(store().printed("HighScore"), "0");
    EXPECT_EQ(menu->HighScore_text.get()->text, "0");
    EXPECT_EQ(menu->totalCoins_text.get()->text, "0");
    EXPECT_TRUE(menu->termsConditionPanel_Object.activeSelf());
    // The login of a new account, answered: the name entry waits under the terms.
    EXPECT_TRUE(menu->inputNamePanel_Object.activeSelf());
    for (const ObjectRef& panel : {menu->settingsPanel_Object, menu->dailyRewardsPanel_Object, menu->quitPanel_Object,
                                   menu->loadingpanel_Object, menu->Leaderboardpanel_Object,
                                   menu->loadingWebSearches_Object, menu->warningPanel_Object,
                                   menu->nameErrorPanel_Object, menu->AlertPanel_Object, menu->env_panel})
        EXPECT_FALSE(panel.activeSelf()) << panel.name();
    EXPECT_TRUE(menu->leaderBoard_Button.get()->interactable);
    // The reload button belongs to a lost network connection, so a normal start hides it.
    EXPECT_FALSE(menu->reload_Button.get()->gameObject().activeSelf());
}

TEST_F(MainMenu, TheBestScoreAndTheBankShowAsDigitsAndOnlyThePresenceOfTheTermsKeyCounts) {
    store().setInt("HighScore", 4321);
    store().setInt("Coins", 250);
    store().setInt("TOS_Agreed", 0);   // present: agreed, whatever the value
    // Written to disk, since launch() starts a new engine that reads the store from the folder
    // again.
    store().flush();
    launch();
    EXPECT_EQ(menu->HighScore_text.get()->text, "4321");
    EXPECT_EQ(gameManager::Instance->highScore(), 4321);
    EXPECT_EQ(menu->totalCoins_text.get()->text, "250");
    EXPECT_FALSE(menu->termsConditionPanel_Object.activeSelf());
    // Changes the total behind the label's back. No frame runs before the check, so the refresh
    // call alone has to bring the text from 250 to 300.
    prefsManager::coins = 300;   // a reward paid in
    menu->updateCurrent_CoinsLevel();
    EXPECT_EQ(menu->totalCoins_text.get()->text, "300");
}

TEST_F(MainMenu, AgreeingLeavesTheTermsForTheNameEntryAndStoresNothing) {
    ASSERT_TRUE(press("mainMenuManager.agreedTerms"));
    // Time for the leaving animation: the panel stays active while it fades and is switched off at
    // the end.
    seconds(0.3f);
    EXPECT_FALSE(menu->termsConditionPanel_Object.activeSelf());
    EXPECT_TRUE(menu->inputNamePanel_Object.activeSelf());
    // Agreeing alone leaves no trace in the store, so a player who stops at the name entry meets
    // the terms again at the next start.
    EXPECT_FALSE(store().hasKey("TOS_Agreed"));
}

struct ToggleCase {
    const char* name;
    // Member pointers let one test body drive each toggle together with the panel it controls.
    void (mainMenuManager::*toggle)();
    ObjectRef mainMenuManager::*panel;
};
void PrintTo(const ToggleCase& c, std::ostream* os) { *os << c.name; }

class Toggles : public MainMenu, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(Toggles, OnePressShowsTwoPressesHideAfterTheLeavingAnimation) {
    const ToggleCase& c = GetParam();
    ObjectRef panel = std::invoke(c.panel, *menu);
    std::invoke(c.toggle, *menu);
    seconds(0.3f);
    EXPECT_TRUE(panel.activeSelf());
    std::invoke(c.toggle, *menu);
    // No frame has run since the second press, so the panel must still be active; a toggle that
    // switched it off at once would cut the animation.
    EXPECT_TRUE(panel.activeSelf());   // fading out
    seconds(0.3f);
    EXPECT_FALSE(panel.activeSelf());
    // The third press shows that hiding also reset the toggle's flag. A stale flag would make this
    // press hide a panel that is already gone.
    std::invoke(c.toggle, *menu);   // and again: the flag and the panel still agree
    seconds(0.3f);
    EXPECT_TRUE(panel.activeSelf());
}

TEST_P(Toggles, TheToggleTrustsItsFlagNotThePanel) {
    const ToggleCase& c = GetParam();
    ObjectRef panel = std::invoke(c.panel, *menu);
    // Goes around the toggle, so its flag still says hidden. A toggle that asked the panel instead
    // would hide it on the next call, and the last check would fail.
    panel.setActive(true);   // shown by someone else
    std::invoke(c.toggle, *menu);     // the flag says hidden: show
    seconds(0.3f);
    EXPECT_TRUE(panel.activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    MainMenu, Toggles,
    ::testing::Values(ToggleCase{"Settings", &mainMenuManager::settingsPanel, &mainMenuManager::settingsPanel_Object},
                      ToggleCase{"DailyRewards", &mainMenuManager::dailyRewardsPanel,
                                 &mainMenuManager::dailyRewardsPanel_Object},
                      ToggleCase{"Quit", &mainMenuManager::quitPanel, &mainMenuManager::quitPanel_Object}),
    [](const auto& info) { return std::string(info.param.name); });

struct NameCase {
    const char* name;
    const char* typed;
    const char* picture;   // nullptr: sent to the name check
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class Names : public MainMenu, public ::testing::WithParamInterface<NameCase> {};

TEST_P(Names, TooShortShowsItsPictureForASecondLongerGoesToTheCheck) {
    const NameCase& c = GetParam();
    menu->name_inputField.get()->text = c.typed;
    std::size_t from = Log::history().size();
    // The number already waiting is taken as a base, so the checks below measure only what the
    // submission adds.
    int sent = Backend::of(engine()).pending();
    menu->submitNameButton();
    if (c.picture) {
        EXPECT_EQ(noticePicture(), c.picture);
        EXPECT_TRUE(menu->nameErrorPanel_Object.activeSelf());
        EXPECT_FALSE(menu->loadingWebSearches_Object.activeSelf());
        EXPECT_EQ(Backend::of(engine()).pending(), sent);   // nothing sent
        // 57 frames, or 0.95 s, and then 6 more, or 1.05 s: the two checks stand on either side of
        // the one second the notice lasts.
        seconds(0.95f);
        EXPECT_TRUE(menu->nameErrorPanel_Object.activeSelf());
        seconds(0.1f);
        EXPECT_FALSE(menu->nameErrorPanel_Object.activeSelf());
    } else {
        EXPECT_FALSE(menu->nameErrorPanel_Object.activeSelf());
        // Sent to the check: the indicator waits for its answer.
        EXPECT_TRUE(menu->loadingWebSearches_Object.activeSelf());
        // No frame runs between the submission and these checks, so they see the state while the
        // answer is still awaited.
        EXPECT_EQ(Backend::of(engine()).pending(), sent + 1);
        EXPECT_FALSE(Log::containsSince("backend: account lookup refused", from));
    }
}

// The limit is three UTF-16 units, not bytes or characters. Two letters of two bytes each are four
// bytes but two units, so too short; one character of two units is too short as well; two of them
// make four units and pass. Spaces count like letters, so three of them go to the check.
INSTANTIATE_TEST_SUITE_P(
    MainMenu, Names,
    ::testing::Values(NameCase{"Empty", "", "name_empty"}, NameCase{"OneLetter", "a", "name_short"},
                      NameCase{"TwoLetters", "ab", "name_short"},
                      NameCase{"TwoLettersOfTwoBytesEach", "\xc3\xa9\xc3\xa9", "name_short"},
                      NameCase{"OneCharacterOfTwoUnits", "\xf0\x9f\x98\x80", "name_short"},
                      NameCase{"ThreeLetters", "abc", nullptr}, NameCase{"ThreeSpaces", "   ", nullptr},
                      NameCase{"TwoCharactersOfFourUnits", "\xf0\x9f\x98\x80\xf0\x9f\x98\x80", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenu, ASecondSubmissionWithinTheSecondRestartsNothing) {
    // The field is still empty after a fresh start, so each submission here asks for the notice of
    // an empty name.
    menu->submitNameButton();
    seconds(0.5f);
    menu->submitNameButton();
    // 30 and 33 frames make 1.05 s since the first submission but only 0.55 s since the second. If
    // the second restarted the timer, the notice would stay until 1.5 s and still be up here.
    seconds(0.55f);   // one second after the first
    EXPECT_FALSE(menu->nameErrorPanel_Object.activeSelf());
}

TEST_F(MainMenu, ClosingTheLeaderboardRemovesEveryRowButTheFixedFirst) {
    Object* list = menu->contentHolder.get();
    ASSERT_EQ(list->children().size(), 1u);
    menu->Leaderboardpanel_Object.setActive(true);
    menu->closeLeaderboard();   // only the fixed row: nothing goes
    world.frames(1);
    ASSERT_EQ(list->children().size(), 1u);
    // Kept to prove at the end that the very same object survived, not just that one row is left.
    Object* fixed = list->child(0);
    // Twice three rows plus the fixed one give the seven children expected below.
    for (int read = 0; read < 2; ++read)   // two reads without a close: both sets of rows
        for (int i = 0; i < 3; ++i) engine().instantiate(menu->scoreboard_Template, list->ref());
    ASSERT_EQ(list->children().size(), 7u);
    // The earlier close put the panel away, so it is shown again to give the second close
    // something to hide.
    menu->Leaderboardpanel_Object.setActive(true);
    menu->closeLeaderboard();
    seconds(0.3f);
    // All six added rows have to go in one close, including those left by the earlier read.
    ASSERT_EQ(list->children().size(), 1u);
    EXPECT_EQ(list->child(0), fixed);
    EXPECT_FALSE(menu->Leaderboardpanel_Object.activeSelf());
}

TEST_F(MainMenu, TheRowTemplateCarriesThreeLabels) {
    ObjectRef row = engine().instantiate(menu->scoreboard_Template, menu->contentHolder);
    ASSERT_NE(row, nullptr);
    // Labels are found by their position in the row, so the template must keep them as its first
    // three children.
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_NE(row->child(i), nullptr);
        EXPECT_NE(row->child(i)->find<Text>(), nullptr) << i;
    }
}

TEST_F(MainMenu, TheNetworkDroppingDisablesTheLeaderboardUntilAReloadWithTheNetworkBack) {
    Reachability& network = Device::of(engine()).network();
    // Set by hand so that the drop has a login to clear; otherwise the check below could pass
    // without the watch doing anything.
    gameManager::Instance->login_ = true;
    network.setReachable(false);
    world.frames(2);
    EXPECT_FALSE(gameManager::Instance->login_);
    EXPECT_FALSE(menu->leaderBoard_Button.get()->interactable);
    EXPECT_TRUE(menu->reload_Button.get()->gameObject().activeSelf());

    menu->reloadButton();   // offline: nothing
    world.frames(2);
    // The same menu object is still in place, which shows that the scene was not loaded again.
    EXPECT_TRUE(mainMenuManager::instance.is(menu));

    network.setReachable(true);
    // Several frames with the network back, to show that the watch only switches the controls off
    // and never on again.
    world.frames(5);   // nothing restores the controls but a reload
    EXPECT_FALSE(menu->leaderBoard_Button.get()->interactable);
    EXPECT_TRUE(menu->reload_Button.get()->gameObject().activeSelf());

    menu->reloadButton();
    world.frames(2);
    mainMenuManager* fresh = mainMenuManager::instance.get();
    // A different object proves the reload. From here on the test reads only the new menu; the old
    // pointer is used for its address alone.
    ASSERT_NE(fresh, menu);
    EXPECT_TRUE(fresh->alive());
    EXPECT_TRUE(fresh->leaderBoard_Button.get()->interactable);
    EXPECT_FALSE(fresh->reload_Button.get()->gameObject().activeSelf());
}

TEST_F(MainMenu, QuittingAsksTheGameToEndAndSavesTheStoreFirst) {
    store().setInt("Coins", 77);   // written, not yet flushed
    {
        // A second store over the same folder sees only what has reached the disk. The block
        // closes it before the quit writes the file.
        PrefsStore outside(data.path());
        EXPECT_FALSE(outside.hasKey("Coins"));
    }
    menu->quitapplication();
    // The engine is only asked to end, so the test can go on and look at the folder.
    EXPECT_TRUE(engine().quitRequested());
    // Opened anew to read the file as the next start of the game would, without going through the
    // running engine's store.
    PrefsStore outside(data.path());
    EXPECT_EQ(outside.getInt("Coins"), 77);
}

TEST_F(MainMenu, TheLinksOpenTheMakersPagesAndTheStoreThroughTheDevice) {
    // The address is kept beside the method that opens it, so the log can be checked against the
    // exact text. A null ending means there is no fixed path to check.
    struct Link { void (mainMenuManager::*open)(); std::string address; const char* ending; };
    for (const Link& l : {Link{&mainMenuManager::TOS, mainMenuManager::termsAddress(), "/terms-of-service/"},
                          Link{&mainMenuManager::privacyPolicy, mainMenuManager::privacyAddress(), "/privacy-policy/"},
                          Link{&mainMenuManager::moreGames, mainMenuManager::moreGamesAddress(), nullptr}}) {
        EXPECT_TRUE(WebOpener::acceptable(l.address)) << l.address;
        if (l.ending) {
            EXPECT_TRUE(l.address.ends_with(l.ending)) << l.address;
        }
        // A fresh mark for each link, so a line logged for one cannot stand in for the next.
        std::size_t from = Log::history().size();
        (menu->*l.open)();
        // Without a screen the device logs the address instead of opening a browser, which is how
        // the test sees the call arrive.
        EXPECT_TRUE(Log::containsSince("Device: open " + l.address + " (headless: not opened)", from)) << l.address;
    }
    const std::string store = mainMenuManager::moreGamesAddress();
    EXPECT_TRUE(store.starts_with("https://play.google.com/store/apps/dev?id=")) << store;
    // A raw space is not allowed in a web address, so the developer's name in the query has to be
    // encoded.
    EXPECT_EQ(store.find(' '), std::string::npos) << store;
}

TEST_F(MainMenu, ACoinRefreshFromTheGameSceneLeavesTheCallerUnharmed) {
    mainMenuManager* gone = menu;
    ASSERT_TRUE(engine().loadSceneNow(0));   // the menu scene is replaced
    world.frames(1);
    // The reference still names the old menu although it is no longer alive, so game code that
    // calls through it reaches this object.
    ASSERT_TRUE(mainMenuManager::instance.is(gone));
    EXPECT_FALSE(mainMenuManager::instance.alive());
    prefsManager::coins = 12;
    mainMenuManager::instance->updateCurrent_CoinsLevel();   // no label any more: nothing to refresh
    // The label went with the scene and its reference now tests false; that is the condition under
    // which the refresh has nothing to write.
    EXPECT_FALSE(gone->totalCoins_text);
}

TEST_F(MainMenu, PlayRightAfterClosingTheCatalogueBringsItBackWhileItStillFades) {
    // These panels lie over the menu, and press() needs PLAY itself to be the button on top.
    menu->termsConditionPanel_Object.setActive(false);
    menu->inputNamePanel_Object.setActive(false);   // shown after the login of a new account
    ASSERT_TRUE(press("uiClickSound.tapToStart_Sound"));
    seconds(0.3f);
    ASSERT_TRUE(menu->env_panel.activeSelf());
    ASSERT_TRUE(press("UiAnimator.hide"));
    // The press took two frames, fewer than the animation needs, so the panel is still active
    // while it leaves.
    ASSERT_TRUE(menu->env_panel.activeSelf());                 // on its way out, PLAY shows through
    ASSERT_TRUE(press("uiClickSound.tapToStart_Sound"));
    // Longer than the leaving animation. If the earlier hide were not cancelled, its end would
    // switch the panel off within this time.
    seconds(0.5f);
    EXPECT_TRUE(menu->env_panel.activeSelf());
}

// --- what the scene owes a player ----------------------------------------------------------

TEST_F(MainMenu, EveryPanelHasAVisibleWayOut) {
    // A null open means the panel is shown directly, because its way out does not go through a
    // toggle.
    struct Exit { const char* panel; ObjectRef mainMenuManager::*field; const char* hook; void (mainMenuManager::*open)(); };
    const Exit exits[] = {
        {"settings", &mainMenuManager::settingsPanel_Object, "mainMenuManager.settingsPanel", &mainMenuManager::settingsPanel},
        {"rewards", &mainMenuManager::dailyRewardsPanel_Object, "mainMenuManager.dailyRewardsPanel",
         &mainMenuManager::dailyRewardsPanel},
        {"quit", &mainMenuManager::quitPanel_Object, "mainMenuManager.quitPanel", &mainMenuManager::quitPanel},
        {"leaderboard", &mainMenuManager::Leaderboardpanel_Object, "mainMenuManager.closeLeaderboard", nullptr},
        {"terms", &mainMenuManager::termsConditionPanel_Object, "mainMenuManager.agreedTerms", nullptr},
        {"name", &mainMenuManager::inputNamePanel_Object, "UiAnimator.hide", nullptr},
        {"warning", &mainMenuManager::warningPanel_Object, "UiAnimator.hide", nullptr},
        {"catalogue", &mainMenuManager::env_panel, "UiAnimator.hide", nullptr},
    };
    // Out of the way first, so that they neither cover the other exits nor offer a button with the
    // same hook. Their own turns in the loop show them again.
    menu->termsConditionPanel_Object.setActive(false);
    menu->inputNamePanel_Object.setActive(false);   // shown after the login of a new account
    for (const Exit& e : exits) {
        ObjectRef panel = std::invoke(e.field, *menu);
        // Panels with a toggle must be opened by it. Shown directly, the toggle's flag would still
        // say hidden, and the press on the exit would show the panel again instead of closing it.
        if (e.open) std::invoke(e.open, *menu);
        else panel.setActive(true);
        seconds(0.3f);
        ASSERT_TRUE(panel.activeSelf()) << e.panel;
        // Several panels close by the same hook, so this finds the right button only because the
        // panel before it was closed in its own turn.
        EXPECT_TRUE(press(e.hook)) << e.panel << ": no " << e.hook << " on screen";
        seconds(0.3f);
        EXPECT_FALSE(panel.activeSelf()) << e.panel;
    }
}

TEST_F(MainMenu, EveryControlIsAtLeastNinetySixUnitsTall) {
    int buttons = 0;
    for (Button* b : engine().findAll<Button>()) {
        // Height can be read only from a rectangle, so a button without one fails here instead of
        // crashing on the next line.
        const UiRect* r = b->object()->find<UiRect>();
        ASSERT_NE(r, nullptr) << b->object()->name();
        // Point-anchored controls: their height is their size.
        if (r->anchorMin.y != r->anchorMax.y) continue;
        // When both vertical anchors are equal, size.y is the height itself. For a stretched
        // control it would only be a difference from the parent's height, so those are passed over
        // and not counted.
        EXPECT_GE(r->size.y, 96) << b->object()->name();
        ++buttons;
    }
    // Guards the loop above, which would pass without checking anything if no buttons were found
    // or all were skipped.
    EXPECT_GT(buttons, 20);
}

TEST_F(MainMenu, TheGeneratorWritesTheSceneAndTheRowAsCommitted) {
    const std::filesystem::path assets = ROLLWAY_ASSET_DIR;
    TempDir out;
    // The option -B keeps Python from writing its cache folder into the source tree, and the
    // single quotes keep paths with spaces in one piece. The output goes to a temporary folder, so
    // the committed files are not touched.
    std::string command = "python3 -B '" + (assets.parent_path() / "tools" / "scenegen" / "gen_menu.py").string() + "' '" +
                          out.path().string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // A file that cannot be opened reads as an empty string, not as an error.
    auto read = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const char* file : {"scenes/menu.json", "templates/scoreboard_row.json"}) {
        std::string written = read(out.path() / file);
        // Needed because of that empty string: two files that are both missing would otherwise
        // compare as equal.
        ASSERT_FALSE(written.empty()) << file;
        // Compared inside EXPECT_TRUE, so a difference prints the short message and not both whole
        // files.
        EXPECT_TRUE(written == read(assets / file)) << file << " differs from what gen_menu.py writes: run it and commit";
    }
}

TEST_F(MainMenu, EveryPictureTheMenuNamesExists) {
    SpriteLibrary sprites(std::filesystem::path(ROLLWAY_ASSET_DIR) / "sprites");
    // The name notices put these pictures on an image only when they are shown, so a look through
    // the images of a fresh menu could miss them.
    std::vector<std::string> names = {menu->emptyFieldError_Sprite, menu->DuplicateNameError_Sprite,
                                      menu->shortNameError_Sprite};
    for (Image* image : engine().findAll<Image>()) names.push_back(image->sprite);
    for (const std::string& name : names)
        if (!name.empty()) {
            EXPECT_NE(sprites.find(name), nullptr) << name;
        }
}

}  // namespace
}  // namespace rollway::test
