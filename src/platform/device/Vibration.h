#pragma once
// One standard vibration of the device. A desktop has no vibration motor: with a gamepad
// connected its rumble motors run; otherwise a short screen shake is requested, which the
// cameras read through shake(). Each vibration writes one log line saying which it was.
// Headless runs never touch a gamepad. Main thread only.

#include "platform/math/Vec.h"

namespace rollway {

class Vibration {
public:
    explicit Vibration(bool headless) : headless_(headless) {}
    ~Vibration();
    Vibration(const Vibration&) = delete;
    Vibration& operator=(const Vibration&) = delete;

    static constexpr float seconds = 0.4f;   // the length of one vibration

    void vibrate();
    // The strength of the screen shake still to run: 1 when requested, falling to 0 over
    // `seconds` of real time; 0 when none is requested or the gamepad rumbled instead.
    float shake() const { return shakeLeft_ > 0 ? shakeLeft_ / seconds : 0.0f; }
    bool shaking() const { return shakeLeft_ > 0; }
    // Where the drawing camera stands off its place while the screen shakes, in the camera's
    // own axes (world units): a quick wobble across and up that dies away; zero otherwise.
    Vec3 shakeOffset() const;
    static constexpr float shakeReach = 0.18f;   // world units at the start of a shake
    int count() const { return count_; }   // vibrations asked for since start-up

    // Once per frame with the real time that passed.
    void advance(float realSeconds);

private:
    bool rumble();   // true when a gamepad took the vibration

    bool headless_;
    float shakeLeft_ = 0;
    int count_ = 0;
    void* controller_ = nullptr;   // SDL_GameController*
    bool sdlStarted_ = false;      // we started SDL's gamepad subsystem
};

}  // namespace rollway
