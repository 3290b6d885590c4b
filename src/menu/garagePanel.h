#pragma once
// The main menu's garage: a page per tyre look (its preview turning, its name, its price or
// whether it is owned, worn) with BUY or EQUIP, and the magnet's and double coins' upgrades
// with their next level's price. Every purchase goes through the wallet and is refused with
// the balance shown when the bank is short. One per load of the menu scene, on an object
// that stays active; the panel it opens is `panel`.

#include <cstdint>
#include <string>

#include "platform/scene/ClassInfo.h"

namespace rollway {

class Button;
class Text;
class tyrePicture;
class tyreLook;
enum class powerUp;

class garagePanel : public Behaviour {
    ROLLWAY_BEHAVIOUR(garagePanel)
public:
    // --- scene references ---
    ObjectRef panel;
    Ref<tyrePicture> preview;        // the page's look
    Ref<tyrePicture> menuTyre;       // the menu's tyre: the equipped look
    Ref<Text> lookCaption;           // "RACER"
    Ref<Text> lookStatus;            // "2500 coins", "OWNED", "EQUIPPED"
    Ref<Button> action;              // BUY or EQUIP; idle on the worn look
    Ref<Text> actionCaption;
    Ref<Text> pageCaption;           // "2 / 6"
    Ref<Text> notice;                // a refusal, with the balance
    Ref<Text> magnetCaption;         // "MAGNET 12.5 s"
    Ref<Button> magnetButton;
    Ref<Text> magnetPrice;           // "1500" or "MAX"
    Ref<Text> coin2xCaption;
    Ref<Button> coin2xButton;
    Ref<Text> coin2xPrice;

    std::int32_t page = 0;           // the look shown, by its row in the table

    // --- the controls ---
    void open();
    void close();
    void nextLook();
    void previousLook();
    void buyOrEquip();
    void upgradeMagnet();
    void upgradeCoin2x();

    static void describe(Describe<garagePanel>& d);

private:
    const tyreLook* pageLook() const;
    void upgrade(powerUp kind, const char* name);
    void refuse(std::int32_t price);
    void bought(const std::string& what, std::int32_t price);
    void refresh();
    void refreshUpgrade(powerUp kind, const char* name, Text* caption, Button* button, Text* price);
};

}  // namespace rollway
