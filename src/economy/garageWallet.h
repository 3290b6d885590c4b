#pragma once
// The garage's side of the wallet: its store keys, read so that a value the garage did not
// write counts as absent, and the one way a garage purchase is paid.

#include <cstdint>
#include <functional>
#include <string>

namespace rollway {

class PrefsStore;

namespace garageKeys {
inline constexpr const char* equippedTyre = "garage_tyre";         // the look's id (a string)
inline constexpr const char* ownedTyrePrefix = "garage_tyre_owned_";  // + the look's id: 1 when bought
inline constexpr const char* magnetLevel = "garage_magnet";        // 0 .. the top level
inline constexpr const char* coin2xLevel = "garage_coin2x";
}  // namespace garageKeys

// A whole number kept under `key` within 0..highest; anything else (absent, text, out of
// range) reads as 0.
std::int32_t storedLevel(const PrefsStore& store, const std::string& key, std::int32_t highest);

// Pays `price` from the wallet and writes what was bought (`record`) in the same flush. A
// bank below the price pays nothing, records nothing and answers false.
bool payFromWallet(std::int32_t price, const std::function<void(PrefsStore&)>& record);

}  // namespace rollway
