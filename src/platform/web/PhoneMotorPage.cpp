/*
 * Shakes the phone through the browser and returns its answer.
 */
#include "platform/device/PhoneMotor.h"

#include "platform/web/Browser.h"

namespace rollway {

bool shakePhone(int ms) { return browser::vibrate(ms); }

}  // namespace rollway
