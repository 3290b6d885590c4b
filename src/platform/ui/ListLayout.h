#pragma once
// Stacks its object's active child widgets from the top down, each as tall as its own
// `size.y`, `spacing` apart; horizontally each child keeps its own anchors. For lists whose
// rows are created at run time (the leaderboard).

#include "platform/scene/Behaviour.h"
#include "platform/scene/ClassInfo.h"

namespace rollway {

class ListLayout : public Behaviour {
    ROLLWAY_BEHAVIOUR(ListLayout)
public:
    float spacing = 8;     // canvas units between rows
    float padding = 0;     // canvas units above the first row
    static void describe(Describe<ListLayout>& d);
};

}  // namespace rollway
