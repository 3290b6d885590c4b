/*
 * Turns the command line into an Options value in one pass over the words, then checks
 * combinations of flags once all of them are known. Each value is parsed strictly and
 * range-checked where it is read, and the first problem ends parsing with a message and no
 * options. Nothing here acts on the options; the only outside state consulted is the environment
 * and the current folder, for the default data folder.
 */
#include "app/Options.h"

#include <charconv>
#include <cstdlib>

#include "flow/Scenes.h"
#include "platform/backend/ServerApi.h"
#include "world/Environments.h"

namespace rollway {
namespace {

// The whole text must be the number. from_chars stops at the first character it cannot use, so
// "12x" leaves p short of the end and fails, as do an empty text, a leading space or plus sign,
// and a value too large for T. On failure `out` may keep its old value, so callers must test the
// result first.
template <class T>
bool number(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

// strtof reports where it stopped, and only a stop at the very end counts. An empty text would
// also stop at its end, hence the separate test. Words such as "nan" and "inf" do parse, so the
// callers have to check the range.
bool floatNumber(const std::string& text, float& out) {
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size();
}

// A variable that is set but empty counts as unset, otherwise the path would come out relative.
// With HOME=/home/me and no XDG_DATA_HOME the result is /home/me/.local/share/rollway.
std::filesystem::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "rollway";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "rollway";
    return std::filesystem::current_path() / "rollway-data";
}

}  // namespace

std::string usage() {
    return "usage: rollway [--headless] [--data-dir DIR] [--seed N] [--frame-time S] [--frames N]\n"
           "               [--script FILE] [--scene 0|1|2] [--screenshot FILE] [--window WxH]\n"
           "               [--env " + environmentList("|", "|") + "] [--autoplay [revive|vary]] [--offline]\n"
           "               [--assets DIR] [--autoplay-until SCORE] [--autoplay-mistakes RATE] [--no-ui]\n"
           "               [--server URL] [--dump-frames DIR] [--record FILE] [--replay FILE] [--version]\n";
}

// When a flag is repeated the later value wins. A help or version flag is only noted, so a bad
// flag elsewhere on the line still makes the parse fail.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    o.assetDir = ROLLWAY_ASSET_DIR;
    std::optional<std::filesystem::path> dataDir;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Bound to the flag's own element, so messages still name the flag after value() has moved
        // i on.
        const std::string& a = args[i];
        // Takes the next word as the flag's value, whatever it looks like, and advances the loop's
        // index so that the word is not parsed again as a flag.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--offline") o.offline = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--autoplay") {
            o.autoplay = true;
            // The mode word is optional. It is consumed only when it is one of the two known
            // words; anything else is left for the next turn of the loop.
            if (i + 1 < args.size() && args[i + 1] == "revive") {
                o.autoplayRevive = true;
                ++i;
            } else if (i + 1 < args.size() && args[i + 1] == "vary") {
                o.autoplayVary = true;
                ++i;
            }
        } else if (a == "--autoplay-until") {
            if (!value(v)) return std::nullopt;
            if (!number(v, o.autoplayUntil) || o.autoplayUntil < 0) {
                error = "--autoplay-until needs a run score (a whole number), not '" + v + "'";
                return std::nullopt;
            }
            // Setting a limit turns the bot on by itself, without a separate --autoplay.
            o.autoplay = true;
        } else if (a == "--autoplay-mistakes") {
            if (!value(v)) return std::nullopt;
            // The range is written as a negated "inside" test because every comparison with NaN is
            // false: "nan" fails it here, while a test for "below 0 or above 10" would let it
            // through.
            if (!floatNumber(v, o.autoplayMistakes) || !(o.autoplayMistakes >= 0 && o.autoplayMistakes <= 10)) {
                error = "--autoplay-mistakes needs lapses per second between 0 and 10, not '" + v + "'";
                return std::nullopt;
            }
            o.autoplay = true;
        } else if (a == "--dump-frames") {
            if (!value(v)) return std::nullopt;
            o.dumpFrames = v;
        } else if (a == "--no-ui") {
            o.screenshotWithoutUi = true;
        } else if (a == "--data-dir") {
            if (!value(v)) return std::nullopt;
            if (v.empty()) {   // would keep the progress in memory only, for nobody to see
                error = "--data-dir needs a folder";
                return std::nullopt;
            }
            dataDir = v;
        } else if (a == "--assets") {
            if (!value(v)) return std::nullopt;
            o.assetDir = v;
            o.assetsGiven = true;
        } else if (a == "--seed") {
            std::uint32_t s;
            if (!value(v)) return std::nullopt;
            // The unsigned type sets the range: "-1" and "4294967296" both fail to parse.
            if (!number(v, s)) { error = "--seed needs a whole number from 0 to 4294967295, not '" + v + "'"; return std::nullopt; }
            o.seed = s;
        } else if (a == "--frame-time") {
            if (!value(v)) return std::nullopt;
            if (!floatNumber(v, o.frameTime) || !(o.frameTime >= 0.001f && o.frameTime <= 1)) {
                error = "--frame-time needs seconds from 0.001 to 1, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            int n;
            if (!number(v, n) || n < 0) { error = "--frames needs a whole number of frames, not '" + v + "'"; return std::nullopt; }
            o.frames = n;
            // One count serves both the headless run and the frames before a screenshot.
            o.screenshotFrames = n;
        } else if (a == "--script") {
            if (!value(v)) return std::nullopt;
            o.script = v;
        } else if (a == "--scene") {
            if (!value(v)) return std::nullopt;
            if (!number(v, o.startScene) || o.startScene < 0 || o.startScene >= sceneCount) {
                error = "--scene needs 0 (splash), 1 (menu) or 2 (game), not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--screenshot") {
            if (!value(v)) return std::nullopt;
            o.screenshot = v;
        } else if (a == "--window") {
            if (!value(v)) return std::nullopt;
            // Splits at the first x: "540x960" gives "540" and "960". In "540x960x2" the second
            // part is "960x2", which number() refuses because of the trailing text.
            auto x = v.find('x');
            if (x == std::string::npos || !number(v.substr(0, x), o.windowWidth) ||
                !number(v.substr(x + 1), o.windowHeight) || o.windowWidth < 64 || o.windowHeight < 64 ||
                o.windowWidth > 8192 || o.windowHeight > 8192) {
                error = "--window needs a size like 540x960, not '" + v + "'";
                return std::nullopt;
            }
            o.windowGiven = true;
        } else if (a == "--server") {
            if (!value(v)) return std::nullopt;
            std::string why;
            if (!validServerUrl(v, why)) {
                error = "--server: " + why;
                return std::nullopt;
            }
            o.server = v;
        } else if (a == "--env") {
            if (!value(v)) return std::nullopt;
            if (!environmentIndex(v)) {
                error = "--env needs " + environmentList(", ", " or ") + ", not '" + v + "'";
                return std::nullopt;
            }
            o.env = v;
        } else if (a == "--record" || a == "--replay") {
            if (!value(v)) return std::nullopt;
            if (v.empty()) {
                error = a + " needs a file";
                return std::nullopt;
            }
            (a == "--record" ? o.record : o.replay) = v;
        } else {
            error = "unknown flag '" + a + "'";
            return std::nullopt;
        }
    }
    // Checked after the loop so that the order of the flags does not matter.
    if (o.headless && !o.dumpFrames.empty()) {
        error = "--dump-frames draws in a window; leave out --headless";
        return std::nullopt;
    }
    if (o.headless && !o.screenshot.empty()) {
        error = "--screenshot draws in a window; leave out --headless";
        return std::nullopt;
    }
    if (!o.replay.empty()) {
        // A replay plays what was recorded: what would change the run is not for it to say.
        std::string clash;
        // Looks through the words themselves, because the parsed options cannot tell a flag left
        // out from one given with its default value, such as --scene 0.
        auto given = [&](const char* flag) {
            for (const std::string& x : args)
                if (x == flag) return true;
            return false;
        };
        // Gathers all clashes, so one message names them together in the order of this list:
        // "--frames 10 --seed 5" is reported as "--seed, --frames". Flags that are not listed,
        // such as --headless and --window, can go with a replay.
        for (const char* flag : {"--record", "--script", "--seed", "--scene", "--env", "--autoplay", "--autoplay-until", "--autoplay-mistakes",
                                 "--offline", "--frame-time", "--frames", "--screenshot", "--no-ui", "--data-dir"})
            if (given(flag)) clash += std::string(clash.empty() ? "" : ", ") + flag;
        if (!clash.empty()) {
            error = "--replay plays the run as it was recorded, so it takes no " + clash;
            return std::nullopt;
        }
    }
    // The default is worked out only when no folder was given, so the environment is not read
    // otherwise.
    o.dataDir = dataDir ? *dataDir : defaultDataDir();
    return o;
}

}  // namespace rollway
