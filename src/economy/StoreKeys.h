#pragma once
// The keys the game keeps its progress and settings under in the player's store. A key is
// spelled here once; every reader and writer names it from here.

namespace rollway::storeKey {

inline constexpr const char* selectedEnv = "selected_env";              // the environment's name
inline constexpr const char* selectedItemIndex = "selected_item_index"; // its place in the catalogue
inline constexpr const char* highScore = "HighScore";
inline constexpr const char* score = "Score";                           // the last run's
inline constexpr const char* coins = "Coins";                           // the wallet
inline constexpr const char* levels = "Levels";
inline constexpr const char* tutorialDone = "tutorialDone";
inline constexpr const char* termsAgreed = "TOS_Agreed";
inline constexpr const char* bgMusic = "bgMusic";                       // 1 on, 0 off
inline constexpr const char* sfxToggle = "sfx_Toggle";
inline constexpr const char* vibrationToggle = "vibration_Toggle";
inline constexpr const char* lastRewardOpen = "LastRewardOpen";         // the daily reward's last claim, in ticks

}  // namespace rollway::storeKey

// The garage's: read so that a value the garage did not write counts as absent (garageWallet.h).
namespace rollway::garageKeys {
inline constexpr const char* equippedTyre = "garage_tyre";         // the look's id (a string)
inline constexpr const char* ownedTyrePrefix = "garage_tyre_owned_";  // + the look's id: 1 when bought
inline constexpr const char* magnetLevel = "garage_magnet";        // 0 .. the top level
inline constexpr const char* coin2xLevel = "garage_coin2x";
}  // namespace rollway::garageKeys

// The missions' book (missionBook.h).
namespace rollway::missionKeys {
inline constexpr const char* slotPrefix = "mission_slot";          // + 0..2: the row's index
inline constexpr const char* progressPrefix = "mission_progress";  // + 0..2
inline constexpr const char* next = "mission_next";                // the next row to hand out
inline constexpr const char* done = "mission_done";                // missions completed
}  // namespace rollway::missionKeys
