#pragma once
// Reading and writing WAV files: the generated clips (16-bit PCM, mono or stereo) and the
// wave-file writer's captures. Plain standard C++; the clip generator links it too.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace rollway {

// Interleaved 16-bit samples.
struct PcmSound {
    int sampleRate = 44100;
    int channels = 1;                   // 1 mono, 2 stereo
    std::vector<std::int16_t> samples;  // frames × channels

    std::size_t frames() const { return channels > 0 ? samples.size() / std::size_t(channels) : 0; }
    double seconds() const { return sampleRate > 0 ? double(frames()) / sampleRate : 0; }
};

// What a WAV file's header says of its samples.
struct WavFormat {
    int sampleRate = 0;
    int channels = 0;
    int bits = 0;
    bool isFloat = false;
    std::uint64_t dataOffset = 0;   // where the first frame lies in the file
    std::size_t frames = 0;         // whole frames in the data chunk, as far as the file goes

    double seconds() const { return sampleRate > 0 ? double(frames) / sampleRate : 0; }
    // The bytes the frames take once converted to 16 bits.
    std::size_t bytes16() const { return frames * std::size_t(channels) * sizeof(std::int16_t); }
};

// A WAV file read a stretch at a time (the music is streamed from its file): the header when
// opened, then frames converted to 16 bits. RIFF/WAVE with integer PCM (8, 16, 24 or 32 bits)
// or 32-bit float samples, plain or WAVE_FORMAT_EXTENSIBLE. A data chunk cut short (a capture
// still being written) has as many frames as the file holds when opened.
class WavReader {
public:
    // Reads and checks the header; false, with the reason in `error`, when the file is
    // missing or not such a file. The next frame read is the first.
    bool open(const std::filesystem::path& file, std::string& error);
    const WavFormat& format() const { return format_; }

    // Reads up to `frames` frames at the current place into `out` (room for frames ×
    // channels samples) and returns how many were read: fewer only at the data's end. A file
    // that ends before the frames its header promised (truncated since it was opened) reads
    // 0 and sets error().
    std::size_t read(std::int16_t* out, std::size_t frames);
    // Goes back to the first frame.
    void rewind();
    // The frame read next.
    std::size_t frame() const { return frame_; }
    bool atEnd() const { return frame_ >= format_.frames; }
    // Why the last read failed; empty while reading goes well.
    const std::string& error() const { return error_; }

private:
    std::filesystem::path file_;
    std::ifstream in_;
    WavFormat format_;
    std::size_t frame_ = 0;
    std::vector<unsigned char> raw_;
    std::string error_;
};

// Reads a whole WAV file (as WavReader does). False, with the reason in `error`, when the
// file is missing or not such a file.
bool readWav(const std::filesystem::path& file, PcmSound& out, std::string& error);

// Writes a 16-bit PCM WAV file. False if the file cannot be written.
bool writeWav(const std::filesystem::path& file, const PcmSound& sound);

}  // namespace rollway
