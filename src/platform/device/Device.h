#pragma once
// The device services of the engine: vibration, internet reachability, the device-unique
// id, the local clock as a tick count, opening a web address and quitting. Installed on
// first use by Device::of. Main thread unless a member says otherwise.

#include <cstdint>
#include <string>
#include <utility>

#include "platform/core/EngineSystem.h"
#include "platform/device/LocalClock.h"
#include "platform/device/Reachability.h"
#include "platform/device/Vibration.h"

namespace rollway {

class Engine;

class Device : public EngineSystem {
public:
    // The engine's device services, installed the first time they are asked for.
    static Device& of(Engine& engine);
    explicit Device(Engine& engine);

    // --- vibration ------------------------------------------------------------------------------
    void vibrate() { vibration_.vibrate(); }
    Vibration& vibration() { return vibration_; }

    // --- reachability (see Reachability.h; `--offline` and "network on|off" go there) ----------
    bool internetReachable() const { return network_.reachable(); }
    Reachability& network() { return network_; }

    // --- identity and time ----------------------------------------------------------------------------
    // The id kept in the data folder, read (or made) on first use.
    const std::string& uniqueId();
    // This run reports `id` instead (a replay reports its recording's).
    void useUniqueId(std::string id) { id_ = std::move(id); }
    // The current local date and time in 100 ns ticks since 0001-01-01 00:00.
    std::uint64_t localTicks() const { return clock_.now(); }
    LocalClock& clock() { return clock_; }

    // --- leaving the game -------------------------------------------------------------------------------
    // Opens an http(s) address in the desktop's browser; headless runs only log it.
    // True if the opener was started (or, headless, would have been).
    bool openUrl(const std::string& url);
    // Saves the preferences store, then asks the engine to end after this frame.
    void quit();

    void beginFrame() override;   // the screen shake runs down in real time

private:
    Engine& engine_;
    Vibration vibration_;
    Reachability network_;
    LocalClock clock_;
    std::string id_;
};

}  // namespace rollway
