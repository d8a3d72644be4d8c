// Helpers shared by the backdrops: every term is periodic in x with period 640, so a picture
// wraps without a seam.
#pragma once
#include <cmath>

#include "paint.h"

namespace art {

constexpr float bd_pi2 = 6.2831853f;
constexpr int bd_w = 640, bd_h = 480;

inline float wave(int x, float k, float phase) { return std::sin(bd_pi2 * k * float(x) / float(bd_w) + phase); }
// Signed horizontal distance from x to x0 on the 640-pixel circle.
inline float wrapdx(int x, float x0) {
    return std::fmod(float(x) - x0 + 1.5f * float(bd_w), float(bd_w)) - 0.5f * float(bd_w);
}
inline float fractal(float x, float y, int cell, int oct, int seed) { return fbm(x, y, cell, bd_w / cell, oct, seed); }

// One of two ramp colours by ordered dither: `t` 0 gives all of a, 1 all of b.
inline int mix(int ramp_a, float level_a, int ramp_b, float level_b, float t, int x, int y) {
    return t > bayer(x, y) ? dith(ramp_b, level_b, x, y) : dith(ramp_a, level_a, x, y);
}

// The four neighbours of a bright star, wrapping at the picture's sides.
inline void star_glint(BITMAP* b, int x, int y, int col) {
    put(b, (x + 1) % bd_w, y, col);
    put(b, (x + bd_w - 1) % bd_w, y, col);
    put(b, x, y + 1, col);
    put(b, x, y - 1, col);
}

// The calm band under the status bar: rows 0..39 keep this much luminance at most, so the
// bar's white texts stand out at 3:1 or better.
constexpr int band_rows = 40;

}  // namespace art
