#include "platform/device/WebOpener.h"

#include "platform/core/Log.h"
#include "platform/web/Browser.h"

namespace rollway {

// In a browser: a new tab, and the game stays on its page.
bool WebOpener::launch(const std::string& url) {
    if (browser::openInNewTab(url)) return true;
    Log::info("Device: cannot open " + url + ": the browser refused a new tab");
    return false;
}

}  // namespace rollway
