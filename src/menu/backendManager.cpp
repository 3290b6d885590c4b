/*
 * Carries the menu's leaderboard actions to the backend and brings each answer back into the
 * menu's panels. Every request follows one pattern: a loading sign or a cleared text, a call on
 * Backend, then a success and an error handler bound to this object. Login leads on to posting the
 * best kept on the device, and a name check leads on to registration and a first score of 0. The
 * menu is looked up afresh in each handler, because it may have gone while the answer was on its
 * way.
 */
#include "menu/backendManager.h"

#include <algorithm>
#include <memory>

#include "economy/StoreKeys.h"
#include "economy/prefsManager.h"
#include "flow/gameManager.h"
#include "menu/mainMenuManager.h"
#include "platform/backend/Backend.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAnimator.h"
#include "platform/scene/Singleton.h"

namespace rollway {

StaticInstance<backendManager> backendManager::instance;

void backendManager::created() {
    claimInstance(*this, instance);
}

// Runs at each load of the menu, but logs in once per game: login_ lives on gameManager, not here,
// so a new client finds it already set. Without a network nothing is sent, and login_ stays as it
// was for a later load to try again.
void backendManager::started() {
    // Said once a game, in the menu's warning panel: the board of this device started over.
    static bool toldOfTheBoard = false;
    std::string notice = Backend::of(engine()).service().notice();
    if (!notice.empty() && !toldOfTheBoard)
        if (mainMenuManager* m = menu()) {
            // Set only once a menu was there to show the notice, so a start without one does not
            // use up the single telling.
            toldOfTheBoard = true;
            Log::info("backend: " + notice);
            if (Text* report = m->error_text.get()) report->text = notice;
            showAnimated(m->warningPanel_Object);
        }
    if (!Device::of(engine()).internetReachable()) return;
    if (gameManager* game = gameManager::Instance.get(); game && game->login_) {
        Log::info("login already!");
        return;
    }
    login();
}

mainMenuManager* backendManager::menu() const {
    return mainMenuManager::instance.live();
}

// The backend may answer after this client's scene has gone: the handler holds the client.
template <class... Args, class Handler>
auto backendManager::handler(Handler method) {
    // The lambda's own shared pointer is what keeps the client alive until the answer. The caller
    // spells out the answer's type, as in handler<BackendLogin>, since it cannot be deduced from
    // the method alone; handler<> is for answers that carry nothing.
    auto self = std::static_pointer_cast<backendManager>(shared_from_this());
    return [self, method](const Args&... args) { ((*self).*method)(args...); };
}

// --- login -------------------------------------------------------------------------------------

void backendManager::login() {
    if (mainMenuManager* m = menu()) m->loadingWebSearches_Object.setActive(true);
    Backend::of(engine()).login(Device::of(engine()).uniqueId(), handler<BackendLogin>(&backendManager::onSuccess),
                                handler<BackendError>(&backendManager::onError));
}

// The order matters little to the board but much to the player: login_ is set before the early
// return for a known name, so both outcomes count as logged in.
void backendManager::onSuccess(const BackendLogin& result) {
    if (mainMenuManager* m = menu()) m->loadingWebSearches_Object.setActive(false);
    Log::info("Login/created");
    if (gameManager* game = gameManager::Instance.get()) game->login_ = true;
    postStoredBest();
    if (result.profile) playerName = result.profile->displayName;
    // Asks whether playerName holds a value, not whether its text is empty. Only without a value
    // does the panel for entering a name open.
    if (playerName) {
        Log::info("Registered user: " + *playerName);
        return;
    }
    if (mainMenuManager* m = menu()) showAnimated(m->inputNamePanel_Object);
}

void backendManager::onError(const BackendError& error) { failed("Error while logging in/creating account", error); }

// The log is written before the menu is looked for, so a failure leaves a trace even when there is
// no panel to show it in.
void backendManager::failed(const std::string& line, const BackendError& error) {
    Log::info(line);
    Log::info(error.report);
    mainMenuManager* m = menu();
    if (!m) return;   // from the game scene: nothing to show it on
    if (Text* report = m->error_text.get()) report->text = error.report;
    showAnimated(m->warningPanel_Object);
}

// --- name check and registration -----------------------------------------------------------------

void backendManager::checkAvailibility(std::string name) {
    // A lookup that succeeds is the bad outcome here: an account was found, so the name is taken.
    // The name is kept in playerName before the request, because registerProcess reads it from
    // there once the lookup has failed with notFound.
    if (mainMenuManager* m = menu()) m->loadingWebSearches_Object.setActive(true);
    playerName = name;
    Backend::of(engine()).findAccount(name, handler<>(&backendManager::onSuccess_FindDuplicate),
                                      handler<BackendError>(&backendManager::onError_FindDuplicate));
}

void backendManager::onSuccess_FindDuplicate() {
    // Someone bears the name already.
    showTakenName();
}

void backendManager::showTakenName() {
    // Reached from the lookup and from a registration that lost the name in between. The sprite on
    // the notice's first child is set before the panel appears, so the right picture is there from
    // its first frame.
    mainMenuManager* m = menu();
    if (!m) return;
    if (Object* notice = m->nameErrorPanel_Object.get())
        if (Object* first = notice->child(0))
            if (Image* image = first->find<Image>()) image->sprite = m->DuplicateNameError_Sprite;
    startRoutine(errorPanels(m->nameErrorPanel_Object));
    m->loadingWebSearches_Object.setActive(false);
}

void backendManager::onError_FindDuplicate(const BackendError& error) {
    // Only "no such player" makes the name free: a server that is down says nothing about it.
    if (error.kind == BackendError::Kind::notFound) startRoutine(registerProcess());
    else failed("Error while looking up the display name", error);
}

// Does not wait for the registration's answer: the 0 is posted one frame after the name was sent,
// whatever becomes of the name. Both go through the same handlers as any other registration or
// score.
Routine backendManager::registerProcess() {
    registration(playerName.value_or(""));
    co_await NextFrame{};
    sendLeaderboard(0);
}

void backendManager::registration(std::string userName) {
    Backend::of(engine()).setDisplayName(userName, handler<>(&backendManager::onSuccessfullRegistration),
                                         handler<BackendError>(&backendManager::onRegistrationError));
}

void backendManager::onSuccessfullRegistration() {
    // The menu is fetched once and tested twice, because the agreement to the terms in between has
    // to be stored even when the menu has gone.
    mainMenuManager* m = menu();
    if (m) startRoutine(errorPanels(m->AlertPanel_Object));
    engine().prefs().setInt(storeKey::termsAgreed, 1);
    if (m) {
        m->loadingWebSearches_Object.setActive(false);
        hideAnimated(m->inputNamePanel_Object);
    }
}

void backendManager::onRegistrationError(const BackendError& error) {
    // Taken between the check and the update: the same notice as a taken name, nothing stored.
    if (error.kind == BackendError::Kind::nameTaken) showTakenName();
    else failed("Error while registering the display name", error);
}

// `panel` is taken by value so that the copy lives in the coroutine's frame; a reference could
// dangle by the time the 1.2 seconds are over. The input field is emptied at the start, so the
// player types the next name afresh.
Routine backendManager::errorPanels(ObjectRef panel) {
    if (mainMenuManager* m = menu())
        if (InputField* field = m->name_inputField.get()) field->clear();
    panel.setActive(true);
    co_await WaitSeconds{1.2f};
    panel.setActive(false);
}

// --- scores ----------------------------------------------------------------------------------------

void backendManager::startRun() {
    // A failure is only logged, since the player is already on the way into a run. The handlers
    // use nothing of this client, so they capture nothing.
    Backend::of(engine()).startRun(engine().prefs().getString(storeKey::selectedEnv), [] {}, [](const BackendError& error) {
        Log::info("backendManager: the run's start could not be told: " + error.report);
    });
}

// A failed post opens the warning panel only if the menu is loaded; from the game scene it ends in
// the log.
void backendManager::sendLeaderboard(int score) {
    Backend::of(engine()).postStatistic(score, handler<>(&backendManager::onLeaderboardUpdate),
                                        handler<BackendError>(&backendManager::onPostError));
}

void backendManager::onPostError(const BackendError& error) { failed("Error while sending the score to the leaderboard", error); }

// A best scored while not logged in (offline, or straight into a run) reaches the board at
// the next login where the board takes it (the embedded one does; rollway-server takes only
// the bests of runs it saw start); the board keeps the best of what it is sent, so a post
// too many is harmless.
void backendManager::postStoredBest() {
    // Takes the larger of the stored best and the one gameManager holds, as either may be ahead.
    // Zero or less means there is nothing worth sending.
    std::int32_t best = engine().prefs().getInt(storeKey::highScore, 0);
    if (gameManager* game = gameManager::Instance.get()) best = std::max(best, game->highScore());
    if (best <= 0) return;
    // The post is made from inside the read's answer, possibly after the scene has gone, hence the
    // strong `self` and the copied `best`.
    Backend::of(engine()).readAroundMe(
        [self = std::static_pointer_cast<backendManager>(shared_from_this()), best](const BackendRank& rank) {
            // With 120 on the device, a board value of 120 or 150 ends here, while 90 or no value
            // at all goes on to post 120.
            if (rank.value && *rank.value >= best) return;
            Log::info("posting the best kept on this device: " + std::to_string(best));
            // A server that takes only the bests of runs it saw start refuses it; the best
            // stays on the device and the player is not troubled with it.
            Backend::of(self->engine()).postStatistic(
                best, self->handler<>(&backendManager::onLeaderboardUpdate), [](const BackendError& error) {
                    Log::info("backendManager: the best kept on this device was not taken: " + error.report);
                });
        },
        [](const BackendError& error) {
            Log::info("backendManager: the board's best for this player could not be read: " + error.report);
        });
}

void backendManager::onLeaderboardUpdate() { Log::info("data sent to leaderboard"); }

void backendManager::getLeaderboard() {
    // Cleared at once, so the rank of the board shown before does not stand beside the new one
    // while the answer is awaited, or after a read that fails.
    if (Text* rank = yourRank_text.get()) rank->text.clear();
    if (Image* week = weekButton_Image.get()) week->colour = week_ ? chosenColour : otherColour;
    if (Image* all = allTimeButton_Image.get()) all->colour = week_ ? otherColour : chosenColour;
    Backend& backend = Backend::of(engine());
    // Asked with no player, just to learn whether there is a page at all; an empty answer hides
    // the button.
    boardPage_Object.setActive(!backend.service().boardPage("").empty());
    // Chosen once for both reads below, so the rows and the player's rank are asked of the same
    // board.
    BackendBoard board = week_ ? BackendBoard::week : BackendBoard::allTime;
    // Positions count from 0, so this asks for places 1 to 10. The rows and the rank are separate
    // requests with separate answers, and neither handler may count on the other having run. A
    // failed board read is shown to the player, a failed rank read only logged.
    backend.readBoard(0, 10, handler<std::vector<BackendEntry>>(&backendManager::onLeaderboardGet),
                      handler<BackendError>(&backendManager::onReadError), board);
    backend.readAroundMe(handler<BackendRank>(&backendManager::onRankGet), [](const BackendError& error) {
        Log::info("backendManager: the player's rank could not be read: " + error.report);
    }, board);
}

void backendManager::openBoardPage() {
    // The page is asked for again with the player's name, and an empty answer opens nothing.
    std::string page = Backend::of(engine()).service().boardPage(playerName.value_or(""));
    if (!page.empty()) Device::of(engine()).openUrl(page);
}

void backendManager::showWeek() { showBoard(true); }
void backendManager::showAllTime() { showBoard(false); }

void backendManager::showBoard(bool week) {
    // Pressing the side already chosen costs no request and leaves the rows in place.
    if (week == week_) return;
    week_ = week;
    // The rows have to go before the new read, because onLeaderboardGet adds to the list and
    // removes nothing.
    if (mainMenuManager* m = menu()) m->clearLeaderboardRows();
    getLeaderboard();
}

void backendManager::onReadError(const BackendError& error) { failed("Error while reading the leaderboard", error); }

void backendManager::onLeaderboardGet(const std::vector<BackendEntry>& entries) {
    mainMenuManager* m = menu();
    if (!m) return;
    for (const BackendEntry& entry : entries) {
        // Each entry becomes a new copy of the template under contentHolder. A copy that could not
        // be made is skipped, and the remaining entries still get their rows.
        ObjectRef row = engine().instantiate(m->scoreboard_Template, m->contentHolder);
        Object* cells = row.get();
        if (!cells) continue;
        // The order must match the template's children: child 0 shows the place, child 1 the name,
        // child 2 the score. An entry at position 0 with value 87 reads "1", its name, "87". A
        // missing child or one without a Text is passed over.
        const std::string texts[] = {std::to_string(entry.position + 1), entry.displayName,
                                     std::to_string(entry.value)};
        for (std::size_t i = 0; i < 3; ++i)
            if (Object* cell = cells->child(i))
                if (Text* text = cell->find<Text>()) text->text = texts[i];
    }
    // Reached for an empty board too: the panel then opens with no new rows.
    m->loadingWebSearches_Object.setActive(false);
    showAnimated(m->Leaderboardpanel_Object);
}

void backendManager::onRankGet(const BackendRank& rank) {
    Text* line = yourRank_text.get();
    if (!line) return;
    // Both parts are needed for a rank line. Position 4 with value 87 gives rank 5 and best 87; if
    // either is absent, the player is told that no score was posted.
    if (rank.position && rank.value)
        line->text = "Your rank: " + std::to_string(*rank.position + 1) + "   Best: " + std::to_string(*rank.value);
    else
        line->text = "Your rank: no score posted yet";
}

// The strings stand apart from the C++ names, so renaming a member here does not rename it for
// whatever looks it up by its string.
void backendManager::describe(Describe<backendManager>& d) {
    d.instance(&instance)
        .field("yourRank_text", &backendManager::yourRank_text)
        .field("weekButton_Image", &backendManager::weekButton_Image)
        .field("allTimeButton_Image", &backendManager::allTimeButton_Image)
        .field("chosenColour", &backendManager::chosenColour)
        .field("otherColour", &backendManager::otherColour)
        .field("boardPage_Object", &backendManager::boardPage_Object)
        .method("openBoardPage", &backendManager::openBoardPage)
        .method("showWeek", &backendManager::showWeek)
        .method("showAllTime", &backendManager::showAllTime)
        .method("sendLeaderboard", &backendManager::sendLeaderboard)
        .method("getLeaderboard", &backendManager::getLeaderboard)
        .method("checkAvailibility", &backendManager::checkAvailibility)
        .method("registration", &backendManager::registration);
}

ROLLWAY_REGISTER(backendManager)

}  // namespace rollway
