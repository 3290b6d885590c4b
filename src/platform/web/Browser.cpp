/*
 * Carries the game's calls into the page through small JavaScript bodies, flags and results
 * crossing as ints. What the page itself supplies hangs off Module.rollway; without it, the server
 * check answers no and the keyboard call does nothing. Saves share one state object, so that two
 * never overlap.
 */
#include "platform/web/Browser.h"

#include <emscripten.h>

namespace rollway::browser {
namespace {

EM_JS(int, jsOnline, (), { return navigator.onLine ? 1 : 0; });

EM_JS(int, jsServed, (), { return Module.rollway && Module.rollway.server ? 1 : 0; });

EM_JS(int, jsOpen, (const char* url), {
    var w = window.open(UTF8ToString(url), "_blank");
    if (!w) return 0;
    w.opener = null;
    return 1;
});

// A browser can accept the call with no motor, so a main pointer that is not coarse counts as
// none.
EM_JS(int, jsVibrate, (int ms), {
    if (!navigator.vibrate || !matchMedia("(pointer: coarse)").matches) return 0;
    return navigator.vibrate(ms) ? 1 : 0;
});

EM_JS(void, jsKeyboard, (int on), {
    var page = Module.rollway || {};
    if (page.keyboard) page.keyboard(!!on);
});

EM_JS(void, jsPersist, (), {
    var store = Module.rollwayStore || (Module.rollwayStore = {busy: false, again: false});
    if (store.busy) {
        store.again = true;
        return;
    }
    store.busy = true;
    FS.syncfs(false, function done(error) {
        if (error) console.warn("rollway: the data folder could not be saved in the browser: " + error);
        if (store.again) {
            // Cleared before the next pass, so a call during that pass earns another; three calls
            // during one save cost one more.
            store.again = false;
            FS.syncfs(false, done);
            return;
        }
        store.busy = false;
    });
});

}  // namespace

bool online() { return jsOnline() != 0; }

bool servedByRollwayServer() { return jsServed() != 0; }

bool openInNewTab(const std::string& url) { return jsOpen(url.c_str()) != 0; }

void showKeyboard(bool on) { jsKeyboard(on ? 1 : 0); }

bool vibrate(int ms) { return jsVibrate(ms) != 0; }

void persistDataFolder() { jsPersist(); }

}  // namespace rollway::browser
