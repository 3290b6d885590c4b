// The two music loops: "MainMenu" (relaxed, C major, 100 beats a minute, 115 s) and "Game2"
// (driving, A minor, 140 beats a minute, 103 s), each an intro, its tune, a variation, a
// bridge and the tune again. Each is a whole number of bars whose length is a
// whole number of samples; every note, echo and reverb tail that runs past the end is
// written on into the start, so the loop joins itself without a seam.

#include <cstdio>
#include <cstdlib>
#include <future>
#include <initializer_list>
#include <utility>

#include "Clips.h"
#include "Pcm.h"
#include "Synth.h"

namespace clipgen {
namespace {

// The generator stops with a message rather than write a wrong clip.
void require(bool ok, const char* what) {
    // Every failure ends the whole process with status 1, so callers can rely on the condition
    // holding once this returns.
    if (ok) return;
    std::fprintf(stderr, "clipgen: %s\n", what);
    std::exit(1);
}

// --- harmony -----------------------------------------------------------------------------------------

enum class Quality { major, minor, dominant7 };
// A chord carries no octave; voicing() and rootFrom() place it in a register, so one table of
// chords serves pads, arpeggios and bass alike.
struct Chord {
    int root;        // pitch class, C = 0
    Quality quality;
};

// Semitones above the root, in chord order and always starting with 0. Every quality yields at
// least three notes, which the arpeggios depend on when they index notes 0 to 2.
std::vector<int> intervals(Quality q) {
    switch (q) {
        case Quality::major: return {0, 4, 7};
        case Quality::minor: return {0, 3, 7};
        case Quality::dominant7: return {0, 4, 7, 10};
    }
    // Reached only by a value outside the enum, which then sounds as a major triad.
    return {0, 4, 7};
}

// The chord's notes, each placed in the octave [centre − 6, centre + 6), sorted upwards.
std::vector<int> voicing(Chord c, int centre) {
    std::vector<int> notes;
    for (int i : intervals(c.quality)) {
        int pc = (c.root + i) % 12;
        // The remainder of a negative number is negative in C++, hence the + 12 and second % 12.
        // For C major around 64 the floor is 58: pitch class 0 gives -58 % 12 = -10, then 2, so
        // note 60; the others land on 64 and 67.
        int n = centre - 6 + ((pc - (centre - 6)) % 12 + 12) % 12;
        notes.push_back(n);
    }
    // Folding into one octave breaks the chord order: A minor around 64 comes out as 69, 60, 64
    // and is sorted to 60, 64, 69. Index 0 is therefore the lowest note, not necessarily the root.
    std::sort(notes.begin(), notes.end());
    return notes;
}

// The chord's root in the octave starting at `lowest`.
int rootFrom(Chord c, int lowest) { return lowest + ((c.root - lowest) % 12 + 12) % 12; }

// --- the song frame ------------------------------------------------------------------------------------

struct Song {
    Song(int bpm, int bars) : bpm(bpm), bars(bars) {
        // 2646000 samples a minute divide evenly by 100 (26460 a beat) and by 140 (18900). At 110
        // a remainder of 60 would be left, and the division below would drop it and shift the bar
        // lines against the loop length.
        require(rate * 60 % bpm == 0, "a beat must be a whole number of samples");
        samplesPerBeat = rate * 60 / bpm;
        // Four beats to every bar: 12 bars at 100 beats a minute make 1270080 frames, or 28.8
        // seconds.
        frames = std::size_t(bars) * 4 * std::size_t(samplesPerBeat);
    }
    // Positions are computed from the start of the loop rather than added up, so rounding can't
    // accumulate. Quarter-beat steps are exact at both tempos: 6615 and 4725 samples.
    std::int64_t at(double beat) const { return std::llround(beat * double(samplesPerBeat)); }
    double seconds(double beats) const { return beats * 60.0 / bpm; }
    // All buses of a song have the same length, are stereo and wrap. mixIn() counts by the
    // receiving buffer, and echo() and reverb() read both channels, so buses from different songs
    // must not be mixed.
    Buffer bus() const { return Buffer(frames, true, true); }

