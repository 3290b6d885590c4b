// Bad input that fuzzing found, played against the real game: each is refused with a clear
// message (the file, the place or the line, and what is really wrong), and none crashes it.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <ostream>
#include <unistd.h>

#include <sqlite3.h>

#include "platform/store/PrefsStore.h"
#include "scenario/RunGame.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

namespace fs = std::filesystem;

std::string repeat(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * std::size_t(n));
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

std::string scene(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }
// `levels` objects, each the only child of the one before.
std::string chain(int levels, const std::string& leaf = R"({"name": "leaf"})") {
    return repeat(R"({"name": "o", "children": [)", levels - 1) + leaf + repeat("]}", levels - 1);
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

long long nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// One case's folder: assets/ (the splash scene and templates it names), data/, case.rws.
struct Folder {
    fs::path root;
    fs::path assets() const { return root / "assets"; }
    fs::path data() const { return root / "data"; }
    void write(const fs::path& relative, const std::string& text) const {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative, std::ios::binary) << text;
    }
};

struct BadInput {
    const char* name;
    std::function<void(const Folder&)> setUp;   // the input: files in the case's folder
    const char* flags;                          // "--script" plays case.rws
    int runs;                                   // the same run, this many times
    int status;
    std::string message;                        // part of the last run's output; "{root}" is the folder
    std::function<void(const Folder&, const std::string& output)> check;   // anything more to see
};
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

void splash(const Folder& f, const std::string& text) { f.write("assets/scenes/splash.json", text); }
void script(const Folder& f, const std::string& line) { f.write("case.rws", "frames 1\n" + line + "\n"); }

// The error line names the file and place, and stays short: nothing is dumped.
void shortError(const Folder&, const std::string& output) {
    auto at = output.rfind("rollway: ");
    ASSERT_NE(at, std::string::npos) << output;
    EXPECT_LT(output.size() - at, 400u) << output.substr(at, 400);
}

// An unreadable store, and several kept copies from this second and the next ones there
// already: the game keeps its own beside them and overwrites none.
void unreadableStoreBesideKeptCopies(const Folder& f) {
    long long now = nowSeconds();
    for (long long t = now; t < now + 4; ++t) f.write("data/prefs.db.corrupt-" + std::to_string(t), "kept at " + std::to_string(t));
    f.write("data/prefs.db.corrupt-" + std::to_string(now) + "-2", "kept second");
    f.write("data/prefs.db", "not a database, the first");
}

void everyCopyKept(const Folder& f, const std::string& output) {
    int ours = 0, others = 0;
    for (const auto& e : fs::directory_iterator(f.data())) {
        std::string name = e.path().filename().string();
        if (name.rfind("prefs.db.corrupt-", 0) != 0) continue;
        std::string bytes = bytesOf(e.path());
        if (bytes.rfind("kept ", 0) == 0) {
            ++others;
            bool second = name.size() > 2 && name.compare(name.size() - 2, 2, "-2") == 0;
            EXPECT_EQ(bytes, second ? "kept second" : "kept at " + name.substr(std::string("prefs.db.corrupt-").size()))
                << name << " was overwritten";
        } else {
            ++ours;
            EXPECT_TRUE(bytes == "not a database, the first" || bytes == "not a database, the second") << name;
        }
    }
    EXPECT_EQ(others, 5);
    EXPECT_EQ(ours, 2) << output;
}

// The second run of the store case finds a store unreadable again.
void spoilTheStore(const Folder& f) { f.write("data/prefs.db", "not a database, the second"); }

void unwritableFolder(const Folder& f) {
    fs::create_directories(f.data());
    fs::permissions(f.data(), fs::perms::owner_read | fs::perms::owner_exec);
}

