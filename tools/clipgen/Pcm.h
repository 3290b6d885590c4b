#pragma once
// Turning a float mix into 16-bit samples, levelled by loudness.

#include <cmath>

#include "Loudness.h"
#include "Synth.h"
#include "platform/audio/WavFile.h"

namespace clipgen {

// Rounds the mix to 16 bits (interleaved for stereo).
inline rollway::PcmSound quantise(const Buffer& mix) {
    rollway::PcmSound out;
    out.sampleRate = rate;
    out.channels = mix.stereo() ? 2 : 1;
    out.samples.reserve(mix.frames() * std::size_t(out.channels));
    auto q = [](float v) { return std::int16_t(std::lround(std::clamp(double(v), -1.0, 1.0) * 32767.0)); };
    for (std::size_t i = 0; i < mix.frames(); ++i) {
        out.samples.push_back(q(mix.left[i]));
        if (mix.stereo()) out.samples.push_back(q(mix.right[i]));
    }
    return out;
}

// Scales the mix to `lufs` of integrated loudness, or less where its true peak would pass
// `ceilingDb`, and rounds it to 16 bits. One factor for the whole clip keeps a loop's seam.
inline rollway::PcmSound levelled(Buffer mix, double lufs, double ceilingDb) {
    double gainDb = lufs - integratedLoudness(mix);
    double peak = truePeakDb(mix) + gainDb;
    if (peak > ceilingDb) gainDb -= peak - ceilingDb;
    mix.scale(std::pow(10.0, gainDb / 20));
    return quantise(mix);
}

}  // namespace clipgen
