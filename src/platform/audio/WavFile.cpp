#include "platform/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace rollway {
namespace {

std::uint32_t u32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t u16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
}
void put16(std::string& s, std::uint16_t v) {
    s.push_back(char(v & 0xff));
    s.push_back(char(v >> 8));
}

constexpr std::uint16_t formatPcm = 1;
constexpr std::uint16_t formatFloat = 3;
constexpr std::uint16_t formatExtensible = 0xfffe;

}  // namespace

bool readWav(const std::filesystem::path& file, PcmSound& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return false;
    }
    // In one read: the music is megabytes, and a character at a time costs tens of milliseconds.
    std::vector<unsigned char> bytes;
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
        bytes.resize(std::size_t(std::filesystem::file_size(file, ec)));
        in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
        bytes.resize(std::size_t(std::max<std::streamsize>(in.gcount(), 0)));
    }
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = file.string() + " is not a WAV file";
        return false;
    }

    std::uint16_t format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    const unsigned char* data = nullptr;
    std::size_t dataSize = 0;
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + pos;
        std::size_t size = u32(chunk + 4);
        std::size_t avail = bytes.size() - pos - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && avail >= 16) {
            format = u16(chunk + 8);
            channels = u16(chunk + 10);
            rate = u32(chunk + 12);
            bits = u16(chunk + 22);
            if (format == formatExtensible && size >= 40 && avail >= 40) format = u16(chunk + 8 + 24);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = std::min(size, avail);
            break;
        }
        pos += 8 + size + (size & 1);
    }
    if (!data || channels == 0 || channels > 8 || rate == 0) {
        error = file.string() + " has no readable format or data chunk";
        return false;
    }
    bool isFloat = format == formatFloat && bits == 32;
    bool isInt = format == formatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if (!isFloat && !isInt) {
        error = file.string() + ": unsupported sample format " + std::to_string(format) + "/" + std::to_string(bits) + " bits";
        return false;
    }

    std::size_t width = bits / 8;
    std::size_t count = dataSize / width / channels * channels;
    out.sampleRate = int(rate);
    out.channels = channels;
    out.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* p = data + i * width;
        std::int32_t v = 0;
        if (isFloat) {
            float f;
            std::uint32_t raw = u32(p);
            std::memcpy(&f, &raw, 4);
            v = std::int32_t(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
        } else if (bits == 8) {
            v = (std::int32_t(p[0]) - 128) << 8;
        } else if (bits == 16) {
            v = std::int16_t(u16(p));
        } else if (bits == 24) {
            v = std::int32_t((std::uint32_t(p[0]) << 8) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 24)) >> 16;
        } else {
            v = std::int32_t(u32(p)) >> 16;
        }
        out.samples[i] = std::int16_t(v);
    }
    return true;
}

bool writeWav(const std::filesystem::path& file, const PcmSound& sound) {
    const std::uint32_t dataBytes = std::uint32_t(sound.samples.size() * 2);
    std::string header;
    header += "RIFF";
    put32(header, 36 + dataBytes);
    header += "WAVEfmt ";
    put32(header, 16);
    put16(header, formatPcm);
    put16(header, std::uint16_t(sound.channels));
    put32(header, std::uint32_t(sound.sampleRate));
    put32(header, std::uint32_t(sound.sampleRate * sound.channels * 2));
    put16(header, std::uint16_t(sound.channels * 2));
    put16(header, 16);
    header += "data";
    put32(header, dataBytes);

    std::string body;
    body.reserve(dataBytes);
    for (std::int16_t s : sound.samples) put16(body, std::uint16_t(s));

    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(header.data(), std::streamsize(header.size()));
    out.write(body.data(), std::streamsize(body.size()));
    return bool(out);
}

}  // namespace rollway
