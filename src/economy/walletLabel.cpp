/*
 * Polls the coin balance once a frame and rewrites the Text through refresh() when the balance
 * differs from the last one written or nothing has been written yet.
 */
#include "economy/walletLabel.h"

#include "economy/prefsManager.h"
#include "platform/ui/Text.h"

namespace rollway {

void walletLabel::started() { refresh(); }

void walletLabel::frame() {
    if (!written_ || shown_ != prefsManager::coins) refresh();
}

void walletLabel::refresh() {
    Text* label = object()->find<Text>();
    // With no Text found, written_ keeps its value, so a label that was never written is tried
    // again on the next frame.
    if (!label) return;
    shown_ = prefsManager::coins;
    written_ = true;
    std::string text = format;
    const std::string key = "{coins}";
    for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
        std::string value = std::to_string(shown_);
        text.replace(at, key.size(), value);
        // Resume after the inserted digits, so the loop moves forward: a balance of 250 advances
        // the search by 3.
        at += value.size();
    }
    label->text = std::move(text);
}

void walletLabel::describe(Describe<walletLabel>& d) { d.field("format", &walletLabel::format); }

ROLLWAY_REGISTER(walletLabel)

}  // namespace rollway
