// The online client on the real menu scene over the embedded backend in the test's data
// folder: the login at menu start, the name check and registration, the score posts (also
// from the game scene), the top ten and the rank line, and every failure path. A wrapper
// around the embedded service makes chosen requests fail as a server would.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "flow/gameManager.h"
#include "leaderboard/Leaderboard.h"
#include "leaderboard/SqliteStore.h"
#include "menu/backendManager.h"
#include "menu/mainMenuManager.h"
#include "platform/backend/Backend.h"
#include "platform/backend/EmbeddedBackend.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

using Kind = BackendError::Kind;

// The embedded service, with failures put in front of chosen requests.
class FaultyService : public BackendService {
public:
    // Shares the data folder with the world under test, so an account made in one launch is still
    // there when the next launch builds a new service over the same folder.
    explicit FaultyService(const std::filesystem::path& dataDir) : inner_(dataDir) {}

    // Every counted request goes through here. Under the lock it is counted and its planned
    // failure, if there is one, is taken out and thrown; otherwise the real call runs. Return
    // types follow the call, so the void requests and those with a result share one path.
    template <class Call>
    auto pass(const std::string& request, Call call) {
        {
            std::lock_guard lock(mutex_);
            // Counted before the failure is looked up, so a refused request counts as sent: a
            // rename that fails still makes calls("rename") return 1.
            ++calls_[request];
            if (auto fault = faults_.find(request); fault != faults_.end()) {
                // Copied out first, because the erase destroys the entry. Erasing before the throw
                // makes each failure serve one request; the next one of that name reaches the real
                // service.
                BackendError error = fault->second;
                faults_.erase(fault);
                throw error;
            }
        }
        // Runs after the lock is released, so a slow request does not hold up failNext() or
        // calls() on the test's side.
        return call();
    }

public:
    // Plans one failure for the next request of this name; a second plan made before the first is
    // used replaces it. The name has to match a key passed to pass() below, since an unknown one
    // is stored and never thrown.
    void failNext(const std::string& request, BackendError error) {
        std::lock_guard lock(mutex_);
        faults_[request] = std::move(error);
    }
    // A name that was never sent gives 0, because the map adds a zero entry on first access.
    int calls(const std::string& request) {
        std::lock_guard lock(mutex_);
        return calls_[request];
    }

    // The first argument of each pass() call is the key that failNext() and calls() use. It
    // differs from the method's name in places: findAccount is "lookup" and setDisplayName is
    // "rename".
    BackendLogin login(const std::string& id) override { return pass("login", [&] { return inner_.login(id); }); }
    void findAccount(const std::string& n) override { pass("lookup", [&] { inner_.findAccount(n); }); }
    void setDisplayName(const std::string& n) override { pass("rename", [&] { inner_.setDisplayName(n); }); }
    void startRun(const std::string& road) override { pass("run", [&] { inner_.startRun(road); }); }
    void postStatistic(std::int32_t v) override { pass("post", [&] { inner_.postStatistic(v); }); }
    std::vector<BackendEntry> readBoard(std::int64_t s, int c, BackendBoard b = BackendBoard::allTime) override {
        return pass("board", [&] { return inner_.readBoard(s, c, b); });
    }
    BackendRank readAroundMe(BackendBoard b = BackendBoard::allTime) override {
        return pass("rank", [&] { return inner_.readAroundMe(b); });
    }
    std::string describe() const override { return "faulty " + inner_.describe(); }

private:
    // Not guarded by mutex_, which covers only the two maps below.
    EmbeddedBackend inner_;
    std::mutex mutex_;
    std::map<std::string, BackendError> faults_;
    std::map<std::string, int> calls_;
};

// Holds one data folder for the whole test and any number of launches over it. The raw pointers
// own nothing and belong to the latest launch(), so they must be read again after each one.
class Online : public ::testing::Test {
protected:
    Online() : world(data.path(), ROLLWAY_ASSET_DIR) {}

