#pragma once
// A label that shows the wallet's balance while it is on screen (the not-enough-coins
// notice tells the player what they have): its Text reads `format` with "{coins}" replaced
// by the balance, rewritten whenever the balance changes.

#include <cstdint>
#include <string>

#include "platform/scene/ClassInfo.h"

namespace rollway {

class walletLabel : public Behaviour {
    ROLLWAY_BEHAVIOUR(walletLabel)
public:
    std::string format = "{coins}";

    void started() override;
    void frame() override;
    static void describe(Describe<walletLabel>& d);

private:
    void refresh();
    std::int32_t shown_ = 0;
    bool written_ = false;
};

}  // namespace rollway
