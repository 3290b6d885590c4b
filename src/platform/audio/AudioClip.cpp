#include "platform/audio/AudioClip.h"

#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "platform/core/Log.h"

#ifndef ROLLWAY_AUDIO_DIR
#define ROLLWAY_AUDIO_DIR ROLLWAY_ASSET_DIR "/audio"
#endif

namespace rollway {
namespace {

struct ClipCache {
    std::mutex mutex;
    // A null entry remembers a missing clip, so it is reported once.
    std::unordered_map<std::string, std::shared_ptr<const ClipData>> clips;
};

ClipCache& cache() {
    static ClipCache c;
    return c;
}

}  // namespace

std::filesystem::path AudioClip::folder() {
    const char* env = std::getenv("ROLLWAY_AUDIO_DIR");
    if (env && *env) return env;
    return ROLLWAY_AUDIO_DIR;
}

AudioClip AudioClip::load(const std::string& name) {
    if (name.empty()) return {};
    auto& c = cache();
    {
        std::lock_guard lock(c.mutex);
        auto it = c.clips.find(name);
        if (it != c.clips.end()) return AudioClip(it->second);
    }
    auto data = std::make_shared<ClipData>();
    data->name = name;
    std::string error;
    bool ok = name.find('/') == std::string::npos && name.find("..") == std::string::npos &&
              readWav(folder() / (name + ".wav"), data->sound, error);
    std::shared_ptr<const ClipData> entry = ok ? std::shared_ptr<const ClipData>(std::move(data)) : nullptr;
    {
        std::lock_guard lock(c.mutex);
        auto [it, inserted] = c.clips.emplace(name, entry);
        if (!inserted) return AudioClip(it->second);
    }
    if (!entry) Log::warning("Audio: clip '" + name + "' not found (" + (error.empty() ? "not a clip name" : error) + ")");
    return AudioClip(entry);
}

void AudioClip::clearCache() {
    std::lock_guard lock(cache().mutex);
    cache().clips.clear();
}

const std::string& AudioClip::name() const {
    static const std::string none;
    return data_ ? data_->name : none;
}

void Codec<AudioClip>::load(const DataValue& v, AudioClip& out, LoadContext& cx) {
    if (v.isNull()) {
        out = AudioClip();
        return;
    }
    if (!v.isString()) cx.fail("expected a clip name, found " + v.dump());
    out = AudioClip::load(v.asString());
}

}  // namespace rollway