    int bpm;
    int bars;
    std::int64_t samplesPerBeat;
    std::size_t frames;
};

// --- drums: each hit writes its whole decay ---------------------------------------------------------------

void kick(Buffer& b, std::int64_t at, double vel) {
    Osc o;
    // The fixed seed gives every kick the same click, unlike the other drums, whose callers pass a
    // new seed for each hit.
    Rng click(7);
    OnePole lp;
    lp.set(3000);
    for (std::int64_t i = 0; i < samplesOf(0.42); ++i) {
        double t = double(i) / rate;
        // The pitch drops from 140 Hz towards 45 Hz with a 28 ms time constant. The oscillator
        // accumulates phase, so the sweep bends the wave without breaking it.
        double hz = 45 + 95 * std::exp(-t / 0.028);
        double v = o.sine(hz) * strike(t, 0.0008, 0.15) * tailFade(t, 0.42, 0.05);
        v += 0.25 * lp.low(click.bipolar()) * std::exp(-t / 0.003);
        b.add(at + i, vel * v);
    }
}

// Two layers with separate decays: a tone gliding from 185 to 160 Hz in the first 50 ms, and
// filtered noise that lasts about twice as long. The seed decides the noise, so equal seeds give
// identical hits.
void snare(Buffer& b, std::int64_t at, double vel, std::uint32_t seed) {
    Osc tone;
    Rng noise(seed);
    Svf f;
    f.set(1800, 0.6);
    for (std::int64_t i = 0; i < samplesOf(0.3); ++i) {
        double t = double(i) / rate;
        f.step(noise.bipolar());
        double v = 0.45 * tone.sine(185 - 25 * std::min(1.0, t / 0.05)) * strike(t, 0.0008, 0.05) +
                   0.7 * (f.high + 0.5 * f.band) * strike(t, 0.0008, 0.1);
        b.add(at + i, vel * v * tailFade(t, 0.3, 0.05), 0.1);
    }
}

// Several hands are imitated by three short bursts, 11 ms apart, followed at 30 ms by a longer one
// that forms the body.
void clap(Buffer& b, std::int64_t at, double vel, std::uint32_t seed) {
    Rng noise(seed);
    Svf f;
    f.set(1400, 1.2);
    for (std::int64_t i = 0; i < samplesOf(0.28); ++i) {
        double t = double(i) / rate;
        f.step(noise.bipolar());
        double bursts = 0;
        // With a 6 ms time constant a burst has fallen to about a sixth when the next begins, so
        // the three stay audibly separate.
        for (double s : {0.0, 0.011, 0.022}) bursts += strike(t - s, 0.0005, 0.006) * (t >= s ? 1 : 0);
        double env = 0.7 * bursts + strike(t - 0.03, 0.001, 0.07);
        b.add(at + i, vel * f.band * env * tailFade(t, 0.28, 0.04), -0.15);
    }
}

// Open and closed hats share the same filtered noise and differ only in length and decay: 90 ms
// against 18 ms. An open hat isn't cut off by a closed one that follows, since each hit just adds
// to the bus.
void hat(Buffer& b, std::int64_t at, double vel, bool open, std::uint32_t seed) {
    Rng noise(seed);
    Svf f;
    f.set(8000, 0.7);
    double length = open ? 0.3 : 0.06;
    for (std::int64_t i = 0; i < samplesOf(length); ++i) {
        double t = double(i) / rate;
        f.step(noise.bipolar());
        double env = strike(t, 0.0005, open ? 0.09 : 0.018) * tailFade(t, length, 0.02);
        b.add(at + i, vel * f.high * env, 0.35);
    }
}

// The 12 ms attack, slow beside the other drums, turns the noise burst into a soft swish instead
// of a tick.
void shaker(Buffer& b, std::int64_t at, double vel, std::uint32_t seed) {
    Rng noise(seed);
    Svf f;
    f.set(6500, 1.0);
    for (std::int64_t i = 0; i < samplesOf(0.08); ++i) {
        double t = double(i) / rate;
        f.step(noise.bipolar());
        b.add(at + i, vel * f.band * strike(t, 0.012, 0.025) * tailFade(t, 0.08, 0.02), -0.4);
    }
}

// The long fade covers the last 0.3 s, because the 0.5 s decay still leaves about 4% of the level
// at 1.6 s and stopping there would be heard.
void cymbal(Buffer& b, std::int64_t at, double vel, std::uint32_t seed) {
    Rng noise(seed);
    Svf f;
    f.set(5000, 0.6);
    for (std::int64_t i = 0; i < samplesOf(1.6); ++i) {
        double t = double(i) / rate;
        f.step(noise.bipolar());
        b.add(at + i, vel * f.high * strike(t, 0.001, 0.5) * tailFade(t, 1.6, 0.3), -0.25);
    }
}

// A bar of sixteen steps: 'x' a hit, '.' none.
template <class Hit>
void pattern(const Song& s, int bar, const char* steps, Hit hit) {
    // A step is a quarter of a beat, so step 6 of bar 2 falls on beat 9.5. A shorter string simply
    // ends the bar early, and the step index goes to the hit so that it can vary level and seed.
    for (int k = 0; k < 16 && steps[k]; ++k)
        if (steps[k] == 'x') hit(s.at(bar * 4 + k * 0.25), k);
}

// --- pitched voices -------------------------------------------------------------------------------------------

// A warm pad: three detuned saws spread across the stereo field, softly filtered.
void pad(Buffer& b, std::int64_t at, double gate, int note, double vel) {
    // Offsets in semitones, which midiHz() accepts as fractions: 9 cents flat and 11 cents sharp.
    // The uneven spacing keeps the beating between the saws from repeating too regularly.
    const double detune[] = {-0.09, 0.0, 0.11};
    const double pan[] = {-0.6, 0.0, 0.6};
    for (int k = 0; k < 3; ++k) {
        // Different starting phases stop the three saws from lining their edges up at the first
        // sample.
        Osc o(0.31 * k);
        Svf lp;
        lp.set(1100, 0.7);
        double hz = midiHz(note + detune[k]);
        // The extra second is the release time given to adsr(). A shorter loop would cut the note
        // off before the envelope reaches zero; the other gated voices leave room for their
        // release in the same way.
        for (std::int64_t i = 0; i < samplesOf(gate + 1.0); ++i) {
            double t = double(i) / rate;
            lp.step(o.saw(hz));
            b.add(at + i, vel * 0.33 * adsr(t, gate, 0.4, 0.6, 0.75, 1.0) * lp.low, pan[k]);
        }
    }
}

// A small FM bell for arpeggios.
void bellNote(Buffer& b, std::int64_t at, int note, double vel, double pan) {
    double hz = midiHz(note);
    Osc carrier, mod;
    // The modulation fades with a time constant of 0.12 s while the note rings for 0.45 s, so a
    // bright strike settles into a nearly pure sine.
    Decay index(0.12), ring(0.45);
    const double length = 1.2, attack = 0.002;
    for (std::int64_t i = 0; i < samplesOf(length); ++i) {
        double t = double(i) / rate;
        // The carrier's phase is read here and shifted by the modulator. The carrier.sine() call
        // that follows is made only to advance that phase; its value is dropped.
        double v = std::sin(twoPi * carrier.phase() + 2.2 * index.next() * mod.sine(hz * 3.5));
        carrier.sine(hz);
        double env = (t < attack ? t / attack : 1.0) * ring.next();
        b.add(at + i, vel * v * env * tailFade(t, length, 0.2), pan);
    }
}

// A plucked chord tone: saw and square through a filter that snaps shut.
void pluck(Buffer& b, std::int64_t at, double gate, int note, double vel, double pan) {
    double hz = midiHz(note);
    Osc a, c(0.5);
    Svf lp;
    for (std::int64_t i = 0; i < samplesOf(gate + 0.08); ++i) {
        double t = double(i) / rate;
        // The cutoff falls from 4700 Hz towards 500 Hz. Updating it every 16 samples saves most of
        // the tangent and exponential work, and since i = 0 qualifies, the filter is set before
        // its first step.
        if (i % 16 == 0) lp.set(500 + 4200 * std::exp(-t / 0.07), 1.3);
        lp.step(0.6 * a.saw(hz) + 0.4 * c.square(hz * 1.003));
        double env = adsr(t, gate, 0.003, 0.18, 0.35, 0.08);
        b.add(at + i, vel * env * lp.low, pan);
    }
}

// A round bass: sine with a little triangle.
void softBass(Buffer& b, std::int64_t at, double gate, int note, double vel) {
    double hz = midiHz(note);
    Osc s, t3;
    for (std::int64_t i = 0; i < samplesOf(gate + 0.12); ++i) {
        double t = double(i) / rate;
        double env = adsr(t, gate, 0.008, 0.3, 0.6, 0.12);
        b.add(at + i, vel * env * (0.8 * s.sine(hz) + 0.25 * t3.triangle(hz)));
    }
}

// A punchy bass: a filtered saw over a sine an octave down.
void sawBass(Buffer& b, std::int64_t at, double gate, int note, double vel) {
    double hz = midiHz(note);
    Osc saw, sub;
    Svf lp;
    for (std::int64_t i = 0; i < samplesOf(gate + 0.06); ++i) {
        double t = double(i) / rate;
        // Same scheme as in pluck(), but from 1680 Hz down to 180 Hz and faster, which gives the
        // punch. The sub-octave sine bypasses the filter, so the low end stays steady while the
        // saw closes.
        if (i % 16 == 0) lp.set(180 + 1500 * std::exp(-t / 0.05), 1.6);
        lp.step(saw.saw(hz));
        double env = adsr(t, gate, 0.004, 0.12, 0.55, 0.05);
        b.add(at + i, vel * env * (0.7 * lp.low + 0.45 * sub.sine(hz * 0.5)));
    }
}

// A breathy flute-like lead: triangle and a soft octave, vibrato once held.
void fluteLead(Buffer& b, std::int64_t at, double gate, int note, double vel) {
    double hz = midiHz(note);
    Osc o, oct, vib;
    // Seeding from pitch and position gives repeated notes different breath noise, yet the same
    // noise on every run.
    Rng breath(std::uint32_t(note * 977 + at));
    OnePole lp;
    lp.set(2500);
    for (std::int64_t i = 0; i < samplesOf(gate + 0.3); ++i) {
        double t = double(i) / rate;
        // Vibrato waits 0.18 s and then grows over 0.25 s to half a percent of the pitch, about 9
        // cents, so short notes stay straight.
        double depth = t > 0.18 ? 0.005 * std::min(1.0, (t - 0.18) / 0.25) : 0;
        double f = hz * (1 + depth * vib.sine(5.2));
        double env = adsr(t, gate, 0.035, 0.15, 0.75, 0.28);
        double v = 0.75 * o.triangle(f) + 0.2 * oct.sine(2 * f) + 0.06 * lp.low(breath.bipolar());
        b.add(at + i, vel * env * v, 0.1);
    }
}

// A bright square lead with a touch of detuned saw.
void squareLead(Buffer& b, std::int64_t at, double gate, int note, double vel) {
    double hz = midiHz(note);
    Osc sq, sw(0.25), vib;
    Svf lp;
    lp.set(3600, 0.8);
    for (std::int64_t i = 0; i < samplesOf(gate + 0.15); ++i) {
        double t = double(i) / rate;
        double depth = t > 0.15 ? 0.006 : 0;
        double f = hz * (1 + depth * vib.sine(5.8));
        // A 30% pulse is thinner and more nasal than an even square; Osc::square() removes the
        // offset such a pulse would otherwise have. The saw is half a percent sharp, which makes
        // the pair beat slowly.
        lp.step(0.6 * sq.square(f, 0.3) + 0.3 * sw.saw(f * 1.005));
        double env = adsr(t, gate, 0.008, 0.1, 0.75, 0.12);
        b.add(at + i, vel * env * lp.low, -0.1);
    }
}

// --- effects over a whole loop (circular: the state at the end feeds the start) ---------------------------

// A ping-pong echo: the first repeat on the left, the next on the right, and so on, each
// `feedback` quieter. Returns only the echoes.
Buffer echo(const Buffer& dry, std::int64_t delay, double feedback) {
    Buffer wet(dry.frames(), true, true);
    std::int64_t n = std::int64_t(dry.frames());
    // Three rounds settle the circular recurrence: what echoes past the end is heard at the start.
    for (int pass = 0; pass < 3; ++pass) {
        for (std::int64_t i = 0; i < n; ++i) {
            // The position one delay earlier, wrapped into the loop. With a positive delay, an
            // unwrapped j was already written in this round, while a wrapped one holds the
            // previous round's value, or silence in the first.
            std::size_t j = std::size_t(((i - delay) % n + n) % n);
            double in = 0.5 * (dry.left[j] + dry.right[j]);
            // Only the left side takes the dry signal, summed to mono; the right hears just the
            // left's past. With a feedback of 0.35, a centred note returns at 1 on the left, 0.35
            // on the right, then 0.1225 on the left.
            wet.left[std::size_t(i)] = float(in + feedback * wet.right[j]);
            wet.right[std::size_t(i)] = float(feedback * wet.left[j]);
        }
    }
    return wet;
}

// A small room: parallel damped combs into allpasses, per channel (after Freeverb).
class Reverb {
public:
    // The spread lengthens every delay line of one channel, so two instances fed the same signal
    // ring differently and sound wide. The lines start out silent.
    explicit Reverb(int spread) {
        for (int d : {1116, 1188, 1277, 1356}) combs_.push_back({std::vector<float>(std::size_t(d + spread)), 0, 0});
        for (int d : {556, 441}) allpasses_.push_back({std::vector<float>(std::size_t(d + spread)), 0});
    }
    double step(double x) {
        double out = 0;
        for (Comb& c : combs_) {
            float y = c.line[c.pos];
            // The stored value is a low-passed copy of the delayed sample, so high tones die
            // sooner with every trip round the line. The old sample must be read before the new
            // one replaces it.
            c.store = float(y * (1 - damp) + c.store * damp);
            c.line[c.pos] = float(x + c.store * room);
            if (++c.pos == c.line.size()) c.pos = 0;
            out += y;
        }
        // The allpasses run in series, each taking the previous one's output. They multiply the
        // echoes of the combs into a dense tail without favouring particular pitches.
        for (Allpass& a : allpasses_) {
            float y = a.line[a.pos];
            a.line[a.pos] = float(out + y * 0.5);
            if (++a.pos == a.line.size()) a.pos = 0;
            out = y - out;
        }
        return out;
    }

private:
    struct Comb { std::vector<float> line; std::size_t pos; float store; };
    struct Allpass { std::vector<float> line; std::size_t pos; };
    // The damping filter passes steady signals at full level, so the loop gain is at most room. At
    // 0.8 a tail needs about 31 trips to fall by 60 dB, some 0.8 s in the shortest comb; a room of
    // 1 or more would never die away.
    static constexpr double room = 0.8, damp = 0.3;
    std::vector<Comb> combs_;
    std::vector<Allpass> allpasses_;
};

Buffer reverb(const Buffer& send) {
    Buffer wet(send.frames(), true, true);
    Reverb left(0), right(23);
    // The first pass only fills the delay lines and its output is discarded. The second starts
    // with the tail of the loop's end still ringing, so both must use the same two Reverb objects.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < send.frames(); ++i) {
            // The four combs add up and each builds on its own feedback, so the input is kept
            // small. Both channels receive the same mono sum; the width comes from the spread.
            double x = 0.015 * (send.left[i] + send.right[i]);
            double l = left.step(x), r = right.step(x);
            if (pass == 1) {
                wet.left[i] = float(l);
                wet.right[i] = float(r);
            }
        }
    }
    return wet;
}

