// The fourteen sound effects. The game plays every effect at frequency 1200, 20 % faster
// and higher than recorded, so each one is voiced at the rate it will be heard (26460 Hz)
// and stored as 22050 Hz: played back, it sounds exactly as designed here.
#include "effects.h"

#include <iterator>
#include <stdexcept>

#include "sound/effects.h"

#include <algorithm>
#include <functional>

namespace synth {
namespace {

constexpr int heard_rate = 26460;   // 22050 * 1.2
constexpr int stored_rate = 22050;
constexpr double nyquist_safe = 11000;  // highest partial allowed, heard

// Harmonics that stay under the safe limit at frequency f.
int top_for(double f) { return std::max(1, static_cast<int>(nyquist_safe / std::max(f, 1.0))); }

wave silence(double seconds) { return wave(static_cast<size_t>(seconds * heard_rate), 0.0); }

// Mix `src` into `dst` from second `at` on, growing dst when needed.
void mix(wave& dst, const wave& src, double at, double gain = 1.0) {
    const size_t o = static_cast<size_t>(at * heard_rate);
    if (dst.size() < o + src.size()) dst.resize(o + src.size(), 0.0);
    for (size_t i = 0; i < src.size(); ++i) dst[o + i] += gain * src[i];
}

// A voice whose frequency and amplitude follow functions of time; `shape` maps phase
// (0..1) and the harmonic limit to a sample.
wave voice(double seconds, const std::function<double(double)>& hz,
           const std::function<double(double)>& amp,
           const std::function<double(double, int)>& shape) {
    wave w = silence(seconds);
    double phase = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / heard_rate, f = hz(t);
        w[i] = amp(t) * shape(phase, top_for(f));
        phase += f / heard_rate;
        phase -= std::floor(phase);
    }
    return w;
}

double sine_shape(double p, int) { return std::sin(2 * pi * p); }
double square_shape(double p, int top) { return pulse(p, 0.5, top); }
double pulse25_shape(double p, int top) { return pulse(p, 0.25, top); }
double pulse12_shape(double p, int top) { return pulse(p, 0.125, top); }
double saw_shape(double p, int top) { return saw(p, std::min(top, 12)); }
double tri_shape(double p, int top) { return triangle(p, top); }

// A plucked note of fixed pitch: short attack, exponential decay, gentle vibrato.
wave note(int midi, double seconds, double tau, double (*shape)(double, int),
          double vibrato = 0.0) {
    const double f0 = note_hz(midi);
    return voice(
        seconds,
        [=](double t) { return f0 * (1 + vibrato * std::sin(2 * pi * 6.0 * t) * std::min(1.0, t / 0.1)); },
        [=](double t) { return attack_decay(t, 0.004, tau) * std::min(1.0, (seconds - t) / 0.01); },
        shape);
}

// A bell: a few inharmonic partials that die away faster the higher they are.
wave bell(double f0, double seconds, double tau) {
    static const double ratio[] = {1.0, 2.0, 2.76, 5.4};
    static const double level[] = {1.0, 0.45, 0.35, 0.15};
    wave w = silence(seconds);
    for (int k = 0; k < 4; ++k) {
        const double f = f0 * ratio[k];
        if (f > nyquist_safe) continue;
        for (size_t i = 0; i < w.size(); ++i) {
            const double t = static_cast<double>(i) / heard_rate;
            w[i] += level[k] * attack_decay(t, 0.002, tau / (1 + k)) * std::sin(2 * pi * f * t);
        }
    }
    return w;
}

// Filtered noise burst (clicks, the thud of a hit).
wave noise_burst(double seconds, double tau, double low_hz, double high_hz, uint32_t seed) {
    wave w = silence(seconds);
    rng r(seed);
    lowpass lp(high_hz, heard_rate);
    highpass hp(low_hz, heard_rate);
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / heard_rate;
        w[i] = attack_decay(t, 0.001, tau) * hp(lp(r.uniform()));
    }
    return w;
}

// A woodblock knock: a damped tone with a breath of noise.
wave knock(double hz, double tau, uint32_t seed) {
    wave w = voice(tau * 6, [=](double) { return hz; },
                   [=](double t) { return attack_decay(t, 0.001, tau); }, sine_shape);
    mix(w, noise_burst(tau * 3, tau * 0.5, 1500, 7000, seed), 0, 0.5);
    return w;
}

// ---- the effects, each as heard -------------------------------------------------------

wave exit_opens() {  // 0: bright rising fanfare, ending on a held major chord
    wave w;
    const int run[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i) mix(w, note(run[i], 0.30, 0.12, pulse25_shape), i * 0.06, 0.55);
    for (int m : {79, 84, 88}) mix(w, note(m, 0.42, 0.22, square_shape, 0.006), 0.30, 0.33);
    return w;
}

wave save_token() {  // 1: two-note chime
    wave w;
    mix(w, bell(note_hz(81), 0.35, 0.22), 0.0, 0.6);
    mix(w, bell(note_hz(88), 0.40, 0.26), 0.10, 0.6);
    return w;
}

wave hit() {  // 2: a falling buzz over a thud
    wave w = voice(
        0.34, [](double t) { return 110 + 420 * std::exp(-t / 0.09); },
        [](double t) { return attack_decay(t, 0.003, 0.14); }, square_shape);
    mix(w, noise_burst(0.12, 0.035, 80, 1800, 7), 0, 0.9);
    return w;
}

wave invincibility() {  // 3: a fast rising shimmer, twice
    wave w;
    const int run[] = {72, 76, 79, 84, 88, 91, 96};
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 7; ++i)
            mix(w, note(run[i] + pass * 2, 0.12, 0.05, pulse25_shape), pass * 0.30 + i * 0.04, 0.5);
    return w;
}