    // A launch of the game into the menu; `reachable` is the network at menu start.
    void launch(bool reachable = true) {
        // The order matters: the relaunch gives a new engine, so the screen size, network state
        // and backend have to be set on it afterwards, and before the menu scene loads, because
        // the login goes out at menu start.
        world.relaunch();
        world.engine().input().setScreenSize({720, 1280});
        Device::of(world.engine()).network().setReachable(reachable);
        auto service = std::make_unique<FaultyService>(data.path());
        // Taken before the move, which hands ownership to the backend. The pointer is good until
        // the next launch replaces that service.
        faults = service.get();
        Backend::install(world.engine(), std::move(service));
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(world.engine().loadSceneNow(1)) << world.engine().lastLoadError();
        world.frames(1);
        menu = mainMenuManager::instance.get();
        client = backendManager::instance.get();
        ASSERT_TRUE(menu && client);
        answered();
    }
    Engine& engine() { return world.engine(); }
    Backend& backend() { return Backend::of(engine()); }
    // Frames until every request sent has been answered (the backend works in real time).
    void answered() {
        // The limit is 20 seconds of real time, not of frames, so a lost answer fails the test
        // instead of hanging it. With nothing pending the loop is skipped and no frame runs.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (backend().pending() > 0) {
            ASSERT_LT(std::chrono::steady_clock::now(), end) << "the backend never answered";
            // Frames alone can pass much faster than real time; the pause gives the backend time
            // to work before the next frame looks for its answers.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            world.frames(1);
        }
    }
    // A name typed and submitted, and the check, registration and post that follow.
    void submit(const std::string& name) {
        menu->name_inputField.get()->text = name;
        menu->submitNameButton();
        answered();
        world.frames(1);   // the post goes one frame after the name
        // The first wait can end in the gap where the name is settled and the post has not gone
        // out yet, so a second wait is needed for the post itself.
        answered();
    }
    // The notice panel's first child carries the picture, and the sprite name tells which notice
    // is shown.
    std::string noticePicture() { return menu->nameErrorPanel_Object.get()->child(0)->find<Image>()->sprite; }
    std::vector<std::array<std::string, 3>> rows() {
        std::vector<std::array<std::string, 3>> out;
        Object* list = menu->contentHolder.get();
        // Starts at 1 because child 0 is the fixed first row, which is not a result. The three
        // cells are the rank, the name and the score, read by position.
        for (std::size_t i = 1; i < list->children().size(); ++i) {
            Object* row = list->child(i);
            // A row already marked for destruction can still hang in the list, so it is left out
            // of the count.
            if (row->dying()) continue;
            std::array<std::string, 3> cells;
            for (std::size_t c = 0; c < 3; ++c) cells[c] = row->child(c)->find<Text>()->text;
            out.push_back(cells);
        }
        return out;
    }
    // Looks only at lines written from logStart on. A test with several launches moves the mark
    // forward, so a line from an earlier step cannot satisfy a later check.
    bool logged(const std::string& line) { return Log::containsSince(line, logStart); }

    // Declared before world, whose constructor takes this folder's path; members are built in the
    // order of declaration and destroyed in reverse, so the folder also outlives the world.
    TempDir data;
    TestWorld world;
    FaultyService* faults = nullptr;
    mainMenuManager* menu = nullptr;
    backendManager* client = nullptr;
    // The log history is shared by the whole process, so the mark starts at its present length to
    // keep out the lines of earlier tests.
    std::size_t logStart = Log::history().size();
};

TEST_F(Online, AFirstStartLogsInRegistersAFreeNameAndPostsZero) {
    launch();
    EXPECT_TRUE(logged("Login/created"));
    EXPECT_TRUE(engine().findByClass("gameManager") && gameManager::Instance->login_);
    EXPECT_TRUE(menu->inputNamePanel_Object.activeSelf());   // an account without a name
    EXPECT_FALSE(menu->loadingWebSearches_Object.activeSelf());
    submit("Roller");
    // The terms key appears with a successful registration. The failure cases below expect it to
    // be absent, although the same name was submitted.
    EXPECT_EQ(engine().prefs().getInt("TOS_Agreed", 0), 1);
    EXPECT_TRUE(logged("data sent to leaderboard"));
    EXPECT_FALSE(menu->loadingWebSearches_Object.activeSelf());
    menu->diaplayLeaderboard();
    answered();
    // The only account on the board, so rank 1, with the 0 that is posted after registration.
    EXPECT_EQ(rows(), (std::vector<std::array<std::string, 3>>{{"1", "Roller", "0"}}));
    EXPECT_EQ(client->yourRank_text.get()->text, "Your rank: 1   Best: 0");
}