// Sums the buses, softly limits the peaks, levels the loop and rounds it to 16 bits.
rollway::PcmSound master(Buffer mix) {
    // Full scale first, so the saturation below always bites equally hard however the buses were
    // balanced. The lower bound avoids dividing by zero for a silent mix.
    mix.scale(1.0 / std::max(1e-9, mix.peak()));
    // Dividing by norm keeps a peak of 1 at 1 while lifting what lies beneath: 0.5 becomes
    // tanh(0.7) / tanh(1.4), about 0.68. The curve looks at one sample at a time, so it can't
    // disturb the loop's seam.
    const double drive = 1.4, norm = std::tanh(drive);
    for (float& v : mix.left) v = float(std::tanh(drive * v) / norm);
    for (float& v : mix.right) v = float(std::tanh(drive * v) / norm);
    return levelled(std::move(mix), musicLufs, ceilingDbtp);
}

using Melody = std::vector<std::pair<int, double>>;   // (note, beats); note 0 is a rest

template <class Voice>
void playMelody(const Song& s, const Melody& m, double vel, Voice voice) {
    double beat = 0;
    for (auto [note, beats] : m) {
        if (note > 0) voice(s.at(beat), s.seconds(beats) * 0.92, note, vel);
        beat += beats;
    }
    // Catches a mistyped length, which would shift all later notes against the chords. The 12 bars
    // of the menu tune must add up to 48 beats.
    require(std::abs(beat - s.bars * 4) < 1e-9, "a tune must fill its loop exactly");
}

