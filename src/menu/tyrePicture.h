#pragma once
// A tyre drawn on the UI from a garage look, seen from the side and turning: its children
// by name are the tread ("Tread"), the lugs round its edge ("Lug0", "Lug1", ...), the rim
// ("Rim"), two spokes ("SpokeA", "SpokeB") and the cap ("Cap"). The menu's tyre shows the
// equipped look; the garage's preview is shown the look on its page.

#include <string>
#include <vector>

#include "platform/scene/ClassInfo.h"

namespace rollway {

class tyreLook;

class tyrePicture : public Behaviour {
    ROLLWAY_BEHAVIOUR(tyrePicture)
public:
    float turnSpeed = 90;      // degrees a second, clockwise: the tyre rolls to the right
    float lugRadius = 100;     // canvas units from the centre to a lug
    float lugStep = 6;         // how far a zig-zag's or a block's outer lug stands out
    std::string shown;         // the look's id now shown (read by scripts)

    void started() override;   // shows the equipped look unless one was shown already
    void frame() override;     // turns it (in real time: the menu's pauses do not stop it)
    void show(const tyreLook& look);
    void showEquipped();

    static void describe(Describe<tyrePicture>& d);

private:
    void findParts();
    void placeLugs();
    std::vector<ObjectRef> lugs_;          // found once: a turning frame looks nothing up
    ObjectRef spokes_[2];
    float angle_ = 0;
    std::string pattern_;
};

}  // namespace rollway
