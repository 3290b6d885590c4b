#pragma once
// The test script's view of the house ads.
//   ad finish        the rewarded video on show completes now (on the service's thread)
//   ad close         the ad on show closes without finishing
//   ad fail KIND     the next load of KIND (banner, interstitial or rewarded) fails
//   ad unload KIND   nothing of KIND is loaded (automatic caching starts the next load)
// Expressions: `ad:card` (none, interstitial or rewarded), `ad:banner` (none, bottom or top),
// `ad:loaded:KIND` (true or false).

#include <optional>
#include <string>
#include <vector>

namespace rollway {

class Engine;

// Whether the words after "ad" make a command; the reason in `why` when not.
bool checkAdCommand(const std::vector<std::string>& args, std::string& why);
// Runs a checked command; false with the reason in `why` when there is nothing to act on.
bool runAdCommand(Engine& engine, const std::vector<std::string>& args, std::string& why);

bool isAdExpression(const std::string& expr);
std::optional<std::string> evaluateAd(Engine& engine, const std::string& expr, std::string& why);

}  // namespace rollway