// --- melodies over sections ---------------------------------------------------------------------------

Melody rest(double beats) { return {{0, beats}}; }

Melody joined(std::initializer_list<Melody> parts) {
    Melody all;
    for (const Melody& m : parts) all.insert(all.end(), m.begin(), m.end());
    return all;
}

Melody shifted(Melody m, int semitones) {
    for (auto& [note, beats] : m)
        if (note > 0) note += semitones;
    return m;
}

// The note two steps down the white-key scale (C major and A minor share it): a harmony a
// third below. A note off the scale (the G sharp of E major) goes a major third down.
int thirdBelow(int note) {
    static const int scale[] = {0, 2, 4, 5, 7, 9, 11};
    int pc = note % 12, octave = note - pc;
    for (int k = 0; k < 7; ++k)
        if (scale[k] == pc) {
            int j = k - 2;
            return j >= 0 ? octave + scale[j] : octave - 12 + scale[j + 7];
        }
    return note - 4;
}

Melody harmonyBelow(Melody m) {
    for (auto& [note, beats] : m)
        if (note > 0) note = thirdBelow(note);
    return m;
}

// The chord of every bar, section after section.
std::vector<Chord> sections(std::initializer_list<std::vector<Chord>> parts) {
    std::vector<Chord> bars;
    for (const auto& p : parts) bars.insert(bars.end(), p.begin(), p.end());
    return bars;
}

