/*
 * Turns WAV files into interleaved 16-bit samples and back. open() walks the chunks up to the
 * sample data and fills format_; read() then takes frames from the stream in order, converts them
 * through raw_ and moves frame_ on. The stream position and frame_ must stay in step, which is why
 * rewind() resets both. readWav() runs that path once for a whole file, while writeWav() builds
 * the header and samples in memory and writes them out. Numbers are put together byte by byte, so
 * the host's byte order does not matter.
 */
#include "platform/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace rollway {
namespace {

// The top byte is widened to unsigned first: shifted by 24 as an int, a value of 0x80 or more
// would reach the sign bit.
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

// Can be called again on the same reader, as all state from the last file is reset first.
// format_.frames is set only once all checks have passed, so after a failure read() returns 0.
bool WavReader::open(const std::filesystem::path& file, std::string& error) {
    file_ = file;
    format_ = WavFormat{};
    frame_ = 0;
    error_.clear();
    in_ = std::ifstream(file, std::ios::binary);
    if (!in_) {
        error = "cannot open " + file.string();
        return false;
    }
    std::error_code ec;
    // Anything but a regular file counts as size 0 and is turned down by the check below.
    const std::uint64_t size = std::filesystem::is_regular_file(file, ec) ? std::filesystem::file_size(file, ec) : 0;
    unsigned char head[12] = {};
    if (size < 12 || !in_.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0) {
        error = file.string() + " is not a WAV file";
        return false;
    }

    std::uint16_t format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    std::uint64_t dataSize = 0;
    bool data = false;
    std::uint64_t pos = 12;
    while (pos + 8 <= size) {
        // Room for the 8-byte chunk header and the 40 bytes of the longest format body used here.
        unsigned char chunk[8 + 40] = {};
        in_.seekg(std::streamoff(pos));
        if (!in_.read(reinterpret_cast<char*>(chunk), 8)) break;
        const std::uint64_t length = u32(chunk + 4);
        const std::uint64_t avail = size - pos - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && length >= 16 && avail >= 16) {
            // Limited by the stated length, by what the file holds and by the buffer, so a wrong
            // length cannot overrun chunk.
            const std::size_t body = std::size_t(std::min<std::uint64_t>({length, avail, 40}));
            if (!in_.read(reinterpret_cast<char*>(chunk + 8), std::streamsize(body))) break;
            format = u16(chunk + 8);
            channels = u16(chunk + 10);
            rate = u32(chunk + 12);
            bits = u16(chunk + 22);
            // The extensible form keeps the real format code in the first two bytes of its
            // subformat field, 24 bytes into the body. With a shorter body the code stays 0xfffe
            // and is refused below.
            if (format == formatExtensible && body >= 40) format = u16(chunk + 8 + 24);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            format_.dataOffset = pos + 8;
            // A stated length beyond the end of the file is cut to the bytes present. The walk
            // stops here, so a format chunk has to come before the data to be seen.
            dataSize = std::min(length, avail);
            data = true;
            break;
        }
        // Chunks are padded to an even length: one of 5 bytes moves pos by 8 + 5 + 1 = 14.
        pos += 8 + length + (length & 1);
    }
    if (!data || channels == 0 || channels > 8 || rate == 0) {
        error = file.string() + " has no readable format or data chunk";
        return false;
    }
    // Past this check bits is 8, 16, 24 or 32, so bits / 8 is 1 to 4 and can be divided by.
    const bool isFloat = format == formatFloat && bits == 32;
    const bool isInt = format == formatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if (!isFloat && !isInt) {
        error = file.string() + ": unsupported sample format " + std::to_string(format) + "/" + std::to_string(bits) + " bits";
        return false;
    }
    format_.sampleRate = int(rate);
    format_.channels = channels;
    format_.bits = bits;
    format_.isFloat = isFloat;
    // Both divisions round down and drop a partial frame: 1002 bytes of 16-bit stereo give 501
    // samples and 250 frames.
    format_.frames = std::size_t(dataSize / (bits / 8) / channels);
    rewind();
    return true;
}

void WavReader::rewind() {
    // A read that ran into the end of the file leaves the stream failed, and seekg() would then do
    // nothing.
    in_.clear();
    in_.seekg(std::streamoff(format_.dataOffset));
    frame_ = 0;
}

std::size_t WavReader::read(std::int16_t* out, std::size_t frames) {
    // An error lasts until the next open(); rewind() does not clear it.
    if (!error_.empty()) return 0;
    // Cuts the request to what is left: at frame 900 of 1000, asking for 256 gives 100. The inner
    // min() keeps the unsigned subtraction from wrapping.
    frames = std::min(frames, format_.frames - std::min(frame_, format_.frames));
    if (frames == 0) return 0;
    const std::size_t width = std::size_t(format_.bits / 8);
    const std::size_t count = frames * std::size_t(format_.channels);
    raw_.resize(count * width);
    in_.read(reinterpret_cast<char*>(raw_.data()), std::streamsize(raw_.size()));
    // A short read hands out nothing, not even the whole frames that did arrive, and frame_ stays
    // where it was.
    if (std::size_t(std::max<std::streamsize>(in_.gcount(), 0)) < raw_.size()) {
        error_ = file_.string() + " ends early, before frame " + std::to_string(frame_ + frames) + " of " +
                 std::to_string(format_.frames);
        return 0;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* p = raw_.data() + i * width;
        std::int32_t v = 0;
        if (format_.isFloat) {
            float f;
            std::uint32_t bitsOf = u32(p);
            std::memcpy(&f, &bitsOf, 4);
            // Clamping first keeps loud samples from wrapping in 16 bits: 1.5 becomes 32767, and
            // -1 becomes -32767.
            v = std::int32_t(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
        } else if (width == 1) {
            // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0
            // and 255 becomes 32512.
            v = (std::int32_t(p[0]) - 128) << 8;
        } else if (width == 2) {
            v = std::int16_t(u16(p));
        } else if (width == 3) {
            // The three bytes go to the top of the word so that the sign bit lands in place, then
            // the shift keeps the upper 16 bits: 56 34 12 (hex) gives 0x12345600, then 0x1234.
            v = std::int32_t((std::uint32_t(p[0]) << 8) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 24)) >> 16;
        } else {
            v = std::int32_t(u32(p)) >> 16;
        }
        out[i] = std::int16_t(v);
    }
    frame_ += frames;
    return frames;
}

bool readWav(const std::filesystem::path& file, PcmSound& out, std::string& error) {
    WavReader reader;
    if (!reader.open(file, error)) return false;
    const WavFormat& f = reader.format();
    out.sampleRate = f.sampleRate;
    out.channels = f.channels;
    out.samples.resize(f.frames * std::size_t(f.channels));
    // In one read: the music is megabytes, and a little at a time costs tens of milliseconds.
    reader.read(out.samples.data(), f.frames);
    // By now `out` has been resized and given its rate, so its contents count only when true is
    // returned.
    if (!reader.error().empty()) {
        error = reader.error();
        return false;
    }
    return true;
}

bool writeWav(const std::filesystem::path& file, const PcmSound& sound) {
    const std::uint32_t dataBytes = std::uint32_t(sound.samples.size() * 2);
    std::string header;
    header += "RIFF";
    // The size leaves out the first 8 bytes of the file: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's header make 36. 1000 samples give 2036.
    put32(header, 36 + dataBytes);
    header += "WAVEfmt ";
    put32(header, 16);
    put16(header, formatPcm);
    put16(header, std::uint16_t(sound.channels));
    put32(header, std::uint32_t(sound.sampleRate));
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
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
