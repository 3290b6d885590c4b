/*
 * Joins the device services to the engine: its configuration decides headless behaviour and the
 * data folder, and its unscaled frame time runs the vibration down.
 */
#include "platform/device/Device.h"

#include "platform/core/Log.h"
#include "platform/device/DeviceId.h"
#include "platform/device/WebOpener.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"

namespace rollway {

Device& Device::of(Engine& engine) {
    if (auto* d = engine.system<Device>()) return *d;
    return engine.addSystem(std::make_unique<Device>(engine));
}

Device::Device(Engine& engine) : engine_(engine), vibration_(engine.config().headless) {}

const std::string& Device::uniqueId() {
    // An id set through useUniqueId is not empty, so the data folder is then never read.
    if (id_.empty()) id_ = DeviceId::load(engine_.config().dataDir);
    return id_;
}

bool Device::openUrl(const std::string& url) {
    // A refused address falls through even when headless, so open() logs the refusal.
    if (engine_.config().headless && WebOpener::acceptable(url)) {
        Log::info("Device: open " + url + " (headless: not opened)");
        return true;
    }
    return WebOpener::open(url) == WebOpener::Result::opened;   // also logs a refusal
}

void Device::quit() {
    engine_.prefs().flush();
    engine_.requestQuit();
}

void Device::beginFrame() {
    vibration_.advance(engine_.time().unscaledDeltaTime);
    network_.frame();
}

}  // namespace rollway
