/*
 * Shows one tyre look at a time and the two power-up upgrades, and buys or equips them. `page` is
 * the index of the look on show; the buttons change it or the store, and then refresh redraws the
 * whole panel from the store, so no copy of what is owned or worn is kept here. Purchases end in
 * bought or refuse, which set the notice before that redraw. The tables of looks and upgrades may
 * be absent, and each method copes with that.
 */
#include "menu/garagePanel.h"

#include <cstdio>

#include "ads/adsManager.h"
#include "audio/AudioManager.h"
#include "economy/garageWallet.h"
#include "economy/powerUpgrades.h"
#include "economy/prefsManager.h"
#include "economy/tyreLooks.h"
#include "menu/tyrePicture.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace rollway {

namespace {
// Accepts null, so a label left unset in the scene is simply not written.
void write(Text* label, const std::string& text) {
    if (label) label->text = text;
}

std::string secondsText(float s) {
    // Whole seconds lose their decimals: 8.0 gives "8 s" and 7.5 gives "7.5 s".
    char out[16];
    std::snprintf(out, sizeof out, s == float(int(s)) ? "%.0f s" : "%.1f s", double(s));
    return out;
}
}  // namespace

const tyreLook* garagePanel::pageLook() const {
    const tyreLooks* table = tyreLooks::instance.live();
    if (!table) return nullptr;
    auto rows = table->rows();
    // `page` is a described field and may hold any number. The sign is tested before the cast,
    // which would turn -1 into a huge index.
    return page >= 0 && std::size_t(page) < rows.size() ? rows[std::size_t(page)] : nullptr;
}

void garagePanel::open() {
    // The garage opens on the look the tyre wears.
    if (const tyreLooks* table = tyreLooks::instance.live()) {
        auto rows = table->rows();
        // Looks are compared by address, which works because the rows point at the table's own
        // looks. If none matches, `page` stays where it was.
        const tyreLook* worn = table->equipped(engine().prefs());
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i] == worn) page = std::int32_t(i);
    }
    write(notice.get(), "");
    panel.setActive(true);
    refresh();
}

void garagePanel::close() { panel.setActive(false); }

void garagePanel::nextLook() {
    const tyreLooks* table = tyreLooks::instance.live();
    std::int32_t count = table ? std::int32_t(table->rows().size()) : 0;
    // The test for a positive count also keeps the remainder from dividing by zero. With 5 looks,
    // page 4 goes on to 0.
    if (count > 0) page = (page + 1) % count;
    write(notice.get(), "");
    refresh();
}

void garagePanel::previousLook() {
    const tyreLooks* table = tyreLooks::instance.live();
    std::int32_t count = table ? std::int32_t(table->rows().size()) : 0;
    // The count is added first because a remainder of -1 would stay negative: with 5 looks, page 0
    // gives (0 + 5 - 1) % 5 = 4.
    if (count > 0) page = (page + count - 1) % count;
    write(notice.get(), "");
    refresh();
}

void garagePanel::buyOrEquip() {
    const tyreLook* look = pageLook();
    if (!look) return;
    PrefsStore& store = engine().prefs();
    std::string id = look->lookId;
    // An owned look is only put on and costs nothing. Otherwise the wallet is given the writes
    // that record the purchase together with its price, and a false answer leads to the refusal.
    if (tyreLooks::owns(store, look)) {
        store.setString(garageKeys::equippedTyre, id);
        store.flush();
        Log::info("Garage: equipped " + id);
    } else if (payFromWallet(look->price, [&](PrefsStore& s) {
                   s.setInt(garageKeys::ownedTyrePrefix + id, 1);
                   s.setString(garageKeys::equippedTyre, id);   // a bought look is worn at once
               })) {
        bought("tyre " + id, look->price);
    } else {
        refuse(look->price);
    }
    // The tyre in the menu behind the panel has its own picture, which refresh does not touch.
    if (tyrePicture* tyre = menuTyre.get()) tyre->showEquipped();
    refresh();
}

void garagePanel::upgradeMagnet() { upgrade(powerUp::magnet, "magnet"); }
void garagePanel::upgradeCoin2x() { upgrade(powerUp::coin2x, "coin2x"); }

void garagePanel::upgrade(powerUp kind, const char* name) {
    powerUpgrades* table = powerUpgrades::instance.live();
    if (!table) return;
    // Read before buying, since afterwards nextPrice speaks of the level after that. A negative
    // price means there is no further level. The level in the log line, by contrast, is read after
    // the purchase and is the new one.
    std::int32_t price = table->nextPrice(engine().prefs(), kind);
    if (price < 0) return;
    if (table->buyNext(kind))
        bought(std::string(name) + " level " + std::to_string(table->level(engine().prefs(), kind)), price);
    else
        refuse(price);
    refresh();
}

