#pragma once
// Steps its object two units left or right within three x bands, for on-screen controls.

#include <string>

#include "platform/scene/ClassInfo.h"

namespace rollway {

class ChangeWheelPosition : public Behaviour {
    ROLLWAY_BEHAVIOUR(ChangeWheelPosition)
public:
    static StaticInstance<ChangeWheelPosition> instance;
    std::string position_is;   // "left", "center", "right"; empty until first classified

    void created() override { instance.set(this); }
    void frame() override { CheckCurrentPosition(); }
    void CheckCurrentPosition();
    void moveTyreRight();
    void moveTyreleft();

    static void describe(Describe<ChangeWheelPosition>& d);
};

}  // namespace rollway
