/*
 * Decodes an Ogg Vorbis file into interleaved 16-bit frames a stretch at a time, through one
 * stb_vorbis decoder kept open between calls. open() accepts mono or stereo and takes the total
 * length from the stream; read() advances frame_ towards that length, and rewind() starts over
 * without reopening the file. A stream that fails midway sets error_, which holds read() at 0
 * until rewind() or open() clears it.
 */
#include "platform/audio/VorbisReader.h"

// The desktop links Debian's libstb, which holds stb_vorbis; the web build compiles it in
// (cmake/web/stb.cpp).
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace rollway {

namespace {
stb_vorbis* decoderOf(void* d) { return static_cast<stb_vorbis*>(d); }
}  // namespace

VorbisReader::~VorbisReader() { close(); }

void VorbisReader::close() {
    if (decoder_) stb_vorbis_close(decoderOf(decoder_));
    decoder_ = nullptr;
}

bool VorbisReader::open(const std::filesystem::path& file, std::string& error) {
    close();
    format_ = {};
    frame_ = 0;
    error_.clear();
    int code = 0;
    stb_vorbis* v = stb_vorbis_open_filename(file.string().c_str(), &code, nullptr);
    if (!v) {
        std::error_code ec;
        error = std::filesystem::exists(file, ec) ? file.string() + ": not an Ogg Vorbis file (stb_vorbis error " + std::to_string(code) + ")"
                                                  : file.string() + ": no such file";
        return false;
    }
    stb_vorbis_info info = stb_vorbis_get_info(v);
    if (info.channels < 1 || info.channels > 2 || info.sample_rate == 0) {
        error = file.string() + ": " + std::to_string(info.channels) + " channels at " + std::to_string(info.sample_rate) +
                " Hz (a clip is mono or stereo)";
        // decoder_ is not set yet, so close() would not free this one.
        stb_vorbis_close(v);
        return false;
    }
    decoder_ = v;
    format_.sampleRate = int(info.sample_rate);
    format_.channels = info.channels;
    format_.bits = 16;
    format_.frames = stb_vorbis_stream_length_in_samples(v);
    return true;
}

std::size_t VorbisReader::read(std::int16_t* out, std::size_t frames) {
    if (!decoder_ || !error_.empty()) return 0;
    std::size_t got = 0;
    const int channels = format_.channels;
    while (got < frames && frame_ + got < format_.frames) {
        // Counts are in frames, but stb_vorbis takes the buffer size in 16-bit values and returns
        // frames. If 1000 stereo frames are asked for and 400 have come, want is 600, writing
        // resumes at out + 800 and the size passed is 1200.
        std::size_t want = std::min(frames - got, format_.frames - frame_ - got);
        int n = stb_vorbis_get_samples_short_interleaved(decoderOf(decoder_), channels, out + got * std::size_t(channels),
                                                         int(want * std::size_t(channels)));
        if (n <= 0) {
            error_ = "the Ogg Vorbis stream ends early or is damaged at frame " + std::to_string(frame_ + got);
            break;
        }
        got += std::size_t(n);
    }
    frame_ += got;
    // A failure partway reports 0 even when some frames were decoded, so the caller looks at
    // error() instead of taking a short count for the clip's end.
    return error_.empty() ? got : 0;
}

void VorbisReader::rewind() {
    if (!decoder_) return;
    stb_vorbis_seek_start(decoderOf(decoder_));
    frame_ = 0;
    error_.clear();
}

}  // namespace rollway
