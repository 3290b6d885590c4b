/*
 * Lets a script drive and inspect the house ads. checkAdCommand() judges the words of a command
 * without needing an engine, runAdCommand() carries out a command that has passed that check, and
 * evaluateAd() answers the "ad:" expressions as text. Failure is reported by false or an empty
 * optional, with the reason in `why`.
 */
#include "app/AdScript.h"

#include "platform/ads/HouseAdService.h"
#include "platform/scene/Engine.h"

namespace rollway {

namespace {
std::optional<AdKind> kindNamed(const std::string& name) {
    if (name == "banner") return AdKind::Banner;
    if (name == "interstitial") return AdKind::Interstitial;
    if (name == "rewarded") return AdKind::RewardedVideo;
    return std::nullopt;
}

// Null both when the engine has no ad service and when its service is of another class, so callers
// test one pointer for the two cases.
HouseAdService* houseAds(Engine& engine) { return dynamic_cast<HouseAdService*>(engine.system<AdService>()); }
}  // namespace

bool checkAdCommand(const std::vector<std::string>& args, std::string& why) {
    // With no words the verb is empty, matches nothing and ends at the usage line. {"fail",
    // "video"} gets the message about kinds, while {"fail"} alone gets the usage line.
    const std::string& verb = args.empty() ? std::string() : args[0];
    if ((verb == "finish" || verb == "close") && args.size() == 1) return true;
    if ((verb == "fail" || verb == "unload") && args.size() == 2) {
        if (kindNamed(args[1])) return true;
        why = "ad " + verb + " banner, interstitial or rewarded";
        return false;
    }
    why = "ad finish, ad close, ad fail KIND or ad unload KIND";
    return false;
}

bool runAdCommand(Engine& engine, const std::vector<std::string>& args, std::string& why) {
    HouseAdService* ads = houseAds(engine);
    if (!ads) {
        why = "the game has no house-ad service";
        return false;
    }
    const std::string& verb = args[0];
    if (verb == "finish") {
        if (ads->finishVideo()) return true;
        why = "no rewarded video is on show";
        return false;
    }
    if (verb == "close") {
        if (ads->closeCard()) return true;
        why = "no interstitial or rewarded video is on show";
        return false;
    }
    // Relies on checkAdCommand() having accepted these args: the kind is dereferenced untested,
    // and a verb other than "finish", "close" or "fail" is taken as "unload".
    AdKind kind = *kindNamed(args[1]);
    if (verb == "fail") ads->failNextLoad(kind);
    else ads->unload(kind);
    return true;
}

bool isAdExpression(const std::string& expr) { return expr.rfind("ad:", 0) == 0; }

std::optional<std::string> evaluateAd(Engine& engine, const std::string& expr, std::string& why) {
    HouseAdService* ads = houseAds(engine);
    if (!ads) {
        why = "the game has no house-ad service";
        return std::nullopt;
    }
    if (expr == "ad:card") {
        switch (ads->cardOnShow()) {
        case HouseAdService::Card::interstitial: return std::string("interstitial");
        case HouseAdService::Card::rewardedVideo: return std::string("rewarded");
        case HouseAdService::Card::none: break;
        }
        return std::string("none");
    }
    if (expr == "ad:banner") {
        auto where = ads->bannerOnShow();
        if (!where) return std::string("none");
        return std::string(*where == AdPlacement::BannerTop ? "top" : "bottom");
    }
    if (expr == "ad:runs") return std::to_string(ads->pacing().runs());
    // int() drops the fraction, so 59.9 seconds read as "59".
    if (expr == "ad:play") return std::to_string(int(ads->pacing().playSeconds()));
    // The prefix is 10 characters long, so "ad:loaded:banner" leaves "banner". An unknown kind
    // falls through to the error below.
    if (expr.rfind("ad:loaded:", 0) == 0)
        if (auto kind = kindNamed(expr.substr(10))) return std::string(ads->isLoaded(*kind) ? "true" : "false");
    why = "unknown ad expression (ad:card, ad:banner, ad:runs, ad:play, ad:loaded:banner|interstitial|rewarded)";
    return std::nullopt;
}

}  // namespace rollway