// Clears the notice as well, so an earlier refusal does not stay up beside a purchase that went
// through.
void garagePanel::bought(const std::string& what, std::int32_t price) {
    Log::info("Garage: bought " + what + " for " + std::to_string(price));
    if (adsManager* ads = adsManager::instance.get()) ads->logPurchase(what);
    write(notice.get(), "");
    playSound("purchase");
}

// Only tells the player and the log; nothing is taken or stored. With 40 coins and a price of 100
// the notice ends in "you have 40 of 100".
void garagePanel::refuse(std::int32_t price) {
    std::string bank = std::to_string(prefsManager::coins);
    Log::info("Garage: not enough coins (" + bank + " of " + std::to_string(price) + ")");
    write(notice.get(), "Not enough coins: you have " + bank + " of " + std::to_string(price));
}

void garagePanel::refresh() {
    const PrefsStore& store = engine().prefs();
    // Without a look to show, this half keeps its old contents and the upgrades below are still
    // redrawn.
    if (const tyreLook* look = pageLook()) {
        const tyreLooks* table = tyreLooks::instance.live();
        bool owned = tyreLooks::owns(store, look);
        // Worn is asked before owned in the texts below, so a look that is both reads EQUIPPED.
        // Its button is disabled, as there is nothing left to do with it.
        bool worn = table && table->equipped(store) == look;
        if (tyrePicture* p = preview.get()) p->show(*look);
        write(lookCaption.get(), look->caption);
        write(lookStatus.get(), worn ? "EQUIPPED" : owned ? "OWNED" : std::to_string(look->price) + " coins");
        write(actionCaption.get(), worn ? "WORN" : owned ? "EQUIP" : "BUY");
        if (Button* b = action.get()) b->interactable = !worn;
        write(pageCaption.get(), std::to_string(page + 1) + " / " + std::to_string(table ? table->rows().size() : 0));
    }
    refreshUpgrade(powerUp::magnet, "MAGNET", magnetCaption.get(), magnetButton.get(), magnetPrice.get());
    refreshUpgrade(powerUp::coin2x, "DOUBLE COINS", coin2xCaption.get(), coin2xButton.get(), coin2xPrice.get());
}

void garagePanel::refreshUpgrade(powerUp kind, const char* name, Text* caption, Button* button, Text* price) {
    const powerUpgrades* table = powerUpgrades::instance.live();
    if (!table) return;
    const PrefsStore& store = engine().prefs();
    // A negative next price shows MAX and disables the button. Coins play no part in that: an
    // upgrade the player cannot afford stays pressable, and the press is answered by the notice
    // from refuse.
    std::int32_t level = table->level(store, kind), next = table->nextPrice(store, kind);
    write(caption, std::string(name) + "\n" + secondsText(table->seconds(store, kind)) + ", level " +
                       std::to_string(level) + " of " + std::to_string(table->topLevel()));
    write(price, next < 0 ? "MAX" : std::to_string(next));
    if (button) button->interactable = next >= 0;
}

// `page` is described along with the references, so its starting value can come from outside this
// class; pageLook checks it for that reason.
void garagePanel::describe(Describe<garagePanel>& d) {
    d.field("panel", &garagePanel::panel)
        .field("preview", &garagePanel::preview)
        .field("menuTyre", &garagePanel::menuTyre)
        .field("lookCaption", &garagePanel::lookCaption)
        .field("lookStatus", &garagePanel::lookStatus)
        .field("action", &garagePanel::action)
        .field("actionCaption", &garagePanel::actionCaption)
        .field("pageCaption", &garagePanel::pageCaption)
        .field("notice", &garagePanel::notice)
        .field("magnetCaption", &garagePanel::magnetCaption)
        .field("magnetButton", &garagePanel::magnetButton)
        .field("magnetPrice", &garagePanel::magnetPrice)
        .field("coin2xCaption", &garagePanel::coin2xCaption)
        .field("coin2xButton", &garagePanel::coin2xButton)
        .field("coin2xPrice", &garagePanel::coin2xPrice)
        .field("page", &garagePanel::page)
        .method("open", &garagePanel::open)
        .method("close", &garagePanel::close)
        .method("nextLook", &garagePanel::nextLook)
        .method("previousLook", &garagePanel::previousLook)
        .method("buyOrEquip", &garagePanel::buyOrEquip)
        .method("upgradeMagnet", &garagePanel::upgradeMagnet)
        .method("upgradeCoin2x", &garagePanel::upgradeCoin2x);
}

ROLLWAY_REGISTER(garagePanel)

}  // namespace rollway
