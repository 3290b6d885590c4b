/*
 * Pages through a list of environments and keeps picture, title, lock and select button in line
 * with the entry on show. Start-up copies the scene's list and restores the stored position;
 * paging moves currentItemIndex and calls ShowItems, which ends in UpdateUi. UpdateUi merges the
 * stored unlock flags into the lists and sets can_SelectItem, which SelectOrBuyItem then trusts,
 * so the index must not change without a refresh before the next press. Scores are not compared
 * here: an entry opens through its flag or by having an unlock score of 0.
 */
#include "economy/EnviornmentSelection.h"

#include <algorithm>
#include <cctype>

#include "ads/adsManager.h"
#include "economy/StoreKeys.h"
#include "flow/gameManager.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAnimator.h"
#include "world/Environments.h"

namespace rollway {

StaticInstance<EnviornmentSelection> EnviornmentSelection::instance;

namespace {

// Works byte by byte; the unsigned char parameter matters because std::toupper is undefined for
// negative values other than EOF.
std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

// A missing button, a missing image or a list too short for `which` leaves the current picture as
// it is.
void setPicture(Button* button, const std::vector<std::string>& pictures, std::size_t which) {
    if (!button || which >= pictures.size()) return;
    if (Image* look = button->object()->find<Image>()) look->sprite = pictures[which];
}

}  // namespace

void EnviornmentSelection::created() { instance.set(this); }

void EnviornmentSelection::started() {
    // This is a copy, so from here on an unlock has to be written to both lists, as UpdateUi does.
    currentItem = env;
    currentItemIndex = engine().prefs().getInt(storeKey::selectedItemIndex, 0);
    // The sign is tested before the cast, as a negative index would turn into a huge unsigned one.
    // With five entries a stored 7 opens entry 0; the store itself keeps the 7 until a selection
    // is made.
    if (currentItemIndex < 0 || std::size_t(currentItemIndex) >= currentItem.size()) {
        // A store from elsewhere or a shorter catalogue: open on the first entry.
        if (!currentItem.empty())
            Log::info("catalogue: stored entry " + std::to_string(currentItemIndex) + " does not exist; showing entry 0");
        currentItemIndex = 0;
    }
    ShowItems();
}

std::string EnviornmentSelection::unlockMessage(std::int32_t score) {
    return "Score " + std::to_string(score) + " in one run to unlock";
}

void EnviornmentSelection::ShowItems() {
    // Also covers an empty list, where index 0 is already out of range.
    if (currentItemIndex < 0 || std::size_t(currentItemIndex) >= currentItem.size()) return;
    const ItemsData& entry = currentItem[std::size_t(currentItemIndex)];
    if (Image* picture = envImage.get()) picture->sprite = entry.envSprite;
    if (Text* title = envTitleText.get()) title->text = upper(entry.envName);
    if (UiAnimator* anim = envButtonAnimation.get()) anim->setTrigger("Play");
    UpdateUi();
}

void EnviornmentSelection::NextItem() {
    if (currentItem.empty()) return;
    ++currentItemIndex;
    if (std::size_t(currentItemIndex) >= currentItem.size()) currentItemIndex = 0;
    ShowItems();
}

void EnviornmentSelection::PreviousItem() {
    if (currentItem.empty()) return;
    // From entry 0 of five this goes to entry 4. The empty list was turned away above, so the
    // result is never -1.
    if (currentItemIndex <= 0) currentItemIndex = std::int32_t(currentItem.size()) - 1;
    else --currentItemIndex;
    ShowItems();
}

void EnviornmentSelection::UpdateUi() {
    if (currentItemIndex < 0 || std::size_t(currentItemIndex) >= currentItem.size()) return;
    PrefsStore& prefs = engine().prefs();
    // Stored flags only ever raise an entry; nothing sets one back for this scene.
    for (std::size_t i = 0; i < env.size(); ++i) {
        // An entry's flag is stored under its envName, so renaming an entry in the scene loses the
        // unlock a player has earned.
        if (prefs.getInt(env[i].envName, 0) != 1) continue;
        env[i].is_ItemUnlocked = true;
        if (i < currentItem.size()) currentItem[i].is_ItemUnlocked = true;
    }
    const ItemsData& entry = currentItem[std::size_t(currentItemIndex)];
    Button* select = itemSelectButton.get();
    // An entry that needs 300 points and has no flag takes the other branch and reads "Score 300
    // in one run to unlock".
    if (entry.is_ItemUnlocked || entry.envUnlockAtHighScore == 0) {
        can_SelectItem = true;
        lockedImage.setActive(false);
        if (select) select->gameObject().setActive(true);
        // With entry 0 stored and entry 2 on show, the button says "Select" with picture 0. Once
        // entry 2 is stored it says "Play" with picture 1.
        bool stored = currentItemIndex == prefs.getInt(storeKey::selectedItemIndex, 0);
        if (Text* caption = itemSelectButtonText.get()) caption->text = stored ? "Play" : "Select";
        setPicture(select, itemSelectButtonSprites, stored ? 1 : 0);
        if (Text* message = UnlockText.get()) message->text.clear();
    } else {
        can_SelectItem = false;
        lockedImage.setActive(true);
        if (select) select->gameObject().setActive(false);
        setPicture(select, itemSelectButtonSprites, 2);
        if (Text* message = UnlockText.get()) message->text = unlockMessage(entry.envUnlockAtHighScore);
    }
}

void EnviornmentSelection::SelectOrBuyItem() {
    PrefsStore& prefs = engine().prefs();
    // can_SelectItem is the verdict of the last UpdateUi on the entry on show, and is false until
    // the first one has run.
    if (can_SelectItem) {
        // The stored environment follows the catalogue's position, not the entry's name.
        if (currentItemIndex >= 0 && std::size_t(currentItemIndex) < environmentCount())
            prefs.setString(storeKey::selectedEnv, environmentNames[std::size_t(currentItemIndex)]);
        // Both keys are written before tapToStart, so whatever that call sets off already finds
        // the new choice in the store.
        prefs.setInt(storeKey::selectedItemIndex, currentItemIndex);
        if (gameManager* game = gameManager::Instance.get()) game->tapToStart();
        if (adsManager* ads = adsManager::instance.get()) ads->showinterstitial();
    }
    Log::info("selected_env :" + prefs.getString(storeKey::selectedEnv));
    if (adsManager* ads = adsManager::instance.get()) ads->logLevelStarted("", prefs.getString(storeKey::selectedEnv), "");
    Log::info("selected_item_index is = " + std::to_string(prefs.getInt(storeKey::selectedItemIndex, 0)));
    // The entry on show may have just become the stored one, so the button is refreshed from
    // "Select" to "Play".
    UpdateUi();
}

void EnviornmentSelection::describe(Describe<EnviornmentSelection>& d) {
    d.instance(&instance)
        .field("env", &EnviornmentSelection::env)
        .field("envImage", &EnviornmentSelection::envImage)
        .field("envTitleText", &EnviornmentSelection::envTitleText)
        .field("itemSelectButton", &EnviornmentSelection::itemSelectButton)
        .field("itemSelectButtonText", &EnviornmentSelection::itemSelectButtonText)
        .field("itemSelectButtonSprites", &EnviornmentSelection::itemSelectButtonSprites)
        .field("lockedImage", &EnviornmentSelection::lockedImage)
        .field("UnlockText", &EnviornmentSelection::UnlockText)
        .field("envButtonAnimation", &EnviornmentSelection::envButtonAnimation)
        .field("currentItem", &EnviornmentSelection::currentItem)
        .field("currentItemIndex", &EnviornmentSelection::currentItemIndex)
        .field("can_SelectItem", &EnviornmentSelection::can_SelectItem)
        .method("NextItem", &EnviornmentSelection::NextItem)
        .method("PreviousItem", &EnviornmentSelection::PreviousItem)
        .method("ShowItems", &EnviornmentSelection::ShowItems)
        .method("UpdateUi", &EnviornmentSelection::UpdateUi)
        .method("SelectOrBuyItem", &EnviornmentSelection::SelectOrBuyItem);
}

ROLLWAY_REGISTER(EnviornmentSelection)

}  // namespace rollway
