#include "economy/garageWallet.h"

#include "economy/prefsManager.h"
#include "platform/math/Saturate.h"
#include "platform/store/PrefsStore.h"

namespace rollway {

std::int32_t storedLevel(const PrefsStore& store, const std::string& key, std::int32_t highest) {
    std::int32_t level = store.getInt(key, 0);   // a text under the key reads as 0 too
    return level >= 0 && level <= highest ? level : 0;
}

bool payFromWallet(std::int32_t price, const std::function<void(PrefsStore&)>& record) {
    PrefsStore* store = prefsManager::store();
    if (!store || price < 0 || prefsManager::coins < price) return false;
    record(*store);
    prefsManager::coins = subtractSaturated(prefsManager::coins, price);
    prefsManager::UpdateCoins();   // writes the wallet and flushes the purchase with it
    return true;
}

}  // namespace rollway
