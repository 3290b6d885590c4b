/*
 * Turns clip names into shared sound data, held in one cache for the whole process. A load looks
 * in the cache, reads the file without the lock on a miss, then inserts the result; the read-ahead
 * pass fills the same cache from a worker thread. One mutex guards both the map and the pass's
 * future, so no code may wait for the pass while holding it.
 */
#include "platform/audio/AudioClip.h"

#include <cstdlib>
#include <future>
#include <mutex>
#include <unordered_map>

#include "platform/audio/ClipReader.h"
#include "platform/core/Log.h"
#include "platform/core/Workers.h"

#ifndef ROLLWAY_AUDIO_DIR
#define ROLLWAY_AUDIO_DIR ROLLWAY_ASSET_DIR "/audio"
#endif

namespace rollway {
namespace {

struct ClipCache {
    std::mutex mutex;
    // A null entry remembers a missing clip, so it is reported once.
    std::unordered_map<std::string, std::shared_ptr<const ClipData>> clips;
    // Declared last so that it is destroyed first: a future from std::async waits for its thread,
    // which still uses the mutex and the map.
    std::future<void> ahead;   // loadAllAhead's reading
};

ClipCache& cache() {
    static ClipCache c;
    return c;
}

// A clip's file in `folder`: NAME.ogg (compressed at build time) where there is one, else NAME.wav.
std::filesystem::path fileIn(const std::filesystem::path& folder, const std::string& name) {
    std::error_code ec;
    std::filesystem::path ogg = folder / (name + ".ogg");
    return std::filesystem::exists(ogg, ec) ? ogg : folder / (name + ".wav");
}

// The clip read from its file in `folder` (a long clip's header only), or null with the
// reason. Any thread.
std::shared_ptr<const ClipData> read(const std::string& name, const std::filesystem::path& folder, std::string& error) {
    // Leaves the error empty, which load() reports as "not a clip name".
    if (name.find('/') != std::string::npos || name.find("..") != std::string::npos) return nullptr;
    const std::filesystem::path file = fileIn(folder, name);
    auto reader = ClipReader::forFile(file);
    if (!reader->open(file, error)) return nullptr;
    const WavFormat& f = reader->format();
    auto data = std::make_shared<ClipData>();
    data->name = name;
    data->sound.sampleRate = f.sampleRate;
    data->sound.channels = f.channels;
    data->length = f.seconds();
    // At 44100 Hz in stereo, 16-bit samples take 176400 bytes a second, so clips from about 5.9
    // seconds up are streamed.
    data->streamed = f.bytes16() >= longClipBytes;
    if (!data->streamed) {
        // The buffer counts single samples, the read counts frames: 1000 stereo frames need 2000
        // samples.
        data->sound.samples.resize(f.frames * std::size_t(f.channels));
        reader->read(data->sound.samples.data(), f.frames);
        if (!reader->error().empty()) {
            error = reader->error();
            return nullptr;
        }
    }
    return data;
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
        // May be a remembered null, which gives an empty clip without a second warning.
        if (it != c.clips.end()) return AudioClip(it->second);
    }
    std::string error;
    std::shared_ptr<const ClipData> entry = read(name, folder(), error);
    {
        std::lock_guard lock(c.mutex);
        auto [it, inserted] = c.clips.emplace(name, entry);
        // Another thread got there first. Its entry is kept, so equal names share one pointer,
        // which operator== compares.
        if (!inserted) return AudioClip(it->second);
    }
    if (!entry) Log::warning("Audio: clip '" + name + "' not found (" + (error.empty() ? "not a clip name" : error) + ")");
    return AudioClip(entry);
}

void AudioClip::loadAllAhead() {
    if (!hasWorkerThreads()) return;   // a page: each clip is read when first played
    auto& c = cache();
    std::lock_guard lock(c.mutex);
    // Stays valid after the pass ends, until finishLoadsAhead() takes it, so repeated calls start
    // nothing.
    if (c.ahead.valid()) return;
    c.ahead = std::async(std::launch::async, [dir = folder()] {
        std::error_code ec;
        for (const auto& f : std::filesystem::directory_iterator(dir, ec)) {
            if (f.path().extension() != ".wav" && f.path().extension() != ".ogg") continue;
            const std::string name = f.path().stem().string();
            {
                std::lock_guard held(cache().mutex);
                // Also skips the second file when a name has both .ogg and .wav; read() picks the
                // .ogg either way.
                if (cache().clips.count(name)) continue;
            }
            std::string error;   // no log from this thread: load() reports a bad clip
            if (auto data = read(name, dir, error)) {
                std::lock_guard held(cache().mutex);
                cache().clips.emplace(name, std::move(data));
            }
        }
    });
}

void AudioClip::finishLoadsAhead() {
    auto& c = cache();
    std::future<void> ahead;
    {
        std::lock_guard lock(c.mutex);
        // Moved out so the wait happens unlocked: the worker needs this mutex to finish.
        ahead = std::move(c.ahead);
    }
    if (ahead.valid()) ahead.wait();
}

std::filesystem::path AudioClip::file(const ClipData& clip) { return fileIn(folder(), clip.name); }

void AudioClip::clearCache() {
    // Must come first, or a running pass would put clips back after the clear.
    finishLoadsAhead();
    std::lock_guard lock(cache().mutex);
    cache().clips.clear();
}

const std::string& AudioClip::name() const {
    // Static because the function returns a reference.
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
