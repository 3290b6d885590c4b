#pragma once
// An audio clip: a decoded sound found by name in the audio folder ("coinPickUp" is
// <audio folder>/coinPickUp.wav). A clip is a cheap shared handle to immutable samples;
// an empty clip (a name that has no file) plays nothing. Clips are loaded once per process
// and shared by every engine and back end.
//
// The audio folder is $ROLLWAY_AUDIO_DIR when set, else the folder the build generated the
// clips into.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/WavFile.h"
#include "platform/scene/Codec.h"

namespace rollway {

// The decoded sound of one clip.
struct ClipData {
    std::string name;
    // The samples. A long clip's (the music) go once an OpenAL device holds its own copy:
    // seconds() stays, and a later device reads the file again.
    PcmSound sound;
    double length = 0;   // seconds at pitch 1
    double seconds() const { return length; }
};

class AudioClip {
public:
    AudioClip() = default;

    // The clip of that name, loaded on first use. A name with no readable file gives an
    // empty clip and one warning naming the clip (once per name).
    static AudioClip load(const std::string& name);
    // The folder clips are read from.
    static std::filesystem::path folder();
    // Starts reading every clip of the folder on a worker thread, so that the first loads
    // find them ready (the music is megabytes). A clip that cannot be read is left for
    // load() to report. A windowed audio system calls it as it opens the device.
    static void loadAllAhead();
    // Waits until that reading is done (clearCache waits too).
    static void finishLoadsAhead();
    // Forgets every loaded clip (tests that change the folder).
    static void clearCache();
    // Lets a clip's samples go (OpenAL holds a copy); the clip keeps its name and length.
    // Main thread.
    static void releaseSamples(const ClipData& clip);

    explicit operator bool() const { return data_ != nullptr; }
    bool operator==(const AudioClip& o) const { return data_ == o.data_; }
    // The clip's name, or empty for an empty clip.
    const std::string& name() const;
    // Length in seconds at pitch 1; 0 for an empty clip.
    double length() const { return data_ ? data_->seconds() : 0; }
    const std::shared_ptr<const ClipData>& data() const { return data_; }

private:
    explicit AudioClip(std::shared_ptr<const ClipData> d) : data_(std::move(d)) {}
    std::shared_ptr<const ClipData> data_;
};

// In scene files a clip is its name ("coinPickUp") or null.
template <>
struct Codec<AudioClip> {
    static void load(const DataValue& v, AudioClip& out, LoadContext& cx);
    static std::string print(const AudioClip& c) { return c ? c.name() : "<none>"; }
};

}  // namespace rollway
