#pragma once
// An Ogg Vorbis file read a stretch at a time (stb_vorbis): the music, compressed at build
// time, streamed as a WAV file is.

#include "platform/audio/ClipReader.h"

namespace rollway {

class VorbisReader : public ClipReader {
public:
    VorbisReader() = default;
    ~VorbisReader() override;
    VorbisReader(const VorbisReader&) = delete;
    VorbisReader& operator=(const VorbisReader&) = delete;

    bool open(const std::filesystem::path& file, std::string& error) override;
    const WavFormat& format() const override { return format_; }
    std::size_t read(std::int16_t* out, std::size_t frames) override;
    void rewind() override;
    std::size_t frame() const override { return frame_; }
    const std::string& error() const override { return error_; }

private:
    void close();

    void* decoder_ = nullptr;   // stb_vorbis
    WavFormat format_;
    std::size_t frame_ = 0;
    std::string error_;
};

}  // namespace rollway
