/*
 * Checks an address before launch() gets it, and reports refused, failed or opened.
 */
#include "platform/device/WebOpener.h"

#include <cstdlib>

#include "platform/core/Log.h"

namespace rollway {

bool WebOpener::acceptable(std::string_view url) {
    std::string_view rest;
    for (std::string_view scheme : {"http://", "https://"}) {
        if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) rest = url.substr(scheme.size());
    }
    if (rest.empty() || rest.front() == '/' || url.size() > 2048) return false;
    // Unsigned, so that UTF-8 bytes above 0x7f do not turn negative and count as control
    // characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

std::string WebOpener::opener() {
    const char* env = std::getenv("ROLLWAY_OPENER");
    return env && *env ? env : "xdg-open";
}

WebOpener::Result WebOpener::open(const std::string& url) {
    if (!acceptable(url)) {
        Log::info("Device: refused to open '" + url + "' (only http and https addresses open)");
        return Result::refused;
    }
    if (!launch(url)) return Result::failed;
    Log::info("Device: opening " + url);
    return Result::opened;
}

}  // namespace rollway
