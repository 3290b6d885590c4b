#pragma once
// The environment catalogue of the main menu: pages through the five environments one at a
// time, shows each one's picture and name, locks those not yet unlocked by score and says
// what score unlocks them, and on selection stores the choice and starts the run.
//
// Its entries stay readable through the static instance after the menu scene is gone: a run
// unlocks environments by score from them (gameManager.unlockEnvByHighScore).

#include <cstdint>
#include <string>
#include <vector>

#include "economy/ItemsData.h"
#include "platform/scene/ClassInfo.h"

namespace rollway {

class Button;
class Image;
class Text;
class UiAnimator;

class EnviornmentSelection : public Behaviour {
    ROLLWAY_BEHAVIOUR(EnviornmentSelection)
public:
    static StaticInstance<EnviornmentSelection> instance;

    // --- scene settings ---
    std::vector<ItemsData> env;                        // city, desert, snow, jungle, train
    Ref<Image> envImage;                               // the entry's picture
    Ref<Text> envTitleText;                            // its name, upper-cased
    Ref<Button> itemSelectButton;                      // its own image takes one of the three pictures
    Ref<Text> itemSelectButtonText;                    // "Select" or "Play"
    std::vector<std::string> itemSelectButtonSprites;  // selectable, the stored selection, locked
    ObjectRef lockedImage;                             // the lock over a locked entry
    Ref<Text> UnlockText;                              // what unlocks a locked entry; empty otherwise
    Ref<UiAnimator> envButtonAnimation;                // plays "Play" each time an entry shows

    // --- state ---
    std::vector<ItemsData> currentItem;   // the list paged through: env, from start-up on
    std::int32_t currentItemIndex = 0;    // the entry on show

    void created() override;   // takes over the instance without a test
    void started() override;   // opens on the stored selection

    // --- control hooks ---
    void NextItem();           // with wrap-around
    void PreviousItem();
    void ShowItems();          // the entry at currentItemIndex
    void UpdateUi();           // lock state and select control of the entry on show
    void SelectOrBuyItem();    // store the choice and start the run, if the entry is unlocked

    bool canSelectItem() const { return can_SelectItem; }
    // The unlock message of a locked entry.
    static std::string unlockMessage(std::int32_t score);

    static void describe(Describe<EnviornmentSelection>& d);

private:
    bool can_SelectItem = false;
};

}  // namespace rollway
