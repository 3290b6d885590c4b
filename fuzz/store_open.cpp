// Fuzzes opening the preferences store on whatever bytes are on disk: the input is the
// store file's bytes and, when its last byte is odd, a rollback journal beside it (the
// bytes before the last are split between the two by the ones before it). The
// store always opens (as it was, or fresh with the old file kept aside), reads back what
// it is given, and a second opening sees what the first flushed; a store that reads but
// cannot be written (a format this SQLite only reads) says so from the start, refuses the
// flush, and stays where it is.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include <fuzzer/FuzzedDataProvider.h>

#include "platform/core/Log.h"
#include "platform/store/PrefsStore.h"

using namespace rollway;
namespace fs = std::filesystem;

namespace {

const fs::path& folder() {
    static fs::path dir = [] {
        Log::setEcho(std::getenv("ROLLWAY_FUZZ_ECHO") != nullptr);   // the store's words, when looking into a finding
        // In memory when the system has it: every flush syncs, and a disk would make that the cost.
        fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / ("rollway-fuzz-store-" + std::to_string(::getpid()));
        fs::remove_all(d);
        fs::create_directories(d);
        std::atexit([] { fs::remove_all(folder()); });
        return d;
    }();
    return dir;
}

void write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& dir = folder();
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    FuzzedDataProvider in(data, size);
    bool journal = in.ConsumeBool();
    std::size_t storeBytes = journal ? in.ConsumeIntegralInRange<std::size_t>(0, in.remaining_bytes()) : in.remaining_bytes();
    std::string store = in.ConsumeBytesAsString(storeBytes);
    std::string rest = in.ConsumeRemainingBytesAsString();
    write(dir / "prefs.db", store);
    if (journal) write(dir / "prefs.db-journal", rest);
    {
        PrefsStore store(dir, std::chrono::milliseconds(0));
        if (!store.persistent() || store.locked()) std::abort();   // nobody else holds it: it opens
        store.getInt("Coins");
        store.getString("selected_env");
        store.setInt("Coins", 1234);
        store.setString("selected_env", "snow");
        if (store.getInt("Coins") != 1234) std::abort();
        bool writable = store.cannotSave().empty();
        if (store.flush() != writable) std::abort();
        if (!writable) {
            for (const auto& e : fs::directory_iterator(dir))
                if (e.path().filename().string().find(".corrupt-") != std::string::npos) std::abort();
            Log::clearHistory();
            return 0;
        }
    }
    {
        PrefsStore again(dir, std::chrono::milliseconds(0));
        if (!again.persistent() || again.getInt("Coins") != 1234 || again.getString("selected_env") != "snow") std::abort();
    }
    // What the store said is let go with the input, so that an input that keeps memory
    // stands out to the leak check.
    Log::clearHistory();
    return 0;
}
