/*
 * Holds the answer shared by both platforms: setReachable marks it overridden, after which
 * reportProbe still counts but changes nothing.
 */
#include "platform/device/Reachability.h"

namespace rollway {

Reachability::~Reachability() { stopProbe(); }

void Reachability::setReachable(bool reachable) {
    overridden_ = true;
    reachable_ = reachable;
}

void Reachability::reportProbe(bool up) {
    if (!overridden_) reachable_ = up;
    ++probes_;
}

}  // namespace rollway
