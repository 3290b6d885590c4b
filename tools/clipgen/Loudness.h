#pragma once
// Loudness as players hear it (ITU-R BS.1770 / EBU R128): integrated loudness in LUFS
// through the K-weighting filter with its two gates, and the true peak in dBTP from a
// four-times oversampled signal. The clips are levelled by these figures, so a click, a
// fanfare and the music sit together whatever their shapes.

#include <cmath>
#include <vector>

#include "Synth.h"

namespace clipgen {

namespace detail {

// One biquad section, direct form I.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double step(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The K-weighting pre-filter (a high shelf) and its high-pass, for any sample rate.
inline std::vector<Biquad> kWeighting() {
    double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
    double k = std::tan(pi * f0 / rate), vh = std::pow(10.0, gain / 20), vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1 + k / q + k * k;
    Biquad shelf{(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    f0 = 38.13547087602444;
    q = 0.5003270373238773;
    k = std::tan(pi * f0 / rate);
    a0 = 1 + k / q + k * k;
    Biquad highPass{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    return {shelf, highPass};
}

inline double lufsOf(double meanSquare) { return meanSquare > 0 ? -0.691 + 10 * std::log10(meanSquare) : -200; }

}  // namespace detail

// Integrated loudness of the buffer, as if followed by enough silence to fill one second
// (a click shorter than the 400 ms measuring block is measured inside one).
inline double integratedLoudness(const Buffer& b) {
    const std::size_t frames = std::max(b.frames(), std::size_t(rate));
    std::vector<double> power(frames, 0.0);   // K-weighted squares, summed over channels
    for (int c = 0; c < (b.stereo() ? 2 : 1); ++c) {
        const std::vector<float>& x = c == 0 ? b.left : b.right;
        std::vector<detail::Biquad> k = detail::kWeighting();
        for (std::size_t i = 0; i < frames; ++i) {
            double v = i < x.size() ? x[i] : 0.0;
            for (auto& f : k) v = f.step(v);
            power[i] += v * v;
        }
    }
    // 400 ms blocks every 100 ms, then the absolute gate (-70) and the relative gate (-10 LU).
    const std::size_t block = std::size_t(samplesOf(0.4)), hop = std::size_t(samplesOf(0.1));
    std::vector<double> blocks;
    for (std::size_t start = 0; start + block <= frames; start += hop) {
        double sum = 0;
        for (std::size_t i = start; i < start + block; ++i) sum += power[i];
        double mean = sum / double(block);
        if (detail::lufsOf(mean) > -70) blocks.push_back(mean);
    }
    if (blocks.empty()) return -200;
    double all = 0;
    for (double m : blocks) all += m;
    double gate = detail::lufsOf(all / double(blocks.size())) - 10;
    double sum = 0;
    int kept = 0;
    for (double m : blocks)
        if (detail::lufsOf(m) > gate) sum += m, ++kept;
    return detail::lufsOf(sum / kept);
}

// The highest peak of the signal between its samples, in dB of full scale: each channel
// upsampled four times through a windowed-sinc interpolator.
inline double truePeakDb(const Buffer& b) {
    constexpr int factor = 4, half = 16;   // taps either side, per phase
    std::vector<double> taps[factor];
    for (int p = 0; p < factor; ++p) {
        for (int k = -half + 1; k <= half; ++k) {
            double t = k - double(p) / factor;
            double sinc = t == 0 ? 1.0 : std::sin(pi * t) / (pi * t);
            double window = 0.5 + 0.5 * std::cos(pi * t / half);
            taps[p].push_back(sinc * window);
        }
    }
    double peak = 0;
    for (int c = 0; c < (b.stereo() ? 2 : 1); ++c) {
        const std::vector<float>& x = c == 0 ? b.left : b.right;
        const std::int64_t n = std::int64_t(x.size());
        auto at = [&](std::int64_t i) -> double {
            if (b.wrap) return x[std::size_t(((i % n) + n) % n)];   // a loop runs on into its start
            return i < 0 || i >= n ? 0.0 : x[std::size_t(i)];
        };
        for (std::int64_t i = 0; i < n; ++i) {
            peak = std::max(peak, double(std::fabs(x[std::size_t(i)])));
            for (int p = 1; p < factor; ++p) {
                double v = 0;
                for (int k = -half + 1, j = 0; k <= half; ++k, ++j) v += taps[p][std::size_t(j)] * at(i + k);
                peak = std::max(peak, std::fabs(v));
            }
        }
    }
    return peak > 0 ? 20 * std::log10(peak) : -200;
}

}  // namespace clipgen