// --- "MainMenu" ---------------------------------------------------------------------------------------------
// Intro (4 bars: pad and bells), A (12: the flute's tune), A' (12: the tune on bells an octave
// up, the flute holding chord tones), bridge (8: new chords, half-time, a slow flute line),
// A'' (12: the tune with a harmony a third below and the fullest drums).

rollway::PcmSound mainMenu() {
    const Chord C{0, Quality::major}, G{7, Quality::major}, Am{9, Quality::minor}, F{5, Quality::major},
        Dm{2, Quality::minor}, Em{4, Quality::minor}, G7{7, Quality::dominant7}, E{4, Quality::major};
    const std::vector<Chord> verse = {C, G, Am, F, C, G, Am, F, Dm, Em, F, G7};
    const std::vector<Chord> bars = sections({{C, G, Am, F}, verse, verse, {Am, Em, F, C, Dm, Am, E, G7}, verse});
    enum Part { intro, a, a2, bridge, a3 };
    auto partOf = [](int bar) { return bar < 4 ? intro : bar < 16 ? a : bar < 28 ? a2 : bar < 36 ? bridge : a3; };
    Song s(100, int(bars.size()));

    Buffer drums = s.bus(), bass = s.bus(), chords = s.bus(), arp = s.bus(), lead = s.bus();
    for (int bar = 0; bar < s.bars; ++bar) {
        const Chord c = bars[std::size_t(bar)];
        const Part part = partOf(bar);
        const int inVerse = part == a ? bar - 4 : part == a2 ? bar - 16 : part == a3 ? bar - 36 : -1;
        for (int n : voicing(c, 64)) pad(chords, s.at(bar * 4), s.seconds(4) - 0.05, n, part == bridge ? 0.65 : 0.5);

        int root = rootFrom(c, 36);
        if (part == bridge) {
            softBass(bass, s.at(bar * 4), s.seconds(3.5), root, 0.8);
        } else if (part != intro || bar >= 2) {
            const std::pair<double, int> line[] = {{0, 0}, {1.5, 7}, {2, 12}, {3.5, 7}};
            const double lens[] = {1.5, 0.5, 1.5, 0.5};
            for (int k = 0; k < 4; ++k)
                softBass(bass, s.at(bar * 4 + line[k].first), s.seconds(lens[k]) * 0.9, root + line[k].second,
                         k == 0 ? 0.9 : 0.7);
        }

        std::vector<int> tones = voicing(c, part == a2 ? 72 : 79);
        const int up[] = {0, 1, 2, 1, 0, 1, 2, 1}, down[] = {2, 1, 0, 1, 2, 1, 0, 1}, wide[] = {0, 2, 1, 2, 0, 2, 1, 2};
        int steps = part == bridge ? 4 : 8;
        for (int k = 0; k < steps; ++k) {
            const int* shape = part == a3 ? wide : bar % 2 ? down : up;
            double at = part == bridge ? k : k * 0.5;
            bellNote(arp, s.at(bar * 4 + at), tones[std::size_t(shape[k])], k % 2 ? 0.22 : 0.3, k % 2 ? 0.45 : -0.45);
        }
        // A' holds the chord's top and middle on the flute while the bells take the tune.
        if (part == a2) {
            std::vector<int> held = voicing(c, 74);
            fluteLead(lead, s.at(bar * 4), s.seconds(3.6), held.back(), 0.3);
        }

        std::uint32_t seed = std::uint32_t(1000 + bar * 16);
        bool lastOfPart = bar == 3 || bar == 15 || bar == 27 || bar == 35 || bar == 47;
        if (part == intro) {
            if (bar >= 2) pattern(s, bar, ".x.x.x.x.x.x.x.x", [&](std::int64_t at, int k) { shaker(drums, at, 0.1, seed + 200 + k); });
        } else if (part == bridge) {
            pattern(s, bar, "x...............", [&](std::int64_t at, int) { kick(drums, at, 0.7); });
            pattern(s, bar, "........x.......", [&](std::int64_t at, int k) { clap(drums, at, 0.35, seed + k); });
            pattern(s, bar, "x...x...x...x...", [&](std::int64_t at, int k) { hat(drums, at, 0.15, false, seed + 100 + k); });
        } else {
            pattern(s, bar, lastOfPart ? "x.......x......." : part == a3 ? "x.....x.x...x..." : "x.....x.x.......",
                    [&](std::int64_t at, int) { kick(drums, at, 0.9); });
            pattern(s, bar, "....x.......x...", [&](std::int64_t at, int k) { clap(drums, at, 0.45, seed + k); });
            pattern(s, bar, part == a ? "x.x.x.x.x.x.x.x." : "xxx.x.xxx.x.x.xx",
                    [&](std::int64_t at, int k) { hat(drums, at, k % 4 == 0 ? 0.3 : 0.2, false, seed + 100 + k); });
            pattern(s, bar, ".x.x.x.x.x.x.x.x", [&](std::int64_t at, int k) { shaker(drums, at, 0.12, seed + 200 + k); });
        }
        if (inVerse == 0 && part != a) cymbal(drums, s.at(bar * 4), 0.25, seed + 400);
        if (lastOfPart && part != intro)   // a little fill that leads into the next part
            pattern(s, bar, "............xxxx",
                    [&](std::int64_t at, int k) { snare(drums, at, 0.2 + 0.08 * (k - 12), seed + 300 + k); });
    }

    const Melody tune = {
        {76, 1.5}, {74, 0.5}, {72, 1}, {79, 1},      // C
        {79, 1.5}, {77, 0.5}, {76, 1}, {74, 1},      // G
        {72, 1}, {76, 1}, {81, 1.5}, {79, 0.5},      // Am
        {77, 2}, {76, 1}, {74, 1},                   // F
        {76, 1.5}, {74, 0.5}, {72, 1}, {79, 1},      // C
        {79, 1}, {83, 1}, {86, 1.5}, {84, 0.5},      // G
        {84, 1}, {81, 1}, {76, 1}, {79, 1},          // Am
        {77, 3}, {0, 1},                             // F
        {74, 1}, {77, 1}, {81, 1}, {79, 0.5}, {77, 0.5},   // Dm
        {79, 1}, {76, 1}, {71, 1}, {74, 1},          // Em
        {72, 1.5}, {74, 0.5}, {77, 1}, {81, 1},      // F
        {79, 2}, {77, 1}, {74, 1},                   // G7
    };
    const Melody bridgeLine = {
        {72, 3}, {71, 1},          // Am
        {71, 4},                   // Em
        {69, 2}, {72, 2},          // F
        {67, 4},                   // C
        {69, 2}, {65, 2},          // Dm
        {64, 3}, {69, 1},          // Am
        {68, 4},                   // E
        {71, 2}, {74, 2},          // G7
    };
    auto flute = [&](std::int64_t at, double gate, int note, double vel) { fluteLead(lead, at, gate, note, vel); };
    playMelody(s, joined({rest(16), tune, rest(48), bridgeLine, tune}), 0.55, flute);
    playMelody(s, joined({rest(64), shifted(tune, 12), rest(80)}), 0.35,
               [&](std::int64_t at, double, int note, double vel) { bellNote(lead, at, note, vel, 0.2); });
    playMelody(s, joined({rest(144), harmonyBelow(tune)}), 0.3, flute);

    Buffer send = s.bus();
    send.mixIn(lead, 1.0);
    send.mixIn(arp, 1.0);
    send.mixIn(chords, 0.5);
    Buffer mix = s.bus();
    mix.mixIn(drums, 0.65);
    mix.mixIn(bass, 0.45);
    mix.mixIn(chords, 0.4);
    mix.mixIn(arp, 0.3);
    mix.mixIn(lead, 0.8);
    mix.mixIn(echo(lead, s.at(0.75), 0.35), 0.28);
    mix.mixIn(reverb(send), 0.5);
    return master(std::move(mix));
}

