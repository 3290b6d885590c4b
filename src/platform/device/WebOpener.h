#pragma once
// Opening a web address in the desktop's browser. The opener (xdg-open, or the program
// named by $ROLLWAY_OPENER) is started directly with the address as its one argument:
// no shell ever sees the address, so nothing in it can run as a command. Only http and
// https addresses are accepted. The opener runs on its own; the game never waits for it.
// In a browser the address opens in a new tab instead (platform/web/Browser.h).

#include <string>
#include <string_view>

namespace rollway {

class WebOpener {
public:
    enum class Result { opened, refused, failed };

    // An absolute http:// or https:// address with a host and no blanks or control characters.
    static bool acceptable(std::string_view url);
    // The program started: $ROLLWAY_OPENER if set, else "xdg-open" (looked up on PATH).
    static std::string opener();
    // Starts the opener on `url` and logs what happened. Main thread (it logs).
    static Result open(const std::string& url);

private:
    // Starts the desktop's opener (WebOpenerDesktop.cpp) or the page's new tab
    // (platform/web/WebOpenerPage.cpp) on an accepted address; logs a failure.
    static bool launch(const std::string& url);
};

}  // namespace rollway
