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

}  // namespace rollway::storeKey
