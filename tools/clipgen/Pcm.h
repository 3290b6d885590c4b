#pragma once
// Turning a float mix into 16-bit samples.

#include <cmath>

#include "Synth.h"
#include "platform/audio/WavFile.h"

namespace clipgen {

// Scales the mix so its peak is `peak` of full scale and rounds it to 16 bits (interleaved
// for stereo). Scaling the whole clip by one factor keeps a loop's seam intact.
inline rollway::PcmSound toPcm(Buffer mix, double peak) {
    double p = mix.peak();
    if (p > 0) mix.scale(peak / p);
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

}  // namespace clipgen
