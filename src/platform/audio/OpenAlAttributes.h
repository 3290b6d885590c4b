#pragma once
// The context attributes one platform's OpenAL takes beyond those every OpenAL does. A
// desktop's (OpenAL Soft) turns the effect sends off; a browser's has no effects and refuses
// a context asked for with that attribute. OpenAlAttributesDesktop.cpp,
// platform/web/OpenAlAttributesPage.cpp.

#include <AL/alc.h>

#include <vector>

namespace rollway {

// Appends (name, value) pairs to `attrs`, before its closing 0.
void addPlatformAttributes(std::vector<ALCint>& attrs);

}  // namespace rollway