wave exit_reached() {  // 4: a brassy rise into a full chord
    wave w;
    const int run[] = {67, 72, 76, 79};
    for (int i = 0; i < 4; ++i) mix(w, note(run[i], 0.20, 0.10, saw_shape), i * 0.075, 0.5);
    for (int m : {72, 76, 79, 84}) mix(w, note(m, 0.52, 0.30, saw_shape, 0.008), 0.30, 0.28);
    return w;
}

wave saving() {  // 5: a soft upward glide (it may sound on many ticks in a row)
    return voice(
        0.30, [](double t) { return note_hz(76) * std::pow(2.0, 7.0 / 12 * std::min(1.0, t / 0.12)); },
        [](double t) { return attack_decay(t, 0.01, 0.11); },
        [](double p, int top) { return 0.8 * std::sin(2 * pi * p) + 0.2 * triangle(p, top); });
}

wave bonus() {  // 6: a sparkling arpeggio up and down
    wave w;
    const int run[] = {84, 88, 91, 96, 91, 88, 84, 88, 91, 96};
    for (int i = 0; i < 10; ++i) mix(w, bell(note_hz(run[i]), 0.18, 0.10), i * 0.045, 0.45);
    return w;
}

wave energy() {  // 7: a power-up sweep with a tremolo
    return voice(
        0.46, [](double t) { return 300 * std::pow(4.0, std::min(1.0, t / 0.40)); },
        [](double t) { return attack_decay(t, 0.01, 0.5) * (0.75 + 0.25 * std::sin(2 * pi * 18 * t)); },
        tri_shape);
}

wave points() {  // 8: a very short two-step blip (it plays often)
    wave w;
    mix(w, note(83, 0.04, 0.05, square_shape), 0.0, 0.5);
    mix(w, note(88, 0.06, 0.04, square_shape), 0.04, 0.5);
    return w;
}

wave colour_switch() {  // 9: click-clack
    wave w;
    mix(w, knock(2200, 0.012, 11), 0.0, 1.0);
    mix(w, knock(1150, 0.016, 12), 0.075, 1.0);
    w.resize(static_cast<size_t>(0.17 * heard_rate), 0.0);
    return w;
}

wave extra_life() {  // 10: a cheerful two-part phrase, the last note held
    wave w;
    const int a[] = {76, 79, 84};
    for (int i = 0; i < 3; ++i) mix(w, note(a[i], 0.10, 0.06, pulse12_shape), i * 0.065, 0.55);
    const int b[] = {79, 84};
    for (int i = 0; i < 2; ++i) mix(w, note(b[i], 0.10, 0.06, pulse12_shape), 0.26 + i * 0.065, 0.55);
    mix(w, note(88, 0.36, 0.20, pulse12_shape, 0.01), 0.39, 0.55);
    return w;
}

wave clock() {  // 11: tick, tock, ding
    wave w;
    mix(w, knock(2400, 0.010, 21), 0.0, 0.9);
    mix(w, knock(1600, 0.010, 22), 0.12, 0.9);
    mix(w, bell(note_hz(93), 0.34, 0.22), 0.24, 0.55);
    return w;
}

wave gem() {  // 12: a sparkly ping with a second glint
    wave w;
    mix(w, bell(note_hz(100), 0.30, 0.20), 0.0, 0.6);
    mix(w, bell(note_hz(107), 0.22, 0.12), 0.045, 0.35);
    return w;
}

wave spring() {  // 13: boing, rising then wobbling out
    return voice(
        0.48,
        [](double t) {
            return (150 + 230 * (1 - std::exp(-t / 0.05))) *
                   (1 + 0.10 * std::sin(2 * pi * 13 * t) * std::exp(-t / 0.30));
        },
        [](double t) { return attack_decay(t, 0.004, 0.18); },
        [](double p, int top) { return 0.7 * std::sin(2 * pi * p) + 0.3 * triangle(p, top); });
}

// Bring every effect to the same RMS; peaks that would clip are rounded off softly.
void normalise(wave& w, double target_rms) {
    for (int pass = 0; pass < 6; ++pass) {
        const double r = rms(w);
        if (r <= 0) return;
        for (double& v : w) v *= target_rms / r;
        if (peak(w) <= 0.97) return;
        for (double& v : w) v = 0.97 * std::tanh(v / 0.97);
    }
}

}  // namespace

std::vector<effect> make_effects() {
    struct recipe {
        snd id;
        wave (*make)();
    };
    // Listed by the game's own names; the order of sfx.dat is the order of `snd`.
    static const recipe recipes[] = {
        {snd::exit_opens, exit_opens}, {snd::save_token, save_token}, {snd::hit, hit},
        {snd::invincibility, invincibility}, {snd::exit_reached, exit_reached}, {snd::saving, saving},
        {snd::bonus, bonus}, {snd::energy, energy}, {snd::points, points},
        {snd::colour_switch, colour_switch}, {snd::extra_life, extra_life}, {snd::clock, clock},
        {snd::gem, gem}, {snd::spring, spring},
    };
    static_assert(std::size(recipes) == std::size(snd_names), "a recipe for every effect");
    for (size_t i = 0; i < std::size(recipes); ++i)
        if (snd_number(recipes[i].id) != int(i)) throw std::logic_error("effect recipes out of order");
    std::vector<effect> out;
    for (const recipe& r : recipes) {
        wave w = r.make();
        fade_ends(w, heard_rate, 0.002, 0.012);
        normalise(w, 0.17);
        fade_ends(w, heard_rate, 0.002, 0.012);
        out.push_back({snd_names[snd_number(r.id)], stored_rate, w});
    }
    return out;
}

}  // namespace synth
