#pragma once
// The menu's client of the online backend: the name check and the leaderboard read that
// the menu asks for. The online service lands later; until then each request ends at once
// as a failure would, so the menu's online-wait indicator never stays up: the warning
// panel says the service is not there yet. One per load of the menu scene.

#include <string>

#include "platform/scene/ClassInfo.h"

namespace rollway {

class backendManager : public Behaviour {
    ROLLWAY_BEHAVIOUR(backendManager)
public:
    static StaticInstance<backendManager> instance;

    void created() override;   // registers unless another client is registered

    void checkAvailibility(std::string name);   // is the display name free (and register it)
    void getLeaderboard();                      // the top ten into the menu's list

    static void describe(Describe<backendManager>& d);

private:
    void notAvailable(const std::string& what);
};

}  // namespace rollway
