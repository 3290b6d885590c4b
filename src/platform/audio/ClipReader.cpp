/*
 * Picks a decoder by a file's extension and can read a whole clip through it: forFile makes an
 * unopened reader, and readClip opens that reader, sizes the output from the header and fills it
 * in one read.
 */
#include "platform/audio/ClipReader.h"

#include "platform/audio/VorbisReader.h"

namespace rollway {
namespace {

// WavFile's reader as a clip's (the clip generator uses it on its own).
class WavClipReader : public ClipReader {
public:
    bool open(const std::filesystem::path& file, std::string& error) override { return wav_.open(file, error); }
    const WavFormat& format() const override { return wav_.format(); }
    std::size_t read(std::int16_t* out, std::size_t frames) override { return wav_.read(out, frames); }
    void rewind() override { wav_.rewind(); }
    std::size_t frame() const override { return wav_.frame(); }
    const std::string& error() const override { return wav_.error(); }

private:
    WavReader wav_;
};

}  // namespace

// The reader comes back unopened, so the caller must open() it before asking for its format or
// frames.
std::unique_ptr<ClipReader> ClipReader::forFile(const std::filesystem::path& file) {
    if (file.extension() == ".ogg") return std::make_unique<VorbisReader>();
    return std::make_unique<WavClipReader>();
}

bool readClip(const std::filesystem::path& file, PcmSound& out, std::string& error) {
    auto reader = ClipReader::forFile(file);
    if (!reader->open(file, error)) return false;
    const WavFormat& f = reader->format();
    out.sampleRate = f.sampleRate;
    out.channels = f.channels;
    // The count is frames times channels: 1000 stereo frames make 2000 samples.
    out.samples.assign(f.frames * std::size_t(f.channels), 0);
    std::size_t got = reader->read(out.samples.data(), f.frames);
    // A short read fails as well. `out` has already been changed by then, so callers must go by
    // the return value.
    if (!reader->error().empty() || got != f.frames) {
        error = file.string() + ": " + (reader->error().empty() ? "shorter than its header says" : reader->error());
        return false;
    }
    return true;
}

}  // namespace rollway