// A store as another program might leave it, made with SQLite itself.
void sqlStore(const Folder& f, const char* sql) {
    fs::create_directories(f.data());
    sqlite3* db = nullptr;
    sqlite3_open((f.data() / "prefs.db").c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// A healthy store of the game's, marked as written by a later SQLite: it reads, but every
// write would fail. It is the player's progress all the same: shown, kept where it is.
void readOnlyFormat(const Folder& f) {
    { PrefsStore store(f.data()); store.setInt("Coins", 250); }
    std::fstream file(f.data() / "prefs.db", std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(18);
    file.put(char(9));   // the file format's write version
}

// A store file the store fuzzer found (its last byte there says "no journal"): it reads as
// sound to a quick check, but its key index is at odds with its rows.
void foundByTheFuzzer(const Folder& f) {
    std::string bytes = bytesOf(fs::path(ROLLWAY_SOURCE_DIR) / "fuzz/corpus/store_open/found_index_disagrees.db");
    bytes.pop_back();
    f.write("data/prefs.db", bytes);
}

// The game starts fresh beside the kept copy, and its new store takes writes.
void freshStoreWrites(const Folder& f, const std::string& output) {
    PrefsStore store(f.data());
    EXPECT_TRUE(store.persistent()) << output;
    store.setInt("Coins", 7);
    EXPECT_TRUE(store.flush()) << output;
    int kept = 0;
    for (const auto& e : fs::directory_iterator(f.data())) kept += e.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0;
    EXPECT_EQ(kept, 1) << output;
}

// The store is where it was, as it was, and nothing was set aside.
void keptInPlace(const Folder& f, const std::string& output) {
    PrefsStore store(f.data());
    EXPECT_EQ(store.getInt("Coins"), 250) << output;
    for (const auto& e : fs::directory_iterator(f.data()))
        EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << output;
}

void notCalledUnreadable(const Folder&, const std::string& output) {
    EXPECT_EQ(output.find("unreadable"), std::string::npos) << output;
    EXPECT_EQ(output.find("No such file"), std::string::npos) << output;
}

const BadInput cases[] = {
    {"ArraysFiftyThousandDeep", [](const Folder& f) { splash(f, scene(repeat("[", 50000) + repeat("]", 50000))); }, "", 1, 1,
     "splash.json: line 1, column 112: lists and objects nested deeper than 100 levels", shortError},
    {"ChildrenTwentyThousandDeep", [](const Folder& f) { splash(f, scene(chain(20000))); }, "", 1, 1,
     "splash.json: line 1, column 1337: lists and objects nested deeper than 100 levels", shortError},
    {"ChildrenFortyDeep", [](const Folder& f) { splash(f, scene(chain(40))); }, "", 1, 1,
     "splash.json: objects[0] 'o' > children[0] 'o' > children[0] 'o' > ... 27 more ... > children[0] 'o' > "
     "children[0] 'o' > children[0] 'o': objects nested deeper than 32 levels",
     shortError},
    {"TemplateCopiesNestedTooDeep",
     [](const Folder& f) {
         f.write("assets/templates/tower.json", chain(20));
         splash(f, scene(chain(15, R"({"template": "tower"})")));
     },
     "", 1, 1, "> children[0] 'tower': template 'tower' (20 levels) copied here makes objects nested deeper than 32 levels",
     shortError},
    {"TemplateArraysTooDeep",
     [](const Folder& f) {
         f.write("assets/templates/pit.json", R"({"name": "pit", "position": )" + repeat("[", 300) + repeat("]", 300) + "}");
         splash(f, scene(R"({"template": "pit"})"));
     },
     "", 1, 1, "template 'pit' cannot be used: {root}/assets/templates/pit.json: line 1, column 128: lists and objects nested deeper",
     shortError},
    {"AHugeEntryIsShownByItsStart",
     [](const Folder& f) { splash(f, scene("[" + repeat("[1, 2, 3], ", 100000) + "[]]")); }, "", 1, 1,
     "splash.json: objects[0] '?': expected an object entry, found [[1,2,3],[1,2,3],", shortError},
    {"PositionBeyondAFloat", [](const Folder& f) { splash(f, scene(R"({"name": "far", "position": [0, 1e300, 0]})")); }, "", 1,
     1, "splash.json: objects[0] 'far': 'position' holds a number out of a float's range: 1e+300", shortError},
    {"AFolderInPlaceOfTheScene", [](const Folder& f) { fs::create_directories(f.assets() / "scenes" / "splash.json"); }, "", 1,
     1, "splash.json: cannot be read: it is a folder, not a file", shortError},
    {"ATinySeconds", [](const Folder& f) { script(f, "seconds 1e-320"); }, "--script", 1, 2,
     "line 2: seconds needs a number 0 or from 0.001 to 10000: seconds 1e-320", {}},
    {"InfiniteSeconds", [](const Folder& f) { script(f, "seconds inf"); }, "--script", 1, 2, "line 2: seconds needs a number", {}},
    {"SecondsNotANumber", [](const Folder& f) { script(f, "seconds nan"); }, "--script", 1, 2, "line 2: seconds needs a number", {}},
    {"SecondsPastAnyRun", [](const Folder& f) { script(f, "seconds 1e300"); }, "--script", 1, 2, "line 2: seconds needs a number", {}},
    {"FramesPastAnyCounter", [](const Folder& f) { script(f, "frames 99999999999999999999"); }, "--script", 1, 2,
     "line 2: frames needs a whole number from 0 to 10000000: frames 99999999999999999999", {}},
    {"AnEndlessLogWait", [](const Folder& f) { script(f, "until-log never written 99999999999999999999"); }, "--script", 1, 2,
     "line 2: until-log's limit needs a whole number from 1 to 10000000", {}},
    {"APointerAtInfinity", [](const Folder& f) { script(f, "pointer-down inf 10"); }, "--script", 1, 2,
     "line 2: needs X Y in screen pixels, each a number from -10000 to 10000", {}},
    {"AnExpectedNaN", [](const Folder& f) { script(f, "expect scene == nan"); }, "--script", 1, 2,
     "line 2: expect's VALUE nan is not a finite number", {}},
    {"AFolderInPlaceOfTheScript", [](const Folder& f) { fs::create_directories(f.root / "case.rws"); }, "--script", 1, 2,
     "case.rws cannot be read: it is a folder, not a file", {}},
    {"TwoUnreadableStoresInOneSecond", unreadableStoreBesideKeptCopies, "", 2, 0, "is unreadable", everyCopyKept},
    {"AStoreThisSQLiteOnlyReads", readOnlyFormat, "", 1, 0,
     "prefs.db cannot be written (the save file is of a newer kind); the progress shows", keptInPlace},
    {"ATableThatIsNotAStore",
     [](const Folder& f) {
         sqlStore(f, "CREATE TABLE prefs (key TEXT, int_value INTEGER, text_value TEXT);"
                     "INSERT INTO prefs VALUES ('Coins', 1, NULL), ('Coins', 2, NULL);");
     },
     "", 1, 0, "prefs.db is unreadable (its tables are not a preferences store's); kept as", freshStoreWrites},
    {"AKeyIndexAtOddsWithItsRows", foundByTheFuzzer, "", 1, 0,
     "prefs.db is unreadable (database disk image is malformed); kept as", freshStoreWrites},
    {"AMissingStoreInAnUnwritableFolder", unwritableFolder, "", 1, 0,
     "preferences store {root}/data/prefs.db cannot be created (the folder {root}/data cannot be written: Permission "
     "denied)",
     notCalledUnreadable},
};

class BadInputs : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputs, AreAClearErrorAndNeverACrash) {
    const BadInput& c = GetParam();
    TempDir dir;
    Folder f{dir.path()};
    c.setUp(f);
    if (!fs::exists(f.assets() / "scenes" / "splash.json")) splash(f, scene(""));
    std::string args = "--headless --frames 3 --assets '" + f.assets().string() + "' --data-dir '" + f.data().string() + "'";
    if (std::string(c.flags) == "--script") args += " --script '" + (f.root / "case.rws").string() + "'";
    // Root passes over folder permissions: without the capabilities that let it, it cannot.
    std::string launcher = ::geteuid() == 0 ? "setpriv --bounding-set -dac_override,-dac_read_search" : "";
    GameRun run;
    for (int i = 0; i < c.runs; ++i) {
        if (i > 0) spoilTheStore(f);
        run = runGame(args, launcher);
    }
    std::error_code ec;   // the folder can go
    fs::permissions(f.data(), fs::perms::owner_all, fs::perm_options::add, ec);
    EXPECT_EQ(run.status, c.status) << run.output.substr(0, 2000);
    std::string message = c.message;
    for (auto at = message.find("{root}"); at != std::string::npos; at = message.find("{root}"))
        message.replace(at, 6, f.root.string());
    EXPECT_NE(run.output.find(message), std::string::npos) << run.output.substr(0, 2000);
    if (c.check) c.check(f, run.output);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInputs, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rollway::test
