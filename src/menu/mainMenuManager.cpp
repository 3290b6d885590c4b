/*
 * Drives the main menu: it fills the labels at the start, opens and closes panels, and passes
 * names and leaderboard requests on to backendManager. started() hides the panels before it
 * decides whether the terms panel shows, and agreeing to the terms leads on to the name entry.
 * Coins and level are copied from prefsManager, the best score from the preferences store. Three
 * flags remember which of the toggled panels are open. Managers, labels and controls are looked up
 * at each use and skipped when they are gone, so a scene without some of them still runs.
 */
#include "menu/mainMenuManager.h"

#include <vector>

#include "ads/adsManager.h"
#include "audio/AudioManager.h"
#include "economy/StoreKeys.h"
#include "economy/prefsManager.h"
#include "flow/Scenes.h"
#include "flow/gameManager.h"
#include "menu/LinkSettings.h"
#include "menu/backendManager.h"
#include "platform/core/Log.h"
#include "platform/core/QueryValue.h"
#include "platform/device/Device.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAnimator.h"
#include "platform/scene/Singleton.h"

namespace rollway {

StaticInstance<mainMenuManager> mainMenuManager::instance;

namespace {

// Without an AudioManager the click is simply silent; the control's action goes on either way.
void clickSound() {
    if (AudioManager* audio = AudioManager::Instance.get()) audio->playSound("UiClick");
}

// A panel toggle: in with its opening clip, out with its leaving one.
void setPanel(ObjectRef panel, bool shown) {
    // Only the toggles and the steps from one panel to another go through the clips. Start-up, the
    // notices and the wait indicator switch their objects directly with setActive.
    if (shown) showAnimated(panel);
    else hideAnimated(panel);
}

// The length of a name as the name rules count it: in 16-bit text units.
std::size_t textUnits(const std::string& utf8) {
    // Counts UTF-16 units, not bytes or visible characters. "aé" is three bytes but two units, so
    // it is too short; one four-byte emoji counts as two, so an emoji and a letter make three and
    // pass.
    std::size_t units = 0;
    for (unsigned char c : utf8) {
        // Bytes of the form 10xxxxxx belong to a character whose first byte was counted already.
        if ((c & 0xC0) == 0x80) continue;   // continuation byte
        units += c >= 0xF0 ? 2 : 1;         // four-byte sequences need a surrogate pair
    }
    return units;
}

// Strips every slash at the end, so a path that begins with "/" joins with exactly one whether or
// not the setting ends in a slash. An empty base stays empty and the result is then the bare path.
std::string withoutTrailingSlash(std::string base) {
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

}  // namespace

// --- lifecycle -------------------------------------------------------------------------------

void mainMenuManager::created() {
    claimInstance(*this, instance);
}

// The order matters twice. The flow controller refreshes the score first because the label is
// overwritten right after it, and the panels are hidden before oneTimeStates(), which would
// otherwise have its terms panel switched off again.
void mainMenuManager::started() {
    PrefsStore& prefs = engine().prefs();
    if (gameManager* game = gameManager::Instance.get()) game->getPrefs_HighScore();
    // Digits only, whatever the flow controller wrote into the label.
    if (Text* label = HighScore_text.get()) label->text = std::to_string(prefs.getInt(storeKey::highScore, 0));
    deactivate_panelsOnStart();
    updateCurrent_CoinsLevel();
    oneTimeStates();
    if (InputField* field = name_inputField.get()) field->clear();
    if (adsManager* ads = adsManager::instance.get()) ads->showbanner();
}

// Repeats on each physics step while the network is away, which is harmless because every
// assignment here sets a fixed state. Nothing is undone when the network returns: the reload
// control stays up and leads to reloadButton().
void mainMenuManager::physicsStep() {
    if (Device::of(engine()).internetReachable()) return;  // only a reload restores the controls
    if (gameManager* game = gameManager::Instance.get()) game->login_ = false;
    if (Button* board = leaderBoard_Button.get()) board->interactable = false;
    // The reload control takes the place of the hero tyre, so the two are switched together.
    if (Button* reload = reload_Button.get()) reload->gameObject().setActive(true);
    hero_Object.setActive(false);
}

void mainMenuManager::deactivate_panelsOnStart() {
    // Switched off without the leaving clip, so no panel is seen sliding out as the menu appears.
    // env_panel is not in this list and keeps the state the scene gives it. A new panel that must
    // start hidden belongs here.
    for (const ObjectRef& panel : {settingsPanel_Object, dailyRewardsPanel_Object, quitPanel_Object,
                                   loadingpanel_Object, Leaderboardpanel_Object, loadingWebSearches_Object,
                                   warningPanel_Object, nameErrorPanel_Object, inputNamePanel_Object,
                                   AlertPanel_Object, termsConditionPanel_Object})
        panel.setActive(false);
}

void mainMenuManager::oneTimeStates() {
    // Only the key's presence counts: it is stored when a name is registered.
    if (!engine().prefs().hasKey(storeKey::termsAgreed)) termsConditionPanel_Object.setActive(true);
}

// --- coins -------------------------------------------------------------------------------------

void mainMenuManager::updateCurrent_CoinsLevel() {
    // Takes the values prefsManager holds in memory and does not read the store, so whoever
    // changes the coins must update prefsManager before calling this.
    totalCoin = prefsManager::coins;
    currentLevel = prefsManager::level;
    updateCoinBank(totalCoin);
}

void mainMenuManager::updateCoinBank(std::int32_t coins) {
    // From the game scene the label has gone with the menu: nothing to refresh then.
    if (Text* label = totalCoins_text.get()) label->text = std::to_string(coins);
}

// --- name entry ------------------------------------------------------------------------------

void mainMenuManager::submitNameButton() {
    // The indicator goes up before the name is looked at; the refusal path below takes it down
    // again itself. A missing input field leaves the name empty and is answered like an empty
    // entry.
    loadingWebSearches_Object.setActive(true);
    std::string name;
    if (InputField* field = name_inputField.get()) name = field->text;
    std::size_t length = textUnits(name);
    // The minimum is three text units: "Bob" is sent to the backend, "Al" is refused here without
    // a request.
    if (length >= 3) {
        // The indicator stays up until the backend answers.
        if (backendManager* backend = backendManager::instance.get()) backend->checkAvailibility(name);
        return;
    }
    // Zero units picks the empty-field picture, one or two the short-name picture. A reference is
    // enough because both are members that outlive this call.
    const std::string& picture = length == 0 ? emptyFieldError_Sprite : shortNameError_Sprite;
    // The picture is set before the notice is shown, so the previous error is never seen first. If
    // the child or its image is missing, the notice still appears with whatever it has.
    if (Object* notice = nameErrorPanel_Object.get())
        if (Object* first = notice->child(0))
            if (Image* image = first->find<Image>()) image->sprite = picture;
    startRoutine(errorPanels(nameErrorPanel_Object));
    loadingWebSearches_Object.setActive(false);
}

// The panel reference is taken by value because the routine lives on after its caller has
// returned; the copy is kept across the wait.
Routine mainMenuManager::errorPanels(ObjectRef panel) {
    panel.setActive(true);
    co_await WaitSeconds{1.0f};
    panel.setActive(false);
}

void mainMenuManager::agreedTerms() {
    // Nothing is stored: the terms come back at the next start until a name is registered.
    setPanel(termsConditionPanel_Object, false);
    // Name entry opens in the same step, without waiting for the terms panel's leaving clip to
    // end.
    setPanel(inputNamePanel_Object, true);
}

// --- leaderboard -------------------------------------------------------------------------------

void mainMenuManager::diaplayLeaderboard() {
    // Only asks for the list; the panel is not opened and no row is made here.
    loadingWebSearches_Object.setActive(true);
    if (backendManager* backend = backendManager::instance.get()) backend->getLeaderboard();
}

void mainMenuManager::closeLeaderboard() {
    setPanel(Leaderboardpanel_Object, false);
    // The rows go with the panel, so the next list starts from the fixed first row alone.
    clearLeaderboardRows();
}

void mainMenuManager::clearLeaderboardRows() {
    Object* list = contentHolder.get();
    if (!list) return;
    // A snapshot: every row but the fixed first one goes, however the list changes meanwhile.
    std::vector<ObjectRef> rows;
    // Starts at 1 to keep the header: a list of four children loses three. With one child or none
    // the loop does not run.
    for (std::size_t i = 1; i < list->children().size(); ++i) rows.push_back(list->children()[i]->ref());
    for (const ObjectRef& row : rows) engine().destroy(row);
}

// --- panel toggles (each trusts its flag, never the panel) ---------------------------------------

void mainMenuManager::settingsPanel() {
    // The new state is the opposite of the flag, and the flag follows. Code that shows or hides
    // this panel by another way leaves the flag behind, and the next press then acts on the old
    // value.
    setPanel(settingsPanel_Object, !activeSettingPanel);
    activeSettingPanel = !activeSettingPanel;
}

void mainMenuManager::dailyRewardsPanel() {
    setPanel(dailyRewardsPanel_Object, !activeDailyRewardsPanel);
    activeDailyRewardsPanel = !activeDailyRewardsPanel;
}

void mainMenuManager::quitPanel() {
    clickSound();
    // Here the flag flips first and the panel follows it, which comes to the same as the other two
    // toggles.
    isQuitpanelOpen = !isQuitpanelOpen;
    setPanel(quitPanel_Object, isQuitpanelOpen);
}

// --- links, quitting, reloading ------------------------------------------------------------------

std::string mainMenuManager::termsAddress() { return withoutTrailingSlash(links::siteBase) + "/terms-of-service/"; }

std::string mainMenuManager::privacyAddress() { return withoutTrailingSlash(links::siteBase) + "/privacy-policy/"; }

// The developer id passes through queryValue() because it stands in the query part of the address,
// where spaces and signs such as "&" would change the meaning.
std::string mainMenuManager::moreGamesAddress() {
    return withoutTrailingSlash(links::storeBase) + "/store/apps/dev?id=" + queryValue(links::developerId);
}

void mainMenuManager::openLink(const std::string& address) { Device::of(engine()).openUrl(address); }

void mainMenuManager::TOS() { openLink(termsAddress()); }
void mainMenuManager::privacyPolicy() { openLink(privacyAddress()); }
void mainMenuManager::moreGames() { openLink(moreGamesAddress()); }

void mainMenuManager::quitapplication() {
    clickSound();
    // The end takes effect after this frame, so the save below always runs.
    engine().requestQuit();
    engine().prefs().flush();
}

// Checks again at the press, since the control stays visible whatever the network does. Loading
// the scene afresh brings back the leaderboard control and the hero tyre, which physicsStep()
// never does.
void mainMenuManager::reloadButton() {
    if (!Device::of(engine()).internetReachable()) return;
    Log::info("mainMenuManager: network back, the menu reloads");
    engine().loadScene(menuScene);
}

// The strings are the names under which the members are known outside the code. The scene sets the
// references and binds the controls, so renaming a string here means changing the scene with it.
// Strings and members keep the same spelling, odd ones included.
void mainMenuManager::describe(Describe<mainMenuManager>& d) {
    d.instance(&instance)
        .field("scoreboard_Template", &mainMenuManager::scoreboard_Template)
        .field("contentHolder", &mainMenuManager::contentHolder)
        .field("settingsPanel_Object", &mainMenuManager::settingsPanel_Object)
        .field("dailyRewardsPanel_Object", &mainMenuManager::dailyRewardsPanel_Object)
        .field("quitPanel_Object", &mainMenuManager::quitPanel_Object)
        .field("loadingpanel_Object", &mainMenuManager::loadingpanel_Object)
        .field("Leaderboardpanel_Object", &mainMenuManager::Leaderboardpanel_Object)
        .field("loadingWebSearches_Object", &mainMenuManager::loadingWebSearches_Object)
        .field("warningPanel_Object", &mainMenuManager::warningPanel_Object)
        .field("inputNamePanel_Object", &mainMenuManager::inputNamePanel_Object)
        .field("AlertPanel_Object", &mainMenuManager::AlertPanel_Object)
        .field("nameErrorPanel_Object", &mainMenuManager::nameErrorPanel_Object)
        .field("termsConditionPanel_Object", &mainMenuManager::termsConditionPanel_Object)
        .field("env_panel", &mainMenuManager::env_panel)
        .field("totalCoins_text", &mainMenuManager::totalCoins_text)
        .field("HighScore_text", &mainMenuManager::HighScore_text)
        .field("error_text", &mainMenuManager::error_text)
        .field("leaderBoard_Button", &mainMenuManager::leaderBoard_Button)
        .field("reload_Button", &mainMenuManager::reload_Button)
        .field("hero_Object", &mainMenuManager::hero_Object)
        .field("name_inputField", &mainMenuManager::name_inputField)
        .field("emptyFieldError_Sprite", &mainMenuManager::emptyFieldError_Sprite)
        .field("DuplicateNameError_Sprite", &mainMenuManager::DuplicateNameError_Sprite)
        .field("shortNameError_Sprite", &mainMenuManager::shortNameError_Sprite)
        .field("totalCoin", &mainMenuManager::totalCoin)
        .field("currentLevel", &mainMenuManager::currentLevel)
        .field("activeSettingPanel", &mainMenuManager::activeSettingPanel)
        .field("activeDailyRewardsPanel", &mainMenuManager::activeDailyRewardsPanel)
        .field("isQuitpanelOpen", &mainMenuManager::isQuitpanelOpen)
        .method("updateCurrent_CoinsLevel", &mainMenuManager::updateCurrent_CoinsLevel)
        .method("submitNameButton", &mainMenuManager::submitNameButton)
        .method("diaplayLeaderboard", &mainMenuManager::diaplayLeaderboard)
        .method("closeLeaderboard", &mainMenuManager::closeLeaderboard)
        .method("settingsPanel", &mainMenuManager::settingsPanel)
        .method("dailyRewardsPanel", &mainMenuManager::dailyRewardsPanel)
        .method("quitPanel", &mainMenuManager::quitPanel)
        .method("TOS", &mainMenuManager::TOS)
        .method("privacyPolicy", &mainMenuManager::privacyPolicy)
        .method("moreGames", &mainMenuManager::moreGames)
        .method("agreedTerms", &mainMenuManager::agreedTerms)
        .method("quitapplication", &mainMenuManager::quitapplication)
        .method("reloadButton", &mainMenuManager::reloadButton);
}

ROLLWAY_REGISTER(mainMenuManager)

}  // namespace rollway
