#include "economy/EnviornmentSelection.h"

#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"

namespace rollway {

StaticInstance<EnviornmentSelection> EnviornmentSelection::instance;

void EnviornmentSelection::created() { instance.set(this); }

void EnviornmentSelection::started() {
    currentItem = env;
    currentItemIndex = engine().prefs().getInt("selected_item_index", 0);
}

void EnviornmentSelection::describe(Describe<EnviornmentSelection>& d) {
    d.instance(&instance)
        .field("env", &EnviornmentSelection::env)
        .field("currentItem", &EnviornmentSelection::currentItem)
        .field("currentItemIndex", &EnviornmentSelection::currentItemIndex);
}

ROLLWAY_REGISTER(EnviornmentSelection)

}  // namespace rollway