TEST_F(Online, OfflineAtMenuStartNoLoginAndANameCheckIsRefusedWithTheIndicatorLeftOn) {
    launch(false);
    EXPECT_EQ(faults->calls("login"), 0);
    EXPECT_FALSE(logged("Login/created"));
    menu->name_inputField.get()->text = "Roller";
    menu->submitNameButton();
    EXPECT_EQ(backend().pending(), 0);   // nothing sent
    EXPECT_TRUE(logged("backend: account lookup refused: no login has succeeded yet"));
    EXPECT_EQ(faults->calls("lookup"), 0);
    // Half a second at 60 frames a second. No request went out, so no answer can come to turn the
    // indicator off.
    world.frames(30);
    EXPECT_TRUE(menu->loadingWebSearches_Object.activeSelf());
    EXPECT_FALSE(menu->warningPanel_Object.activeSelf());
}

TEST_F(Online, AReturningDeviceWhoseAccountHasANameIsGreetedWithoutTheNamePanel) {
    launch();
    submit("Roller");
    // The first launch registers the name, so the mark moves on to make the greeting come from the
    // second launch.
    logStart = Log::history().size();
    launch();
    EXPECT_TRUE(logged("Registered user: Roller"));
    EXPECT_FALSE(menu->inputNamePanel_Object.activeSelf());
    EXPECT_FALSE(menu->termsConditionPanel_Object.activeSelf());
}

TEST_F(Online, ADeviceThatLostItsTermsKeyIsAskedAgainAndItsOwnNameCountsAsTaken) {
    launch();
    submit("Roller");
    world.relaunch();   // closes the store before it goes
    // Only the preferences go. The board's own database stays in the folder, so the login still
    // finds the account and its name.
    std::filesystem::remove(data.path() / "prefs.db");
    launch();
    EXPECT_TRUE(menu->termsConditionPanel_Object.activeSelf());
    EXPECT_TRUE(logged("Registered user: Roller"));
    menu->agreedTerms();
    submit("Roller");
    EXPECT_TRUE(menu->nameErrorPanel_Object.activeSelf());
    EXPECT_EQ(noticePicture(), "name_taken");
    EXPECT_FALSE(menu->loadingWebSearches_Object.activeSelf());
    EXPECT_FALSE(engine().prefs().hasKey("TOS_Agreed"));
    // The count belongs to the service of the second launch, so the rename made in the first one
    // is not in it. A taken name stops at the lookup.
    EXPECT_EQ(faults->calls("rename"), 0);
}

