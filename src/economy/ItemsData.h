#pragma once
// One entry of the environment catalogue, filled in the menu scene.

#include <cstdint>
#include <string>

#include "platform/scene/ClassInfo.h"

namespace rollway {

struct ItemsData {
    std::string envName;                  // title, and the key of its unlock flag
    std::string envSprite;                // preview picture
    std::int32_t envUnlockAtHighScore = 0;  // 0 = free
    bool is_ItemUnlocked = false;

    static void describe(Fields<ItemsData>& f) {
        f.field("envName", &ItemsData::envName)
            .field("envSprite", &ItemsData::envSprite)
            .field("envUnlockAtHighScore", &ItemsData::envUnlockAtHighScore)
            .field("is_ItemUnlocked", &ItemsData::is_ItemUnlocked);
    }
};

}  // namespace rollway
