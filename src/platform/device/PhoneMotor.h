#pragma once
// The device's own vibration motor, where the platform has one: a phone's, through the page
// (navigator.vibrate). A desktop has none; its gamepads rumble through Vibration instead.
// The answer is the platform's: PhoneMotorDesktop.cpp, platform/web/PhoneMotorPage.cpp.
// Main thread.

namespace rollway {

// Shakes the device for `ms` milliseconds; false where there is no motor to shake (a
// desktop, a browser without one or one that refuses).
bool shakePhone(int ms);

}  // namespace rollway
