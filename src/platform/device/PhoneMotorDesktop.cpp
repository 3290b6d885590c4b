/*
 * Without a motor, Vibration::vibrate falls through to the screen shake.
 */
#include "platform/device/PhoneMotor.h"

namespace rollway {

bool shakePhone(int) { return false; }

}  // namespace rollway
