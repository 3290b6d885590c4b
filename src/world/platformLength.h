#pragma once
// On the root of every platform template: how long the platform is along z, the step by
// which the generator lays the next one. Data only: the generator reads it from the
// template, before any copy exists.

#include "platform/scene/ClassInfo.h"

namespace rollway {

class platformLength : public Behaviour {
    ROLLWAY_BEHAVIOUR(platformLength)
public:
    float length = 0;   // world units

    static void describe(Describe<platformLength>& d) { d.field("length", &platformLength::length); }
};

}  // namespace rollway
