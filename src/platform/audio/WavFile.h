#pragma once
// Reading and writing WAV files: the generated clips (16-bit PCM, mono or stereo) and the
// wave-file writer's captures. Plain standard C++; the clip generator links it too.

#include <cstdint>
#include <filesystem>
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

// Reads a RIFF/WAVE file with integer PCM (8, 16, 24 or 32 bits) or 32-bit float samples,
// plain or WAVE_FORMAT_EXTENSIBLE, converted to 16 bits. False, with the reason in `error`,
// when the file is missing or not such a file. A data chunk cut short (a capture still
// being written) is read as far as it goes.
bool readWav(const std::filesystem::path& file, PcmSound& out, std::string& error);

// Writes a 16-bit PCM WAV file. False if the file cannot be written.
bool writeWav(const std::filesystem::path& file, const PcmSound& sound);

}  // namespace rollway
