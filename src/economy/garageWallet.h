#pragma once
// The garage's side of the wallet: its store keys (StoreKeys.h) read so that a value the
// garage did not write counts as absent, and the one way a garage purchase is paid.

#include <cstdint>
#include <functional>
#include <string>

#include "economy/StoreKeys.h"   // garageKeys

namespace rollway {

class PrefsStore;

// A whole number kept under `key` within 0..highest; anything else (absent, text, out of
// range) reads as 0.
std::int32_t storedLevel(const PrefsStore& store, const std::string& key, std::int32_t highest);

// Pays `price` from the wallet and writes what was bought (`record`) in the same flush. A
// bank below the price pays nothing, records nothing and answers false.
bool payFromWallet(std::int32_t price, const std::function<void(PrefsStore&)>& record);

}  // namespace rollway