// Failures of the requests that report: the warning panel with the service's words.
struct FailureCase {
    const char* name;
    // A key of FaultyService::pass(): "lookup" or "rename" here.
    const char* request;          // the one that fails
    Kind kind;
    bool warning;                 // the warning panel shows the report
    bool registers;               // the name update still goes out
    bool posts;                   // 0 is still posted
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class NameFailures : public Online, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(NameFailures, EachEndsAsItShould) {
    const FailureCase& c = GetParam();
    launch();
    // Planned after launch() has waited for the login, so the failure meets the request made by
    // submit().
    faults->failNext(c.request, BackendError{c.kind, "The service says no."});
    submit("Roller");
    EXPECT_EQ(menu->warningPanel_Object.activeSelf(), c.warning);
    if (c.warning) {
        EXPECT_EQ(menu->error_text.get()->text, "The service says no.");
        // Each request's own line, never the login's.
        EXPECT_TRUE(logged(std::string(c.request) == "lookup" ? "Error while looking up the display name"
                                                              : "Error while registering the display name"));
        EXPECT_FALSE(logged("Error while logging in/creating account"));
    }
    // Refused requests count too. With "rename" failing, the lookup passes, one rename is counted
    // and the 0 is still posted; with "lookup" failing, both counts stay 0.
    EXPECT_EQ(faults->calls("rename"), c.registers ? 1 : 0);
    EXPECT_EQ(faults->calls("post"), c.posts ? 1 : 0);
    EXPECT_FALSE(engine().prefs().hasKey("TOS_Agreed"));
}

INSTANTIATE_TEST_SUITE_P(
    Online, NameFailures,
    ::testing::Values(
        // A lookup that fails for another reason than "no such player" says nothing of the name.
        FailureCase{"LookupWithTheServerDown", "lookup", Kind::unreachable, true, false, false},
        FailureCase{"LookupOfAnInvalidName", "lookup", Kind::invalidName, true, false, false},
        // Taken between the check and the update: the taken-name notice instead.
        FailureCase{"UpdateRefusedAsTaken", "rename", Kind::nameTaken, false, true, true},
        FailureCase{"UpdateRefusedOtherwise", "rename", Kind::invalidName, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Online, ANameTakenAtTheUpdateShowsTheTakenNoticeAndStoresNothing) {
    launch();
    // The lookup goes to the real service, which finds the name free; only the update that follows
    // is refused.
    faults->failNext("rename", BackendError{Kind::nameTaken, "taken"});
    submit("Roller");
    EXPECT_TRUE(menu->nameErrorPanel_Object.activeSelf());
    EXPECT_EQ(noticePicture(), "name_taken");
    EXPECT_TRUE(menu->inputNamePanel_Object.activeSelf());
}

TEST_F(Online, ANameTheServiceRejectsStillPostsZeroAndTheBoardListsTheAccountWithoutAName) {
    launch();
    faults->failNext("rename", BackendError{Kind::invalidName, "no"});
    submit("Roller");
    EXPECT_TRUE(logged("data sent to leaderboard"));
    menu->diaplayLeaderboard();
    answered();
    // The refused rename never reached the embedded service, so its account has no name, yet the
    // post gave it a row.
    EXPECT_EQ(rows(), (std::vector<std::array<std::string, 3>>{{"1", "", "0"}}));
}

TEST_F(Online, AFailedLoginShowsTheReportAndLeavesTheLoginClear) {
    world.relaunch();
    launch();   // a first launch makes the account; the next one's login fails
    logStart = Log::history().size();
    world.relaunch();
    engine().input().setScreenSize({720, 1280});
    // Set up by hand because launch() builds its own service and loads the scene at once, while
    // this failure has to be planned before the login goes out.
    auto service = std::make_unique<FaultyService>(data.path());
    service->failNext("login", BackendError{Kind::unreachable, "The leaderboard server cannot be reached."});
    Backend::install(engine(), std::move(service));
    ASSERT_TRUE(engine().loadSceneNow(1));
    world.frames(1);
    // Only menu is renewed here; faults and client still belong to the earlier launch and must not
    // be used below.
    menu = mainMenuManager::instance.get();
    answered();
    EXPECT_TRUE(menu->warningPanel_Object.activeSelf());
    EXPECT_EQ(menu->error_text.get()->text, "The leaderboard server cannot be reached.");
    EXPECT_TRUE(logged("The leaderboard server cannot be reached."));
    EXPECT_FALSE(gameManager::Instance->login_);
    EXPECT_TRUE(menu->loadingWebSearches_Object.activeSelf());   // as the failed login left it
}

TEST_F(Online, AfterARegistrationTheNameEmptiesAtOnceAndTheAlertHides1point2SecondsLater) {
    launch();
    menu->name_inputField.get()->text = "Roller";
    menu->submitNameButton();
    // Steps one frame at a time instead of calling answered(), so the loop stops on the frame
    // where the alert is first seen. The frame counts below start from there.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!menu->AlertPanel_Object.activeSelf()) {
        ASSERT_LT(std::chrono::steady_clock::now(), end);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        world.frames(1);
    }
    EXPECT_EQ(menu->name_inputField.get()->text, "");
    world.frames(69);   // 1.15 s
    EXPECT_TRUE(menu->AlertPanel_Object.activeSelf());
    world.frames(6);    // 1.25 s
    EXPECT_FALSE(menu->AlertPanel_Object.activeSelf());
}

// A board of twelve players, made before the game starts.
void twelvePlayers(const std::filesystem::path& dataDir) {
    // The same file the embedded service opens. Both objects are gone when the function returns,
    // before the game is launched over it.
    leaderboard::SqliteStore store(dataDir / "backend.db");
    leaderboard::Leaderboard board(store);
    for (int i = 1; i <= 12; ++i) {
        auto account = board.login("device-" + std::to_string(i), true);
        board.rename(account->id, "Player" + std::to_string(i));
        // Scores run from 100 for Player1 to 1200 for Player12, all different, so the order on the
        // board has no ties.
        board.post(account->id, i * 100);
    }
}

TEST_F(Online, TheBoardShowsTenRowsFromOneInOrderTwiceWithoutClosingAndTheRankLine) {
    twelvePlayers(data.path());
    launch();
    submit("Roller");
    // Registration posted 0. With 650 the player stands between Player7 at 700 and Player6 at 600:
    // six players are above, which makes rank 7, and the ten rows end with Player4 at 400.
    client->sendLeaderboard(650);
    answered();
    menu->diaplayLeaderboard();
    answered();
    auto first = rows();
    ASSERT_EQ(first.size(), 10u);
    std::vector<std::string> expected = {"Player12", "Player11", "Player10", "Player9", "Player8",
                                         "Player7",  "Roller",   "Player6",  "Player5", "Player4"};
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(first[i][0], std::to_string(i + 1));
        EXPECT_EQ(first[i][1], expected[i]);
    }
    // Index 6 is rank 7, the player's own row.
    EXPECT_EQ(first[6][2], "650");
    EXPECT_TRUE(menu->Leaderboardpanel_Object.activeSelf());
    EXPECT_FALSE(menu->loadingWebSearches_Object.activeSelf());
    EXPECT_EQ(client->yourRank_text.get()->text, "Your rank: 7   Best: 650");
    menu->diaplayLeaderboard();
    answered();
    EXPECT_EQ(rows().size(), 20u);   // a second set appended
    menu->closeLeaderboard();
    world.frames(1);
    EXPECT_EQ(rows().size(), 0u);
}

TEST_F(Online, AFailedReadLeavesTheBoardHiddenAndReports) {
    launch();
    faults->failNext("board", BackendError{Kind::other, "The board is closed."});
    menu->diaplayLeaderboard();
    answered();
    // The failed read must not leave an empty board open; the warning panel is what the player
    // sees.
    EXPECT_FALSE(menu->Leaderboardpanel_Object.activeSelf());
    EXPECT_TRUE(menu->warningPanel_Object.activeSelf());
    EXPECT_EQ(menu->error_text.get()->text, "The board is closed.");
}

TEST_F(Online, APostFromTheGameSceneWorksAndAFailureThenOnlyLogs) {
    launch();
    ASSERT_TRUE(engine().loadSceneNow(2)) << engine().lastLoadError();
    world.frames(2);
    ASSERT_FALSE(backendManager::instance.alive());   // gone with the menu, still readable
    // The call goes through the reference to a component whose scene has been replaced, so sending
    // a score must not depend on anything of the menu being present.
    backendManager::instance->sendLeaderboard(321);
    answered();
    EXPECT_TRUE(logged("data sent to leaderboard"));
    faults->failNext("post", BackendError{Kind::unreachable, "The server went away."});
    // Moved past the successful post, so the checks below see only the lines of the failing one.
    logStart = Log::history().size();
    backendManager::instance->sendLeaderboard(400);
    answered();
    EXPECT_TRUE(logged("Error while sending the score to the leaderboard"));
    EXPECT_FALSE(logged("Error while logging in/creating account"));
    EXPECT_TRUE(logged("The server went away."));
    // The failure leaves the player in the game scene; there is no menu here to show a warning, so
    // the log is the only report.
    EXPECT_EQ(engine().currentScene(), 2);
}

TEST_F(Online, ANewBestInARunIsPostedAndAnEqualOneIsNot) {
    launch();
    ASSERT_TRUE(engine().loadSceneNow(2)) << engine().lastLoadError();
    world.frames(2);
    gameManager& game = *gameManager::Instance.get();
    // Taken as a base so that the check counts only the posts made by this run.
    int before = faults->calls("post");
    std::int32_t best = engine().prefs().getInt("HighScore", 0);
    // The first call raises the stored best by 50, so the second brings an equal score. Only a
    // score strictly above the best is posted, hence one post for two calls.
    game.setPrefs_HighScore(best + 50);
    game.setPrefs_HighScore(best + 50);   // not above the best: no post
    answered();
    EXPECT_EQ(faults->calls("post"), before + 1);
    EXPECT_TRUE(logged("data sent to leaderboard"));
}

}  // namespace
}  // namespace rollway::test
