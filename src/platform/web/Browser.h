#pragma once
// What the platform asks of the browser page it runs in (the web build only): its online
// state, whether rollway-server serves it, a new tab for a web address, and the player's
// data folder kept in the browser's storage. The page (web/index.html) mounts that folder
// before the game starts. Main thread.

#include <string>

namespace rollway::browser {

// The data folder inside the page: IndexedDB behind emscripten's file system.
inline constexpr const char* dataFolder = "/data";

// The browser's own idea of being online (navigator.onLine).
bool online();

// Whether rollway-server serves the page (the page asks GET /healthz before the game starts):
// then the game's backend is that server's API, on the same origin.
bool servedByRollwayServer();

// Opens `url` in a new tab, with no way back to this page. False when the browser refused
// (a pop-up blocker).
bool openInNewTab(const std::string& url);

// Typed text on or off: the page focuses (or lets go of) a hidden text box, which brings up a
// phone's keyboard; what is typed there comes back as the game's text and key input.
void showKeyboard(bool on);

// Shakes a phone for `ms` milliseconds (navigator.vibrate); false on a browser without a
// motor to shake (a desktop's, or one that refuses).
bool vibrate(int ms);

// Writes the data folder to IndexedDB in the background; a call while one is under way
// runs again once it ends, so the last state always lands.
void persistDataFolder();

}  // namespace rollway::browser
