#include "platform/device/Reachability.h"

#include "platform/web/Browser.h"

namespace rollway {

// No threads in the page: the probe is asked every frame, beside the browser's online
// state; a page's probe never waits.
void Reachability::startProbe(std::function<bool()> probe, std::chrono::milliseconds) {
    stopProbe();
    pageProbe_ = std::move(probe);
}

void Reachability::stopProbe() {}

void Reachability::frame() { reportProbe(browser::online() && (!pageProbe_ || pageProbe_())); }

}  // namespace rollway
