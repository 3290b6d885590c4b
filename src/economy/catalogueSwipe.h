#pragma once
// The catalogue pages with a swipe as with its arrows: a horizontal drag across its picture
// longer than `minSwipe` pixels shows the next entry (to the left) or the one before (to the
// right). A press that barely moves stays a tap for the controls under it. On the catalogue's
// object; it acts only while `area` is on screen and the drag began inside it.

#include "platform/math/Vec.h"
#include "platform/scene/ClassInfo.h"

namespace rollway {

class UiRect;

class catalogueSwipe : public Behaviour {
    ROLLWAY_BEHAVIOUR(catalogueSwipe)
public:
    Ref<UiRect> area;        // where a swipe may start (the catalogue's card)
    float minSwipe = 90;     // screen pixels across

    void frame() override;

    static void describe(Describe<catalogueSwipe>& d);

private:
    bool dragging_ = false;
    Vec2 from_;
};

}  // namespace rollway
