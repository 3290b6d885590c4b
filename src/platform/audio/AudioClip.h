#pragma once
// An audio clip: a sound found by name in the audio folder ("coinPickUp" is
// <audio folder>/coinPickUp.wav; an Ogg Vorbis NAME.ogg, as the build makes of the music, is
// taken before a NAME.wav). A clip is a cheap shared handle to immutable samples; a
// long clip (the music) holds only its file's format and is streamed from the file while it
// plays. An empty clip (a name that has no file) plays nothing. Clips are loaded once per
// process and shared by every engine and back end.
//
// The audio folder is $ROLLWAY_AUDIO_DIR when set, else the folder the build generated the
// clips into.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/WavFile.h"
#include "platform/scene/Codec.h"

namespace rollway {

// Clips whose samples take at least this many bytes at 16 bits (the music, megabytes; the
// effects are a few hundred kilobytes at most) are streamed from their file.
inline constexpr std::size_t longClipBytes = 1024 * 1024;

// The sound of one clip.
struct ClipData {
    std::string name;
    // The format, and for a short clip the decoded samples. A long clip holds none: each
    // voice that plays it reads its file a stretch at a time.
    PcmSound sound;
    bool streamed = false;   // a long clip
    double length = 0;       // seconds at pitch 1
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
    // find them ready (of a long clip only its header). A clip that cannot be read is left
    // for load() to report. A windowed audio system calls it as it opens the device.
    static void loadAllAhead();
    // Waits until that reading is done (clearCache waits too).
    static void finishLoadsAhead();
    // Forgets every loaded clip (tests that change the folder).
    static void clearCache();
    // Where a clip's file is.
    static std::filesystem::path file(const ClipData& clip);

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
