#pragma once
// A clip's file read a stretch at a time, whatever its form: WAV (the effects, as the clip
// generator writes them) or Ogg Vorbis (the music and other long clips, compressed at build
// time). The header when opened, then frames as 16-bit samples.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/WavFile.h"

namespace rollway {

class ClipReader {
public:
    virtual ~ClipReader() = default;
    // Reads and checks the header; false, with the reason in `error`, when the file is
    // missing or not such a file. The next frame read is the first.
    virtual bool open(const std::filesystem::path& file, std::string& error) = 0;
    virtual const WavFormat& format() const = 0;
    // Up to `frames` frames into `out` (room for frames × channels samples): fewer only at
    // the end; 0 with error() set when the file fails under the reader.
    virtual std::size_t read(std::int16_t* out, std::size_t frames) = 0;
    virtual void rewind() = 0;
    virtual std::size_t frame() const = 0;
    bool atEnd() const { return frame() >= format().frames; }
    virtual const std::string& error() const = 0;

    // The reader for a file of that name: .ogg is Ogg Vorbis, anything else WAV.
    static std::unique_ptr<ClipReader> forFile(const std::filesystem::path& file);
};

// A whole clip file of either form (as ClipReader reads it). False, with the reason, when
// it cannot be read.
bool readClip(const std::filesystem::path& file, PcmSound& out, std::string& error);

}  // namespace rollway
