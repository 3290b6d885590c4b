#pragma once
// The clip generator's small synthesiser: oscillators, envelopes, filters, noise and a
// mixing buffer that can wrap around (so a music loop's last notes ring on into its start).
// Everything is deterministic: the same build writes the same bytes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace clipgen {

constexpr int rate = 44100;
constexpr double pi = 3.14159265358979323846;
constexpr double twoPi = 2 * pi;

inline double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
inline int samplesOf(double seconds) { return int(std::lround(seconds * rate)); }

// A small deterministic noise source (xorshift32); never std::random's distributions,
// whose output differs between standard libraries.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : s_(seed ? seed : 0x9e3779b9u) {}
    std::uint32_t bits() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    float uniform() { return float(bits() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
    float bipolar() { return uniform() * 2.0f - 1.0f; }                     // [-1, 1)

private:
    std::uint32_t s_;
};

// --- oscillators: a phase in [0, 1) advanced by frequency / rate ---------------------------------

// The polyBLEP correction that takes the alias-making corner off a saw or square step.
inline double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

class Osc {
public:
    explicit Osc(double phase = 0) : phase_(phase) {}
    // Each call returns the current sample and advances by one sample at `hz`.
    double sine(double hz) { return advance(hz, std::sin(twoPi * phase_)); }
    double saw(double hz) {
        double dt = hz / rate;
        return advance(hz, 2.0 * phase_ - 1.0 - polyBlep(phase_, dt));
    }
    // A pulse of the given duty cycle, centred on zero (a narrow pulse has no DC offset).
    double square(double hz, double width = 0.5) {
        double dt = hz / rate;
        double v = phase_ < width ? 1.0 : -1.0;
        v += polyBlep(phase_, dt);
        v -= polyBlep(std::fmod(phase_ + 1.0 - width, 1.0), dt);
        return advance(hz, v - (2 * width - 1));
    }
    double triangle(double hz) {
        double v = phase_ < 0.5 ? 4.0 * phase_ - 1.0 : 3.0 - 4.0 * phase_;
        return advance(hz, v);
    }
    double phase() const { return phase_; }

private:
    double advance(double hz, double value) {
        phase_ += hz / rate;          // hz stays below the sample rate
        if (phase_ >= 1.0) phase_ -= 1.0;
        return value;
    }
    double phase_;
};

// --- envelopes ---------------------------------------------------------------------------------

// Attack, decay to a sustain level, held until `gate` seconds, then released. Starts and
// ends at exactly zero, so a note never clicks.
inline double adsr(double t, double gate, double a, double d, double s, double r) {
    if (t < 0) return 0;
    auto held = [&](double u) {
        if (u < a) return u / a;
        if (u < a + d) return 1.0 - (1.0 - s) * (u - a) / d;
        return s;
    };
    if (t < gate) return held(t);
    double level = held(gate);
    double u = (t - gate) / r;
    return u >= 1 ? 0.0 : level * (1.0 - u) * (1.0 - u);
}

// A struck sound: a short linear attack, then an exponential fall with time constant `tau`.
inline double strike(double t, double attack, double tau) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

// An exponential fall computed by one multiplication a sample: 1, then e^(−t/tau).
class Decay {
public:
    explicit Decay(double tau) : k_(std::exp(-1.0 / (tau * rate))) {}
    double next() {
        double v = v_;
        v_ *= k_;
        return v;
    }

private:
    double v_ = 1, k_;
};

// Fades the last `seconds` of a one-shot to zero.
inline double tailFade(double t, double length, double seconds) {
    double left = length - t;
    return left >= seconds ? 1.0 : std::max(0.0, left / seconds);
}

// --- filters -------------------------------------------------------------------------------------

// A state-variable filter (trapezoidal, after Simper): low, band and high outputs; stable at
// any cutoff, so its cutoff may sweep every sample.
class Svf {
public:
    // `q` around 0.7 is smooth; higher rings.
    void set(double cutoffHz, double q) {
        cutoffHz = std::clamp(cutoffHz, 20.0, rate * 0.45);
        g_ = std::tan(pi * cutoffHz / rate);
        k_ = 1.0 / q;
        a1_ = 1.0 / (1 + g_ * (g_ + k_));
    }
    void step(double x) {
        double v1 = (ic1_ + g_ * (x - ic2_)) * a1_;
        double v2 = ic2_ + g_ * v1;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        low = v2;
        band = v1;
        high = x - k_ * v1 - v2;
    }
    double low = 0, band = 0, high = 0;

private:
    double g_ = 0.1, k_ = 1.4, a1_ = 1 / (1 + 0.1 * 1.5), ic1_ = 0, ic2_ = 0;
};

class OnePole {
public:
    void set(double cutoffHz) { a_ = 1.0 - std::exp(-twoPi * cutoffHz / rate); }
    double low(double x) { return y_ += a_ * (x - y_); }
    double high(double x) { return x - low(x); }

private:
    double a_ = 0.5, y_ = 0;
};

// --- buffers --------------------------------------------------------------------------------------

// A mono or stereo mixing buffer of floats. With `wrap` set, writing past the end goes on
// at the start: the buffer is one period of a loop.
struct Buffer {
    Buffer(std::size_t frames, bool stereo, bool wrap) : left(frames), right(stereo ? frames : 0), wrap(wrap) {}

    std::size_t frames() const { return left.size(); }
    bool stereo() const { return !right.empty(); }

    // Adds a sample at frame `i`, panned (-1 left, 0 centre, +1 right; ignored for mono).
    void add(std::int64_t i, double v, double pan = 0) {
        std::int64_t n = std::int64_t(frames());
        if (wrap) {
            if (i >= n || i < 0) {   // rare: a note running past the end of the loop
                i %= n;
                if (i < 0) i += n;
            }
        } else if (i < 0 || i >= n) {
            return;
        }
        if (!stereo()) {
            left[std::size_t(i)] += float(v);
            return;
        }
        if (pan != pan_) {   // constant power, unity in the centre
            pan_ = pan;
            double angle = (std::clamp(pan, -1.0, 1.0) + 1) * pi / 4;
            gainL_ = std::cos(angle) * std::sqrt(2.0);
            gainR_ = std::sin(angle) * std::sqrt(2.0);
        }
        left[std::size_t(i)] += float(v * gainL_);
        right[std::size_t(i)] += float(v * gainR_);
    }
    void mixIn(const Buffer& other, double gain) {
        for (std::size_t i = 0; i < frames(); ++i) {
            left[i] += float(other.left[i] * gain);
            if (stereo()) right[i] += float((other.stereo() ? other.right[i] : other.left[i]) * gain);
        }
    }
    double peak() const {
        double p = 0;
        for (float v : left) p = std::max(p, double(std::fabs(v)));
        for (float v : right) p = std::max(p, double(std::fabs(v)));
        return p;
    }
    void scale(double g) {
        for (float& v : left) v = float(v * g);
        for (float& v : right) v = float(v * g);
    }

    std::vector<float> left, right;
    bool wrap;

private:
    double pan_ = 0, gainL_ = 1, gainR_ = 1;
};

}  // namespace clipgen
