/*
 * Builds the table of looks from the children of one object and works out which look is owned and
 * which is worn. The rows are gathered afresh on each call, and both find() and equipped() go
 * through them.
 */
#include "economy/tyreLooks.h"

#include "economy/garageWallet.h"
#include "platform/scene/Singleton.h"
#include "platform/store/PrefsStore.h"

namespace rollway {

void tyreLook::describe(Describe<tyreLook>& d) {
    d.field("lookId", &tyreLook::lookId)
        .field("caption", &tyreLook::caption)
        .field("price", &tyreLook::price)
        .field("pattern", &tyreLook::pattern)
        .field("tread", &tyreLook::tread)
        .field("lugs", &tyreLook::lugs)
        .field("rim", &tyreLook::rim)
        .field("trim", &tyreLook::trim);
}

StaticInstance<tyreLooks> tyreLooks::instance;

void tyreLooks::created() { claimInstance(*this, instance); }

std::vector<const tyreLook*> tyreLooks::rows() const {
    std::vector<const tyreLook*> out;
    // Children without a tyreLook, or with an empty lookId, are left out.
    for (Object* child : object()->children())
        if (const tyreLook* look = child->find<tyreLook>(); look && !look->lookId.empty()) out.push_back(look);
    return out;
}

// If two rows share an id, the first in child order is found.
const tyreLook* tyreLooks::find(const std::string& lookId) const {
    for (const tyreLook* look : rows())
        if (look->lookId == lookId) return look;
    return nullptr;
}

bool tyreLooks::owns(const PrefsStore& store, const tyreLook* look) {
    if (!look) return false;
    // Free looks need no store entry; a priced one needs exactly 1 under its own key.
    return look->price <= 0 || store.getInt(garageKeys::ownedTyrePrefix + look->lookId, 0) == 1;
}

const tyreLook* tyreLooks::equipped(const PrefsStore& store) const {
    const tyreLook* stored = find(store.getString(garageKeys::equippedTyre));
    // An id that is no longer in the table gives null, which owns() refuses, so it falls through
    // to the first free row. Without a free row the result is null, and callers must allow for
    // that.
    if (owns(store, stored)) return stored;
    for (const tyreLook* look : rows())
        if (look->price <= 0) return look;
    return nullptr;
}

void tyreLooks::describe(Describe<tyreLooks>& d) { d.instance(&instance); }

ROLLWAY_REGISTER(tyreLook)
ROLLWAY_REGISTER(tyreLooks)

}  // namespace rollway
