#pragma once
// The two audio managers from their real templates, over a store on disk, in a small
// menu scene (1) and game scene (2) that carry them as the real scenes do: each load brings
// a second copy that must remove itself.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "audio/AudioManager.h"
#include "audio/bgMusicManager.h"
#include "flow/gameManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/device/Device.h"
#include "platform/store/PrefsStore.h"
#include "support/TestWorld.h"

namespace rollway::test {

inline std::string readAsset(const std::string& relative) {
    std::ifstream in(std::filesystem::path(ROLLWAY_ASSET_DIR) / relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class AudioRig : public ::testing::Test {
protected:
    AudioRig() : world(data.path()) {
        for (const char* t : {"AudioManager", "bgMusicManager", "gameManager", "prefsManager", "coinsManager"})
            world.assets().write(std::string("templates/") + t + ".json", readAsset(std::string("templates/") + t + ".json"));
        const std::string managers = R"({"template": "prefsManager"}, {"template": "gameManager"},
            {"template": "coinsManager"}, {"template": "AudioManager"}, {"template": "bgMusicManager"})";
        world.assets().write("scenes/menu.json", R"({"objects": [)" + managers + "]}");
        world.assets().write("scenes/game.json", R"({"objects": [)" + managers + R"(,
            {"name": "HUD", "behaviours": [{"class": "uiManager"}]}]})");
    }

    // A launch of the game in `scene`, with these settings stored beforehand.
    void launch(int scene = 1) {
        ASSERT_TRUE(world.engine().loadSceneNow(scene)) << world.engine().lastLoadError();
        world.frames(1);
        audio = AudioManager::Instance.get();
        music = bgMusicManager::Instance.get();
        ASSERT_TRUE(audio && music);
    }
    void relaunch(int scene = 1) {
        world.relaunch();
        launch(scene);
    }
    // Frames until a scene load begun now has finished (loads land within a few frames).
    void settle() { world.frames(6); }

    PrefsStore& store() { return world.engine().prefs(); }
    AudioSystem& sound() { return AudioSystem::of(world.engine()); }
    AudioSource& source() { return *music->Audio.get(); }
    std::string musicState() {
        AudioSource& s = source();
        return (s.clip ? s.clip.name() : std::string("none")) + (s.isPlaying() ? " playing" : s.isPaused() ? " paused" : " stopped");
    }
    bool playing(const std::string& name) {
        Sounds* e = audio->entry(name);
        return e && e->audioSource.get() && e->audioSource.get()->isPlaying();
    }
    int vibrations() { return Device::of(world.engine()).vibration().count(); }
    bool logged(const std::string& text) { return Log::containsSince(text, logFrom); }
    void markLog() { logFrom = Log::history().size(); }

    TempDir data;
    TestWorld world;
    AudioManager* audio = nullptr;
    bgMusicManager* music = nullptr;
    std::size_t logFrom = 0;
};

}  // namespace rollway::test
