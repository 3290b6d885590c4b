/*
 * Tries a gamepad first, then the device's own motor, and last a screen shake that advance()
 * counts down and shakeOffset() turns into a camera offset. The gamepad is found when a vibration
 * is asked for and kept for the next one.
 */
#include "platform/device/Vibration.h"

#include <SDL.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/device/PhoneMotor.h"

namespace rollway {

Vibration::~Vibration() {
    // Once SDL's subsystem has shut down the pad handle is no longer valid, so it is closed only
    // while the subsystem is up.
    if (controller_ && SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Vibration::vibrate() {
    ++count_;
    if (rumble()) {
        Log::info("Device: vibrate (gamepad rumble)");
        return;
    }
    if (!headless_ && shakePhone(int(seconds * 1000))) {
        Log::info("Device: vibrate (the phone's own)");
        return;
    }
    shakeLeft_ = seconds;
    Log::info("Device: vibrate (screen shake)");
}

void Vibration::advance(float realSeconds) {
    if (shakeLeft_ > 0) shakeLeft_ = realSeconds >= shakeLeft_ ? 0 : shakeLeft_ - realSeconds;
}

Vec3 Vibration::shakeOffset() const {
    if (shakeLeft_ <= 0) return {};
    // Time since the shake began. With 0.2 s of 0.4 left, shake() is 0.5 and the sideways reach
    // 0.09; the unequal sine rates keep the wobble off a straight line.
    float t = seconds - shakeLeft_;
    float reach = shakeReach * shake();
    return {reach * std::sin(t * 97.0f), reach * 0.7f * std::sin(t * 73.0f + 1.3f), 0};
}

bool Vibration::rumble() {
    if (headless_) return false;
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        // A subsystem started here and since shut down is not started again.
        if (sdlStarted_ || SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
        sdlStarted_ = true;
    }
    auto* pad = static_cast<SDL_GameController*>(controller_);
    if (pad && !SDL_GameControllerGetAttached(pad)) {
        SDL_GameControllerClose(pad);
        pad = nullptr;
    }
    // The window's event loop keeps SDL's list of joysticks current.
    for (int i = 0; !pad && i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) pad = SDL_GameControllerOpen(i);
    controller_ = pad;
    // A pad that cannot rumble gives a nonzero result, so vibrate() goes on to the next means.
    return pad && SDL_GameControllerRumble(pad, 0xC000, 0xC000, Uint32(seconds * 1000)) == 0;
}

}  // namespace rollway
