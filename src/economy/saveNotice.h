#pragma once
// The notice that progress cannot be kept: shown over the menu or the run the first time
// the store cannot write (at open, or when the disk refuses a flush), with the system's
// reason in the player's words ("Progress can't be saved: the disk is full"). Once per
// game: the player has been told, and the game goes on trying to save meanwhile.

#include <string>

#include "platform/scene/ClassInfo.h"

namespace rollway {

class Text;

class saveNotice : public Behaviour {
    ROLLWAY_BEHAVIOUR(saveNotice)
public:
    ObjectRef panel;          // hidden in the scene; its OK control hides it again
    Ref<Text> report_text;

    void frame() override;
    static void describe(Describe<saveNotice>& d);

    static bool shown;        // the player has seen it in this game
};

}  // namespace rollway