// --- "Game2" --------------------------------------------------------------------------------------------------
// Intro (4 bars: pads, a filtered bass, hats), A (16: the square lead's tune, the arpeggio
// from its ninth bar), B (16: the tune an octave up with a harmony below, the arpeggio all
// through, doubled kicks), bridge (8: a breakdown without kick, long notes over the
// arpeggio, a snare roll into the last part), A' (16: the tune, everything in).

rollway::PcmSound game2() {
    const Chord Am{9, Quality::minor}, F{5, Quality::major}, C{0, Quality::major}, G{7, Quality::major},
        Em{4, Quality::minor}, E{4, Quality::major}, Dm{2, Quality::minor};
    const std::vector<Chord> verse = {Am, F, C, G, Am, F, C, G, F, G, Em, Am, F, G, E, E};
    const std::vector<Chord> bars = sections({{Am, F, C, G}, verse, verse, {Dm, Am, F, C, Dm, Am, E, E}, verse});
    enum Part { intro, a, b, bridge, a2 };
    auto partOf = [](int bar) { return bar < 4 ? intro : bar < 20 ? a : bar < 36 ? b : bar < 44 ? bridge : a2; };
    Song s(140, int(bars.size()));

    Buffer drums = s.bus(), bass = s.bus(), chords = s.bus(), arp = s.bus(), lead = s.bus();
    for (int bar = 0; bar < s.bars; ++bar) {
        const Chord c = bars[std::size_t(bar)];
        const Part part = partOf(bar);
        const int inVerse = part == a ? bar - 4 : part == b ? bar - 20 : part == a2 ? bar - 44 : -1;
        for (int n : voicing(c, 60)) pad(chords, s.at(bar * 4), s.seconds(4) - 0.05, n, part == bridge ? 0.4 : 0.25);
        if (part != intro && part != bridge) {
            std::vector<int> stab = voicing(c, 67);
            const double hits[] = {0, 0.75, 1.5, 2, 2.75, 3.5};
            for (int k = 0; k < 6; ++k)
                for (int n : stab) pluck(chords, s.at(bar * 4 + hits[k]), s.seconds(0.22), n, 0.33, k % 2 ? 0.3 : -0.3);
        }

        int root = rootFrom(c, 33);
        if (part == bridge) {
            sawBass(bass, s.at(bar * 4), s.seconds(1.8), root, 0.8);
            sawBass(bass, s.at(bar * 4 + 2), s.seconds(1.8), root + 12, 0.6);
        } else {
            const int line[] = {0, 0, 12, 0, 0, 0, 12, 7};
            for (int k = 0; k < 8; ++k)
                sawBass(bass, s.at(bar * 4 + k * 0.5), s.seconds(part == intro ? 0.3 : 0.42), root + line[k],
                        (k % 2 ? 0.7 : 0.9) * (part == intro ? 0.7 : 1.0));
        }

        if ((part == a && inVerse >= 8) || part == b || part == bridge || part == a2) {
            std::vector<int> tones = voicing(c, part == bridge ? 76 : 81);
            const int run[] = {0, 1, 2, 1}, climb[] = {0, 1, 2, 2};
            for (int k = 0; k < 16; ++k)
                pluck(arp, s.at(bar * 4 + k * 0.25), s.seconds(0.12),
                      tones[std::size_t((part == b ? climb : run)[k % 4])] + (k >= 8 ? 12 : 0), 0.2, k % 2 ? 0.5 : -0.5);
        }

        std::uint32_t seed = std::uint32_t(5000 + bar * 32);
        bool fillBar = bar == 3 || bar == 19 || bar == 35 || bar == 43 || bar == 59, turn = bar % 4 == 3;
        if (part == intro) {
            pattern(s, bar, "x.x.x.x.x.x.x.x.", [&](std::int64_t at, int k) { hat(drums, at, 0.18, false, seed + 100 + k); });
        } else if (part == bridge) {
            pattern(s, bar, "....x.......x...", [&](std::int64_t at, int k) { clap(drums, at, 0.3, seed + k); });
            pattern(s, bar, "..x...x...x...x.", [&](std::int64_t at, int k) { hat(drums, at, 0.16, true, seed + 200 + k); });
        } else {
            const char* kicks = fillBar ? "x...x..........." : part == b ? "x...x.x.x...x.x." : turn ? "x...x...x...x.x." : "x...x...x...x...";
            pattern(s, bar, kicks, [&](std::int64_t at, int) { kick(drums, at, 1.0); });
            pattern(s, bar, fillBar ? "....x..........." : "....x.......x...",
                    [&](std::int64_t at, int k) { snare(drums, at, 0.7, seed + k); });
            pattern(s, bar, "xx.xxx.xxx.xxx.x", [&](std::int64_t at, int k) {
                hat(drums, at, k % 4 == 0 ? 0.3 : k % 2 ? 0.14 : 0.22, false, seed + 100 + k);
            });
            pattern(s, bar, "..x...x...x...x.", [&](std::int64_t at, int k) { hat(drums, at, 0.22, true, seed + 200 + k); });
        }
        if (fillBar)
            pattern(s, bar, "........xxxxxxxx",
                    [&](std::int64_t at, int k) { snare(drums, at, 0.3 + 0.06 * (k - 8), seed + 40 + k); });
        if (bar == 0 || inVerse == 0 || inVerse == 8) cymbal(drums, s.at(bar * 4), 0.35, seed + 300);
    }

    const Melody tune = {
        {69, .5}, {72, .5}, {76, 1}, {74, .5}, {72, .5}, {76, 1},    // Am
        {77, 1}, {76, .5}, {74, .5}, {72, 1}, {69, 1},               // F
        {67, .5}, {72, .5}, {76, 1}, {79, 1}, {76, .5}, {72, .5},    // C
        {74, 1.5}, {71, .5}, {67, 1}, {71, 1},                       // G
        {69, .5}, {72, .5}, {76, 1}, {74, .5}, {72, .5}, {81, 1},    // Am
        {81, 1}, {79, .5}, {77, .5}, {76, 1}, {72, 1},               // F
        {76, .5}, {79, .5}, {84, 1}, {83, .5}, {79, .5}, {76, 1},    // C
        {74, 2}, {71, 1}, {74, 1},                                   // G
        {77, .5}, {77, .5}, {81, .5}, {77, .5}, {84, 1}, {81, 1},    // F
        {83, .5}, {83, .5}, {79, .5}, {74, .5}, {79, 1}, {83, 1},    // G
        {76, .5}, {79, .5}, {83, 1}, {81, .5}, {79, .5}, {76, 1},    // Em
        {81, 2}, {76, 1}, {72, 1},                                   // Am
        {72, .5}, {77, .5}, {81, 1}, {79, .5}, {77, .5}, {72, 1},    // F
        {74, .5}, {79, .5}, {83, 1}, {81, .5}, {79, .5}, {74, 1},    // G
        {76, 1}, {80, 1}, {83, 1}, {86, 1},                          // E
        {88, 1.5}, {86, .5}, {83, 1}, {80, 1},                       // E
    };
    const Melody bridgeLine = {
        {77, 4}, {76, 4}, {72, 2}, {74, 2}, {76, 4},    // Dm Am F C
        {77, 2}, {81, 2}, {79, 3}, {76, 1}, {80, 4}, {83, 4},    // Dm Am E E
    };
    auto square = [&](std::int64_t at, double gate, int note, double vel) { squareLead(lead, at, gate, note, vel); };
    playMelody(s, joined({rest(16), tune, shifted(tune, 12), bridgeLine, tune}), 0.5, square);
    playMelody(s, joined({rest(80), harmonyBelow(shifted(tune, 12)), rest(96)}), 0.3, square);

    Buffer send = s.bus();
    send.mixIn(lead, 1.0);
    send.mixIn(chords, 0.4);
    send.mixIn(arp, 0.8);
    Buffer mix = s.bus();
    mix.mixIn(drums, 0.7);
    mix.mixIn(bass, 0.55);
    mix.mixIn(chords, 0.4);
    mix.mixIn(arp, 0.55);
    mix.mixIn(lead, 0.6);
    mix.mixIn(echo(lead, s.at(0.75), 0.3), 0.2);
    mix.mixIn(reverb(send), 0.4);
    return master(std::move(mix));
}

}  // namespace

std::vector<Clip> makeMusic() {
    // The two pieces share nothing, so they are made side by side.
    auto menu = std::async(std::launch::async, mainMenu);
    // Runs on the calling thread while the menu piece is made on another. The get() below waits
    // for that one, and the clips come out in the same order whichever finishes first.
    rollway::PcmSound game = game2();
    return {{"MainMenu", menu.get()}, {"Game2", std::move(game)}};
}

}  // namespace clipgen
