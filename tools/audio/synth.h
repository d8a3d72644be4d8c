// Small synthesis helpers shared by the effects and the tune: a fixed random source (so
// every build makes the same bytes), oscillators, envelopes and a little-endian writer.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace synth {

constexpr double pi = 3.14159265358979323846;
using wave = std::vector<double>;  // mono, -1..1

// xorshift32: the same noise on every machine and every build.
struct rng {
    uint32_t s;
    explicit rng(uint32_t seed) : s(seed ? seed : 1) {}
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    double uniform() { return (next() >> 8) * (1.0 / 16777216.0) * 2.0 - 1.0; }  // -1..1
};

inline double note_hz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Band-limited shapes as sums of harmonics up to `top` (no aliasing at the pitches used).
inline double pulse(double phase, double duty, int top) {
    double v = 0;
    for (int k = 1; k <= top; ++k)
        v += (2.0 / (k * pi)) * std::sin(k * pi * duty) * std::cos(2 * pi * k * (phase - duty / 2));
    return v;
}
inline double saw(double phase, int top) {
    double v = 0;
    for (int k = 1; k <= top; ++k) v += std::sin(2 * pi * k * phase) / k;
    return v * (2.0 / pi);
}
inline double triangle(double phase, int top) {
    double v = 0;
    for (int k = 1; k <= top; k += 2) v += ((k / 2) % 2 ? -1.0 : 1.0) * std::sin(2 * pi * k * phase) / (k * k);
    return v * (8.0 / (pi * pi));
}

// Linear attack then exponential decay with time constant `tau` (seconds).
inline double attack_decay(double t, double attack, double tau) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

// Fade the ends so the effect starts and ends at exactly zero (no click at either end).
inline void fade_ends(wave& w, int rate, double in_s, double out_s) {
    const size_t n = w.size();
    const size_t a = static_cast<size_t>(in_s * rate), r = static_cast<size_t>(out_s * rate);
    for (size_t i = 0; i < a && i < n; ++i) w[i] *= static_cast<double>(i) / a;
    for (size_t i = 0; i < r && i < n; ++i) w[n - 1 - i] *= static_cast<double>(i) / r;
    if (n) w[0] = w[n - 1] = 0;
}

// One-pole filters for noise colouring.
struct lowpass {
    double a, y = 0;
    lowpass(double hz, int rate) : a(1 - std::exp(-2 * pi * hz / rate)) {}
    double operator()(double x) { return y += a * (x - y); }
};
struct highpass {
    lowpass lp;
    highpass(double hz, int rate) : lp(hz, rate) {}
    double operator()(double x) { return x - lp(x); }
};

inline double rms(const wave& w) {
    double s = 0;
    for (double v : w) s += v * v;
    return w.empty() ? 0 : std::sqrt(s / w.size());
}
inline double peak(const wave& w) {
    double p = 0;
    for (double v : w) p = std::max(p, std::fabs(v));
    return p;
}

inline int16_t to_pcm16(double v) {
    v = std::max(-1.0, std::min(1.0, v));
    return static_cast<int16_t>(std::lround(v * 32767.0));
}

// Little-endian byte writer.
struct bytes {
    std::vector<uint8_t> b;
    void u8(unsigned v) { b.push_back(static_cast<uint8_t>(v)); }
    void u16(unsigned v) { u8(v & 0xff); u8((v >> 8) & 0xff); }
    void u32(uint32_t v) { u16(v & 0xffff); u16(v >> 16); }
    void text(const std::string& s, size_t width) {  // padded with NULs, cut to width
        for (size_t i = 0; i < width; ++i) u8(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
    }
    void append(const std::vector<uint8_t>& o) { b.insert(b.end(), o.begin(), o.end()); }
};

bool write_file(const std::string& path, const std::vector<uint8_t>& data);
// 16-bit mono PCM WAV.
std::vector<uint8_t> wav16(const wave& w, int rate);

}  // namespace synth
