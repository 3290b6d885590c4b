/*
 * Turns the command line into the options a recording keeps, and turns a recording back into
 * options for playing it. recordingStart writes names and values as text and replayOptions looks
 * up the same names, so a spelling changed in one must change in the other. replayOptions writes
 * into the caller's options as it reads, so after a false return they may be partly changed.
 */
#include "app/Replays.h"

#include <charconv>
#include <cstdio>

#include "app/Options.h"
#include "app/Version.h"
#include "economy/coinsManager.h"
#include "economy/prefsManager.h"
#include "flow/Scenes.h"
#include "flow/gameManager.h"
#include "platform/scene/Engine.h"

namespace rollway {

Replay recordingStart(const Options& options, std::uint32_t seed) {
    Replay r;
    r.version = buildVersion();
    r.seed = seed;
    r.options.emplace_back("scene", std::to_string(options.startScene));
    // Revive is tested before vary, so with both set only "revive" is kept.
    r.options.emplace_back("autoplay", !options.autoplay        ? "off"
                                       : options.autoplayRevive ? "revive"
                                       : options.autoplayVary   ? "vary"
                                                                : "plain");
    // A negative value is left out, and replayOptions then leaves the caller's value as it is.
    if (options.autoplayUntil >= 0) r.options.emplace_back("autoplay-until", std::to_string(options.autoplayUntil));
    if (options.autoplayMistakes > 0) {
        char rate[32];
        // Nine significant digits are enough for a float to read back as the same value.
        std::snprintf(rate, sizeof rate, "%.9g", double(options.autoplayMistakes));
        r.options.emplace_back("autoplay-mistakes", rate);
    }
    r.options.emplace_back("assets", options.assetDir.string());
    return r;
}

bool replayOptions(const Replay& replay, Options& options, std::string& error) {
    if (replay.version != buildVersion()) {
        error = "it was recorded by rollway " + replay.version + ", and this is rollway " + buildVersion() +
                ": a replay plays back only in the version that recorded it";
        return false;
    }
    // An absent option passes and leaves `out` alone. "12x" fails because reading stops at the x,
    // but "-1" passes, so a caller that needs a lower bound tests it itself.
    auto whole = [](const std::string* text, int& out) {
        if (!text) return true;
        auto [p, ec] = std::from_chars(text->data(), text->data() + text->size(), out);
        return ec == std::errc() && p == text->data() + text->size();
    };
    if (!whole(replay.option("scene"), options.startScene) || options.startScene < 0 || options.startScene >= sceneCount) {
        error = "its start scene is not 0, 1 or 2";
        return false;
    }
    if (const std::string* bot = replay.option("autoplay")) {
        if (*bot != "off" && *bot != "plain" && *bot != "revive" && *bot != "vary") {
            error = "its autoplay setting '" + *bot + "' is not off, plain, revive or vary";
            return false;
        }
        options.autoplay = *bot != "off";
        options.autoplayRevive = *bot == "revive";
        options.autoplayVary = *bot == "vary";
    }
    if (const std::string* rate = replay.option("autoplay-mistakes")) {
        auto [p, ec] = std::from_chars(rate->data(), rate->data() + rate->size(), options.autoplayMistakes);
        // Written as a negated range so that "nan", which from_chars accepts, fails too: it
        // compares false with both bounds.
        if (ec != std::errc() || p != rate->data() + rate->size() || !(options.autoplayMistakes >= 0 && options.autoplayMistakes <= 10)) {
            error = "its autoplay-mistakes is not a rate from 0 to 10";
            return false;
        }
    }
    if (!whole(replay.option("autoplay-until"), options.autoplayUntil)) {
        error = "its autoplay-until is not a run score";
        return false;
    }
    // An asset directory given for this run wins over the recorded one.
    if (const std::string* assets = replay.option("assets"); assets && !options.assetsGiven) options.assetDir = *assets;
    return true;
}

std::string runSummary(Engine& engine, std::int64_t frames) {
    // Either manager may be absent, and its figure is then printed as 0.
    gameManager* game = gameManager::Instance.get();
    coinsManager* wallet = coinsManager::instance.get();
    return std::to_string(frames) + " frames; scene " + std::to_string(engine.currentScene()) + ", score " +
           std::to_string(game ? game->score : 0) + ", run coins " + std::to_string(wallet ? wallet->levelCoins : 0) +
           ", bank " + std::to_string(prefsManager::coins);
}

}  // namespace rollway
