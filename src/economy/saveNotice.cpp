/*
 * Polls the store for a reason it cannot save and, at the first one, fills the label, opens the
 * panel and logs the line.
 */
#include "economy/saveNotice.h"

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Text.h"

namespace rollway {

// Static, so it outlasts this object and the notice is not repeated after a scene load.
bool saveNotice::shown = false;

void saveNotice::frame() {
    if (shown) return;
    const std::string& why = engine().prefs().cannotSave();
    if (why.empty()) return;
    shown = true;
    std::string line = "Progress can't be saved: " + why;
    if (Text* label = report_text.get()) label->text = line;
    panel.setActive(true);
    Log::info("notice: " + line);
}

void saveNotice::describe(Describe<saveNotice>& d) {
    d.field("panel", &saveNotice::panel).field("report_text", &saveNotice::report_text);
}

ROLLWAY_REGISTER(saveNotice)

}  // namespace rollway
