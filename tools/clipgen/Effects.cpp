// The sound effects, one function per name. Each is short, mono, starts and ends at
// silence, and is built to be recognised at once: a coin's two-note ping, a power-up's
// rising arpeggio, a crash's burst of noise.

#include <vector>

#include "Clips.h"
#include "Pcm.h"
#include "Synth.h"

namespace clipgen {
namespace {

// A one-shot mono buffer of `seconds`.
Buffer shot(double seconds) { return Buffer(std::size_t(samplesOf(seconds)), false, false); }

double timeOf(std::size_t i) { return double(i) / rate; }

// A bell: a sine with an inharmonic partial, struck. Added at `start` seconds.
void bell(Buffer& b, double start, double note, double gain, double tau) {
    double hz = midiHz(note);
    Osc a, c;
    std::int64_t first = samplesOf(start);
    for (std::int64_t i = 0; i < std::int64_t(b.frames()) - first; ++i) {
        double t = double(i) / rate;
        double env = strike(t, 0.002, tau);
        if (env < 1e-4 && t > 0.01) break;
        double v = a.sine(hz) + 0.35 * std::exp(-t / (tau * 0.4)) * c.sine(hz * 2.76);
        b.add(first + i, gain * env * v);
    }
}

// A chip-style pulse note with a soft top, as in old arcade games. Returns nothing; adds.
void pulse(Buffer& b, double start, double length, double note, double gain, double tau, double width = 0.5) {
    double hz = midiHz(note);
    Osc o;
    OnePole lp;
    lp.set(5500);
    std::int64_t first = samplesOf(start);
    std::int64_t n = samplesOf(length);
    for (std::int64_t i = 0; i < n; ++i) {
        double t = double(i) / rate;
        double env = strike(t, 0.002, tau) * tailFade(t, length, 0.01);
        b.add(first + i, gain * env * lp.low(o.square(hz, width)));
    }
}

// --- the effects -------------------------------------------------------------------------------------

// A button press: a dry tick, a bright edge and a little body.
Buffer uiClick() {
    Buffer b = shot(0.06);
    Osc hi, body;
    Rng noise(11);
    OnePole hp;
    hp.set(2500);
    for (std::size_t i = 0; i < b.frames(); ++i) {
        double t = timeOf(i);
        double attack = std::min(1.0, t / 0.0004);
        double v = 0.55 * hi.sine(1750) * std::exp(-t / 0.006) + 0.45 * body.sine(620) * std::exp(-t / 0.011) +
                   0.5 * hp.high(noise.bipolar()) * std::exp(-t / 0.0022);
        b.add(std::int64_t(i), attack * v * tailFade(t, 0.06, 0.01));
    }
    return b;
}

// The classic coin: a short high note jumping a fourth up, ringing out.
Buffer coinPing(double first, double second, double length, double split) {
    Buffer b = shot(length);
    Osc o, sparkle;
    OnePole lp;
    lp.set(7000);
    for (std::size_t i = 0; i < b.frames(); ++i) {
        double t = timeOf(i);
        double hz = midiHz(t < split ? first : second);
        double env = t < split ? std::min(1.0, t / 0.002) : std::exp(-(t - split) / 0.12);
        double v = 0.8 * lp.low(o.square(hz)) + 0.25 * sparkle.sine(hz * 2);
        b.add(std::int64_t(i), env * v * tailFade(t, length, 0.02));
    }
    return b;
}

Buffer coinPickUp() { return coinPing(83, 88, 0.42, 0.075); }   // B5 → E6

// Two coins in quick succession, the second higher: double the money.
Buffer coin2xPickUp() {
    Buffer b = shot(0.62);
    Buffer one = coinPing(83, 88, 0.3, 0.06);
    Buffer two = coinPing(88, 95, 0.44, 0.06);   // E6 → B6
    for (std::size_t i = 0; i < one.frames(); ++i) b.add(std::int64_t(i), 0.8 * one.left[i]);
    std::int64_t at = samplesOf(0.14);
    for (std::size_t i = 0; i < two.frames(); ++i) b.add(at + std::int64_t(i), two.left[i]);
    return b;
}

// "Go!": an upward whoosh of noise and a three-note fanfare call, the last note ringing.
Buffer tapToStart() {
    const double length = 0.62;
    Buffer b = shot(length);
    Rng noise(23);
    Svf bp;
    for (std::size_t i = 0; i < b.frames(); ++i) {
        double t = timeOf(i);
        if (t > 0.34) break;
        if (i % 16 == 0) bp.set(400 * std::pow(12.0, t / 0.34), 1.6);
        bp.step(noise.bipolar());
        b.add(std::int64_t(i), 0.5 * std::sin(pi * t / 0.34) * bp.band);
    }
    pulse(b, 0.10, 0.09, 72, 0.45, 0.2, 0.25);
    pulse(b, 0.17, 0.09, 79, 0.45, 0.2, 0.25);
    pulse(b, 0.24, length - 0.24, 84, 0.5, 0.14, 0.25);
    bell(b, 0.24, 96, 0.25, 0.15);
    for (std::size_t i = 0; i < b.frames(); ++i) b.left[i] *= float(tailFade(timeOf(i), length, 0.04));
    return b;
}

// A cascade of coins up a pentatonic scale, then a shimmering major chord.
Buffer rewardClaimed() {
    const double length = 1.45;
    Buffer b = shot(length);
    const double run[] = {84, 86, 88, 91, 93, 96};
    for (int k = 0; k < 6; ++k) bell(b, 0.07 * k, run[k], 0.35, 0.18);
    for (double note : {84.0, 88.0, 91.0, 96.0}) bell(b, 0.45, note, 0.3, 0.45);
    Rng sparkle(5);
    for (int k = 0; k < 9; ++k) {
        double at = 0.5 + 0.07 * k + 0.03 * sparkle.uniform();
        bell(b, at, 96 + 12 * sparkle.uniform(), 0.08, 0.06);
    }
    for (std::size_t i = 0; i < b.frames(); ++i) b.left[i] *= float(tailFade(timeOf(i), length, 0.15));
    return b;
}

// A garage purchase: the till's two coins dropped on the counter and a bright chord over them.
Buffer purchase() {
    const double length = 0.8;
    Buffer b = shot(length);
    Buffer drop = coinPing(86, 91, 0.3, 0.05);
    for (double at : {0.0, 0.09})
        for (std::size_t i = 0; i < drop.frames(); ++i) b.add(samplesOf(at) + std::int64_t(i), 0.7 * drop.left[i]);
    for (double note : {79.0, 83.0, 86.0}) bell(b, 0.2, note, 0.3, 0.25);
    for (std::size_t i = 0; i < b.frames(); ++i) b.left[i] *= float(tailFade(timeOf(i), length, 0.12));
    return b;
}

// Falling off the track: a slide whistle sinking two octaves and more, with a rushing wind.
Buffer respawner() {
    const double length = 1.05;
    Buffer b = shot(length);
    Osc o, vib;
    Rng noise(31);
    Svf wind;
    for (std::size_t i = 0; i < b.frames(); ++i) {
        double t = timeOf(i);
        double hz = 1400 * std::pow(140.0 / 1400.0, std::min(1.0, t / 0.95));
        hz *= 1 + 0.03 * vib.sine(9);
        double env = adsr(t, length - 0.18, 0.02, 0.1, 0.85, 0.18);
        double v = 0.6 * o.sine(hz) + 0.15 * std::sin(2 * twoPi * o.phase());
        if (i % 16 == 0) wind.set(3000 * std::pow(0.1, t / length), 0.9);
        wind.step(noise.bipolar());
        b.add(std::int64_t(i), env * (v + 0.35 * wind.low));
    }
    return b;
}

// A brass voice: two detuned saws through a filter that opens on each note, with vibrato
// once the note is held.
void brass(Buffer& b, double start, double length, double note, double gain) {
    double hz = midiHz(note);
    Osc a, c(0.37), vib;
    Svf lp;
    std::int64_t first = samplesOf(start);
    double total = length + 0.2;
    for (std::int64_t i = 0; i < samplesOf(total); ++i) {
        double t = double(i) / rate;
        double env = adsr(t, length, 0.025, 0.12, 0.8, 0.18);
        if (i % 16 == 0) {
            double bright = t < 0.04 ? t / 0.04 : 0.55 + 0.45 * std::exp(-(t - 0.04) / 0.15);
            lp.set(hz * (1.5 + 5.0 * bright * env), 0.9);
        }
        double depth = t > 0.2 ? 0.006 * std::min(1.0, (t - 0.2) / 0.3) : 0;
        double f = hz * (1 + depth * vib.sine(5.5));
        lp.step(a.saw(f) + c.saw(f * 1.004));
        b.add(first + i, gain * env * lp.low);
    }
}

// The level-clear fanfare: "ta-ta-ta-taaa, ta-taaaa" over a held C major chord and a cymbal.
Buffer levelClear() {
    const double length = 2.7;
    Buffer b = shot(length);
    struct Note { double note, at, len; };
    const Note call[] = {{67, 0.00, 0.12}, {72, 0.14, 0.12}, {76, 0.28, 0.12},
                         {79, 0.42, 0.36}, {76, 0.82, 0.13}, {79, 0.98, 1.35}};
    for (const Note& n : call) brass(b, n.at, n.len, n.note, 0.5);
    for (double note : {60.0, 64.0, 67.0}) brass(b, 0.98, 1.35, note, 0.22);
    brass(b, 0.98, 1.35, 48, 0.25);
    Rng noise(41);
    OnePole hp;
    hp.set(5000);
    std::int64_t at = samplesOf(0.98);
    for (std::int64_t i = 0; i + at < std::int64_t(b.frames()); ++i) {
        double t = double(i) / rate;
        b.add(at + i, 0.18 * strike(t, 0.003, 0.5) * hp.high(noise.bipolar()));
    }
    for (std::size_t i = 0; i < b.frames(); ++i) b.left[i] *= float(tailFade(timeOf(i), length, 0.2));
    return b;
}

// A magnet snapping on: an electric hum that swells and rises, then a metallic click.
Buffer magnetPickUp() {
    const double length = 0.78;
    Buffer b = shot(length);
    Osc carrier, mod, trem;
    for (std::size_t i = 0; i < b.frames(); ++i) {
        double t = timeOf(i);
        double hz = 160 * std::pow(3.2, std::min(1.0, t / 0.55));
        double index = 1 + 3 * (1 - std::min(1.0, t / 0.6));
        double m = mod.sine(hz * 0.5);
        double v = std::sin(twoPi * carrier.phase() + index * m);
        carrier.sine(hz);
        double wobble = 0.6 + 0.4 * trem.sine(16 + 20 * t);
        double env = adsr(t, 0.55, 0.04, 0.1, 0.9, 0.12);
        b.add(std::int64_t(i), 0.55 * env * wobble * v);
    }
    bell(b, 0.55, 97, 0.35, 0.05);
    bell(b, 0.56, 102, 0.2, 0.04);
    return b;
}

// A spring: "boing", a pitch that leaps up and wobbles as the spring settles.
Buffer jumperPickUp() {
    const double length = 0.62;
    Buffer b = shot(length);
    Osc o, thump;
    for (std::size_t i = 0; i < b.frames(); ++i) {
        double t = timeOf(i);
        double glide = 170 * std::pow(2.6, std::min(1.0, t / 0.35));
        double hz = glide * (1 + 0.3 * std::sin(twoPi * 13 * t) * std::exp(-t / 0.18));
        double env = strike(t, 0.003, 0.22) * tailFade(t, length, 0.04);
        double v = 0.7 * o.sine(hz) + 0.2 * std::sin(2 * twoPi * o.phase());
        double low = 0.5 * thump.sine(95 - 40 * std::min(1.0, t / 0.06)) * strike(t, 0.001, 0.04);
        b.add(std::int64_t(i), env * v + low);
    }
    return b;
}

// Power-up: a fast arpeggio climbing two octaves over a rising charge hum, then a chime.
Buffer batteryPickUp() {
    const double length = 0.98;
    Buffer b = shot(length);
    const double climb[] = {60, 64, 67, 72, 76, 79, 84, 88};
    for (int k = 0; k < 8; ++k) pulse(b, 0.05 * k, 0.06, climb[k], 0.32, 0.08, 0.25);
    Osc hum, trem;
    for (std::size_t i = 0; i < b.frames(); ++i) {
        double t = timeOf(i);
        if (t > 0.46) break;
        double hz = 200 * std::pow(8.0, t / 0.46);
        double env = std::sin(pi * t / 0.46);
        b.add(std::int64_t(i), 0.2 * env * (0.7 + 0.3 * trem.sine(30)) * hum.triangle(hz));
    }
    bell(b, 0.42, 91, 0.35, 0.22);
    bell(b, 0.42, 96, 0.4, 0.25);
    bell(b, 0.42, 100, 0.15, 0.2);
    for (std::size_t i = 0; i < b.frames(); ++i) b.left[i] *= float(tailFade(timeOf(i), length, 0.1));
    return b;
}

// The run is lost: a crash (noise burst, thud, clanking metal), then a sad "wah wah wah
// waaah" sinking by semitones.
Buffer levelLost() {
    const double length = 1.75;
    Buffer b = shot(length);
    Rng noise(53);
    Svf lp;
    Osc thud;
    const double metal[] = {317, 823, 1397, 2211};
    const double decay[] = {0.3, 0.2, 0.14, 0.09};
    double phase[4] = {0, 0, 0, 0};
    for (std::size_t i = 0; i < b.frames(); ++i) {
        double t = timeOf(i);
        if (t > 0.9) break;
        if (i % 16 == 0) lp.set(9000 * std::pow(400.0 / 9000.0, std::min(1.0, t / 0.7)), 0.8);
        lp.step(noise.bipolar());
        double crash = lp.low * (1.1 * strike(t, 0.001, 0.16) + 0.3 * strike(t, 0.001, 0.45));
        double boom = 0.55 * thud.sine(110 * std::pow(0.4, std::min(1.0, t / 0.08))) * strike(t, 0.001, 0.12);
        double clank = 0;
        for (int k = 0; k < 4; ++k) {
            clank += std::sin(twoPi * phase[k]) * std::exp(-t / decay[k]);
            phase[k] += metal[k] / rate;
        }
        double attack = std::min(1.0, t / 0.001);
        b.add(std::int64_t(i), attack * (crash + boom + 0.12 * clank) * tailFade(t, 0.9, 0.1));
    }
    struct Wah { double note, at, len; };
    const Wah sad[] = {{64, 0.62, 0.22}, {63, 0.86, 0.22}, {62, 1.10, 0.22}, {61, 1.34, 0.36}};
    for (const Wah& w : sad) {
        Osc o, vib;
        Svf f;
        double hz = midiHz(w.note - 12);
        std::int64_t first = samplesOf(w.at);
        for (std::int64_t i = 0; i < samplesOf(w.len + 0.05); ++i) {
            double t = double(i) / rate;
            double env = adsr(t, w.len, 0.02, 0.05, 0.85, 0.05);
            if (i % 16 == 0) f.set(hz * (1.2 + 5 * std::sin(pi * std::min(1.0, t / w.len))), 2.5);
            double depth = w.len > 0.3 && t > 0.1 ? 0.015 : 0;
            f.step(o.saw(hz * (1 + depth * vib.sine(6))));
            b.add(first + i, 0.45 * env * f.low);
        }
    }
    for (std::size_t i = 0; i < b.frames(); ++i) b.left[i] *= float(tailFade(timeOf(i), length, 0.05));
    return b;
}


// A lane change: a short breath of air sweeping past, band-passed noise whose centre rises
// and falls as it goes by.
Buffer laneWhoosh() {
    const double length = 0.26;
    Buffer b = shot(length);
    Rng noise(61);
    Svf bp;
    for (std::size_t i = 0; i < b.frames(); ++i) {
        double t = timeOf(i);
        double u = t / length;
        if (i % 16 == 0) bp.set(700 + 2600 * std::sin(pi * u), 1.8);
        bp.step(noise.bipolar());
        double env = std::pow(std::sin(pi * u), 1.6);
        b.add(std::int64_t(i), 0.9 * env * (bp.band + 0.25 * bp.low));
    }
    return b;
}

// Landing on the road: a low rubber thump and a soft slap of grit. The game plays it louder
// for a longer fall.
Buffer landingThud() {
    const double length = 0.34;
    Buffer b = shot(length);
    Osc body;
    Rng grit(67);
    Svf lp;
    lp.set(900, 0.7);
    for (std::size_t i = 0; i < b.frames(); ++i) {
        double t = timeOf(i);
        double hz = 58 + 70 * std::exp(-t / 0.03);
        double thump = body.sine(hz) * strike(t, 0.002, 0.09);
        lp.step(grit.bipolar());
        double slap = lp.low * strike(t, 0.001, 0.025);
        b.add(std::int64_t(i), (0.9 * thump + 0.6 * slap) * tailFade(t, length, 0.04));
    }
    return b;
}

// Hitting an obstacle: a hard crack, a deep boom and a short rattle of metal, all at once.
Buffer impact() {
    const double length = 0.62;
    Buffer b = shot(length);
    Rng noise(71);
    Svf crack;
    Osc boom;
    const double metal[] = {412, 977, 1613, 2467, 3301};
    double phase[5] = {0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < b.frames(); ++i) {
        double t = timeOf(i);
        if (i % 16 == 0) crack.set(6000 * std::pow(0.15, std::min(1.0, t / 0.12)), 0.9);
        crack.step(noise.bipolar());
        double hit = crack.low * strike(t, 0.0005, 0.045);
        double low = boom.sine(48 + 90 * std::exp(-t / 0.02)) * strike(t, 0.001, 0.16);
        double rattle = 0;
        for (int k = 0; k < 5; ++k) {
            rattle += std::sin(twoPi * phase[k]) * std::exp(-t / (0.05 + 0.02 * k));
            phase[k] += metal[k] / rate;
        }
        b.add(std::int64_t(i), (1.1 * hit + 0.9 * low + 0.12 * rattle) * tailFade(t, length, 0.08));
    }
    return b;
}

// A flat battery: a motor winding down, its whine sinking three octaves as a filter closes,
// with a last electric blip.
Buffer powerDown() {
    const double length = 0.95;
    Buffer b = shot(length);
    Osc whine, sub;
    Svf lp;
    for (std::size_t i = 0; i < b.frames(); ++i) {
        double t = timeOf(i);
        double u = std::min(1.0, t / 0.85);
        double hz = 880 * std::pow(1.0 / 8.0, u * (2 - u));
        if (i % 16 == 0) lp.set(hz * (1.5 + 4 * (1 - u)), 1.4);
        lp.step(whine.saw(hz) + 0.5 * sub.square(hz * 0.5));
        double env = std::min(1.0, t / 0.01) * (1 - 0.6 * u) * tailFade(t, length, 0.12);
        b.add(std::int64_t(i), 0.7 * env * lp.low);
    }
    pulse(b, 0.0, 0.05, 84, 0.25, 0.03, 0.3);
    return b;
}

// The tyre on the road, looped: a rubber rumble with the tread's beat, four beats in the
// loop, so it joins itself. The game sets its pitch and level from the speed.
Buffer rolling() {
    const double length = 0.96;
    Buffer b(std::size_t(samplesOf(length)), false, true);
    // One period of noise, heard over and over: the filters settle into the same period.
    Rng noise(73);
    std::vector<float> grain(b.frames()), grit(b.frames());
    for (std::size_t i = 0; i < b.frames(); ++i) {
        grain[i] = noise.bipolar();
        grit[i] = noise.bipolar();
    }
    Svf rumble, hiss;
    rumble.set(260, 0.8);
    hiss.set(2400, 0.6);
    Osc tread;
    // The first rounds settle the filters on the loop; the last is kept.
    for (int pass = 0; pass < 3; ++pass) {
        for (std::size_t i = 0; i < b.frames(); ++i) {
            double t = timeOf(i);
            rumble.step(grain[i]);
            hiss.step(grit[i]);
            double beat = 0.75 + 0.25 * std::sin(twoPi * 4 * t / length);
            double v = beat * (1.2 * rumble.low + 0.12 * hiss.band) + 0.25 * tread.sine(96 / length);
            if (pass == 2) b.left[i] = float(v);
        }
    }
    return b;
}

}  // namespace

std::vector<Clip> makeEffects() {
    struct Maker { const char* name; Buffer (*make)(); };
    const Maker makers[] = {
        {"UiClick", uiClick},           {"tapToStart", tapToStart},     {"rewardClaimed", rewardClaimed},
        {"respawner", respawner},       {"LevelClear", levelClear},     {"coinPickUp", coinPickUp},
        {"magnetPickUp", magnetPickUp}, {"coin2xPickUp", coin2xPickUp}, {"jumperPickUp", jumperPickUp},
        {"batteryPickUp", batteryPickUp}, {"LevelLost", levelLost},   {"laneWhoosh", laneWhoosh},
        {"landingThud", landingThud},   {"impact", impact},             {"powerDown", powerDown},
        {"purchase", purchase},
    };
    // Every effect at one loudness, below the music's, unless its peaks say quieter.
    std::vector<Clip> out;
    for (const Maker& m : makers) out.push_back({m.name, levelled(m.make(), effectLufs, ceilingDbtp)});
    // The rolling bed plays under everything for a whole run: quieter.
    out.push_back({"rolling", levelled(rolling(), rollingLufs, ceilingDbtp)});
    return out;
}

}  // namespace clipgen
