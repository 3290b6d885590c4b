#pragma once
// The game's client of the online leaderboard: logs the device in when the menu starts,
// registers the player's display name, posts new best scores and reads the top ten (and
// the player's own rank) into the menu's leaderboard panel. It has no panels of its own: it
// drives the menu's (mainMenuManager::instance). One per load of the menu scene; the game
// scene posts through `instance` after the menu has gone, which needs nothing of the scene.
//
// Main thread only: the backend hands every answer to its handler during the frame.

#include <optional>
#include <string>
#include <vector>

#include "platform/math/Colour.h"
#include "platform/scene/ClassInfo.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Routine.h"

namespace rollway {

class Image;
class Text;
class mainMenuManager;
struct BackendError;
struct BackendLogin;
struct BackendEntry;
struct BackendRank;

class backendManager : public Behaviour {
    ROLLWAY_BEHAVIOUR(backendManager)
public:
    static StaticInstance<backendManager> instance;

    Ref<Text> yourRank_text;   // under the ten rows: the player's own position and best
    // The panel's "This week / All time" switch: the chosen side in chosenColour.
    Ref<Image> weekButton_Image;
    Ref<Image> allTimeButton_Image;
    Colour chosenColour = Colour::white();
    Colour otherColour = Colour::white();
    ObjectRef boardPage_Object;   // the button to the server's public page; hidden without one

    void created() override;   // registers unless another client is registered
    void started() override;   // logs in once per application, when the network is there

    void startRun();                            // a run begins on the chosen road: its best posts with it
    void sendLeaderboard(int score);            // posts to the "Leaderboard" statistic
    void getLeaderboard();                      // the top ten into the menu's list
    void showWeek();                            // the switch: this week's board, read again
    void showAllTime();                         // the switch: all time's board, read again
    void openBoardPage();                       // the server's public page, with the player's rank
    void checkAvailibility(std::string name);   // is the display name free (and register it)
    void registration(std::string userName);    // sets the account's display name

    static void describe(Describe<backendManager>& d);

private:
    void login();
    void onSuccess(const BackendLogin& result);
    void onError(const BackendError& error);   // the login's
    void onPostError(const BackendError& error);
    void onReadError(const BackendError& error);
    // Each request's own first line, then the report: logged, and shown while the menu is there.
    void failed(const std::string& line, const BackendError& error);
    void postStoredBest();
    void onLeaderboardUpdate();
    void onLeaderboardGet(const std::vector<BackendEntry>& entries);
    void onRankGet(const BackendRank& rank);
    void onSuccess_FindDuplicate();
    void onError_FindDuplicate(const BackendError& error);
    void onSuccessfullRegistration();
    void onRegistrationError(const BackendError& error);
    void showTakenName();
    void showBoard(bool week);

    bool week_ = false;   // the board the panel shows
    Routine registerProcess();
    Routine errorPanels(ObjectRef panel);   // empties the name, shows the notice for 1.2 s

    mainMenuManager* menu() const;          // the menu while its scene is loaded, else null
    template <class... Args, class Handler>
    auto handler(Handler method);           // a result handler that keeps this client alive

    std::optional<std::string> playerName = std::string();
};

}  // namespace rollway
