// The backdrops after the first three: snowy peaks, an autumn forest, a desert at sunset, a
// lava cave, a starry sky (the save room) and a sky of clouds (the bonus levels). 640 x 480,
// wrapping every 640 pixels. Each keeps the top 40 rows calm and dark for the status bar.
#include <algorithm>
#include <cmath>
#include <vector>

#include "art.h"
#include "backdrop_util.h"
#include "paint.h"

namespace art {

namespace {

constexpr int W = bd_w, H = bd_h;

// A vertical colour ramp through a few stops; between stops of one ramp the level is
// interpolated, between stops of two ramps the two are dithered.
struct stop {
    float y;
    int ramp;
    float level;
};

int gradient(const std::vector<stop>& s, float y, float lift, int x, int py) {
    if (y <= s.front().y) return dith(s.front().ramp, s.front().level + lift, x, py);
    for (size_t i = 0; i + 1 < s.size(); i++) {
        const stop &a = s[i], &b = s[i + 1];
        if (y > b.y) continue;
        float t = (y - a.y) / (b.y - a.y);
        if (a.ramp == b.ramp) return dith(a.ramp, a.level + (b.level - a.level) * t + lift, x, py);
        return mix(a.ramp, a.level + lift, b.ramp, b.level + lift, t, x, py);
    }
    return dith(s.back().ramp, s.back().level + lift, x, py);
}

// A mountain range: the highest of a few sharp peaks, roughened by noise. `slope` is the
// ridge's rise to the right (negative on faces that look left, toward the light).
struct range {
    float base;
    std::vector<float> px, ph, pw;
    int seed;
    float height(int x) const {
        float top = base;
        for (size_t k = 0; k < px.size(); k++) {
            float d = std::fabs(wrapdx(x, px[k]));
            top = std::fmin(top, base - ph[k] + d * pw[k]);
        }
        return top + (fractal(float(x), 0.f, 16, 3, seed) - 0.5f) * 10.f;
    }
};

void flakes(BITMAP* b, int count, int seed, int col, int from_y) {
    for (int k = 0; k < count; k++) {
        int x = int(hash(k, 1, seed) * W), y = from_y + int(hash(k, 2, seed) * float(H - from_y));
        put(b, x, y, col);
        if (hash(k, 3, seed) > 0.7f) put(b, (x + 1) % W, y, col);
    }
}

BITMAP* snow_peaks() {
    BITMAP* b = canvas(W, H);
    const std::vector<stop> air = {{0, blue, 3.f}, {80, blue, 5.f}, {166, blue, 7.5f}, {200, sky, 5.f}, {300, sky, 9.f}};
    const range far{300.f, {60, 180, 330, 470, 590}, {105, 80, 128, 92, 115}, {1.3f, 1.6f, 1.1f, 1.5f, 1.2f}, 21};
    const range mid{350.f, {110, 260, 400, 540}, {110, 85, 125, 95}, {1.0f, 1.2f, 0.9f, 1.1f}, 22};
    for (int x = 0; x < W; x++) {
        const float hf = far.height(x), hm = mid.height(x);
        const float dfar = far.height((x + 1) % W) - hf, dmid = mid.height((x + 1) % W) - hm;
        const float near = 412.f + 14.f * wave(x, 3, 0.7f) + 6.f * wave(x, 8, 2.f);
        for (int y = 0; y < H; y++) {
            const float fy = float(y);
            int col;
            if (fy >= near) {
                float t = (fy - near) / 70.f;
                col = dith(ice, 9.f - t * 3.f + (fractal(float(x), fy, 16, 2, 23) - 0.5f) * 1.2f, x, y);
            } else if (fy >= hm) {
                // the middle range: snow above a wavy line, grey rock below, the sunny side lighter
                bool lit = dmid > 0.f;
                float snowline = 305.f + 18.f * wave(x, 7, 0.4f) + fractal(float(x), fy, 8, 2, 24) * 14.f;
                if (fy < snowline) col = dith(ice, lit ? 10.f : 7.f, x, y);
                else col = dith(stone, (lit ? 6.5f : 4.5f) - (fy - snowline) / 60.f, x, y);
            } else if (fy >= hf) {
                bool lit = dfar > 0.f;
                float snowline = 262.f + 14.f * wave(x, 5, 1.4f) + fractal(float(x), fy, 8, 2, 25) * 12.f;
                if (fy < snowline) col = mix(ice, lit ? 10.f : 8.f, sky, lit ? 8.f : 5.f, 0.5f, x, y);
                else col = mix(ice, lit ? 6.f : 4.5f, sky, 3.f, 0.5f, x, y);
            } else {
                col = gradient(air, fy, 0.f, x, y);
            }
            put(b, x, y, col);
        }
    }
    // a line of firs on the near snow, dark green with snow on their boughs
    for (int k = 0; k < 22; k++) {
        float cx = float(k) * (float(W) / 22.f) + hash(k, 1, 26) * 18.f;
        float h = 34.f + hash(k, 2, 26) * 26.f, w = h * 0.36f;
        int foot = int(412.f + 14.f * wave(int(cx) % W, 3, 0.7f) + 6.f * wave(int(cx) % W, 8, 2.f)) + 4;
        for (int y = int(float(foot) - h); y < foot; y++) {
            float u = (float(y) - (float(foot) - h)) / h;  // 0 at the tip
            float half = w * u * (0.75f + 0.25f * std::fabs(std::sin(u * 12.f)));
            for (int dx = -int(half); dx <= int(half); dx++) {
                int x = (int(cx) + dx + W) % W;
                bool snowy = std::sin(u * 12.f) > 0.55f && dx < 0;
                put(b, x, y, snowy ? c(ice, 10) : c(green, dx < 0 ? 2 : 1));
            }
        }
    }
    flakes(b, 260, 27, c(ice, 12), 48);
    return b;
}

BITMAP* autumn_forest() {
    BITMAP* b = canvas(W, H);
    const std::vector<stop> air = {{0, blue, 3.f}, {90, blue, 5.5f}, {166, blue, 7.5f}, {200, sky, 6.f}, {262, orange, 11.f}};
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) put(b, x, y, gradient(air, float(y), 0.f, x, y));
    // three rows of round crowns, far to near: each crown orange, red or gold, lit from the
    // top left, with a dark trunk under the nearer ones
    struct layer { int n; float ground, r, lift; int seed; bool trunks; };
    const layer layers[3] = {{18, 300.f, 22.f, -1.f, 31, false}, {13, 350.f, 30.f, 0.f, 32, true}, {9, 410.f, 40.f, 0.5f, 33, true}};
    const int ramps[3] = {orange, red, gold};
    for (const layer& l : layers) {
        // the floor of this layer: mist at the back, leaf litter at the front
        for (int x = 0; x < W; x++) {
            float g = l.ground + 8.f * wave(x, 4, l.ground) + 4.f * wave(x, 11, 1.f);
            for (int y = int(g); y < H; y++) put(b, x, y, dith(brown, 2.5f + l.lift + (fractal(float(x), float(y), 8, 2, l.seed) - 0.5f) * 2.f, x, y));
        }
        for (int k = 0; k < l.n; k++) {
            float cx = float(k) * (float(W) / float(l.n)) + hash(k, 1, l.seed) * 20.f;
            float r = l.r * (0.8f + 0.4f * hash(k, 2, l.seed));
            float cy = l.ground - r * 1.6f - hash(k, 3, l.seed) * 14.f;
            int rp = ramps[int(hash(k, 4, l.seed) * 3.f) % 3];
            if (l.trunks)
                for (int y = int(cy); y < int(l.ground) + 10; y++)
                    for (int dx = -int(r * 0.12f) - 1; dx <= int(r * 0.12f) + 1; dx++)
                        put(b, (int(cx) + dx + W) % W, y, c(brown, dx < 0 ? 2 : 1));
            for (int y = int(cy - r * 1.2f); y <= int(cy + r); y++)
                for (int dx = -int(r * 1.3f); dx <= int(r * 1.3f); dx++) {
                    int x = (int(cx) + dx + W) % W;
                    float nx = float(dx) / (r * 1.25f), ny = (float(y) - cy) / r;
                    float n = fractal(float(x), float(y), 8, 2, l.seed + 7);
                    if (nx * nx + ny * ny > 0.75f + 0.5f * n) continue;
                    float lv = 3.8f + l.lift - (nx + ny) * 1.8f + (n - 0.5f) * 2.f;
                    // the rows fade into the haze of the evening light, the far ones most
                    put(b, x, y, mix(rp, lv, haze, 5.f + l.lift, 0.35f - l.lift * 0.3f, x, y));
                }
        }
    }
    // a few leaves in the air
    for (int k = 0; k < 90; k++) {
        int x = int(hash(k, 1, 34) * W), y = 60 + int(hash(k, 2, 34) * 400.f);
        int col = c(ramps[k % 3], 8);
        put(b, x, y, col);
        put(b, (x + 1) % W, y + 1, c(ramps[k % 3], 6));
    }
    return b;
}

BITMAP* desert_sunset() {
    BITMAP* b = canvas(W, H);
    const std::vector<stop> air = {{0, purple, 2.f}, {80, purple, 4.f}, {166, purple, 6.5f}, {200, red, 7.f},
                                   {240, orange, 8.5f}, {290, orange, 12.f}};
    const float sx = 420.f, sy = 262.f, sr = 44.f;
    for (int x = 0; x < W; x++) {
        float mesa = 1e9f;
        // flat-topped mesas on the horizon
        const float mx[3] = {90.f, 250.f, 560.f}, mw[3] = {70.f, 40.f, 90.f}, mh[3] = {246.f, 262.f, 238.f};
        for (int k = 0; k < 3; k++) {
            float d = std::fabs(wrapdx(x, mx[k]));
            if (d < mw[k]) mesa = std::fmin(mesa, mh[k] + (d > mw[k] - 12.f ? (d - mw[k] + 12.f) * 2.5f : 0.f));
        }
        float far = 296.f + 10.f * wave(x, 2, 0.5f) + 5.f * wave(x, 7, 1.9f);
        float mid = 340.f + 22.f * wave(x, 3, 2.2f) + 8.f * wave(x, 6, 0.3f);
        float near = 405.f + 26.f * wave(x, 2, 4.1f) + 9.f * wave(x, 5, 1.2f);
        float dnear = std::cos(bd_pi2 * 2.f * float(x) / float(W) + 4.1f), dmid = std::cos(bd_pi2 * 3.f * float(x) / float(W) + 2.2f);
        for (int y = 0; y < H; y++) {
            float fy = float(y);
            int col;
            if (fy >= near) {
                // near dunes: ripples, the faces toward the low sun glow
                float rip = std::sin(fy * 0.45f + bd_pi2 * 14.f * float(x) / float(W) + 2.f * fractal(float(x), fy, 16, 2, 41));
                col = dith(sand, 4.8f - dnear * 0.9f + rip * 0.6f - (fy - near) / 90.f, x, y);
            } else if (fy >= mid) {
                col = dith(sand, 3.f - dmid * 0.8f - (fy - mid) / 80.f, x, y);
            } else if (fy >= far) {
                col = mix(purple, 3.5f, sand, 2.f, 0.5f, x, y);
            } else if (fy >= mesa) {
                col = dith(brown, 2.5f + (fy - mesa) / 40.f, x, y);
            } else {
                float dx = wrapdx(x, sx), dy = fy - sy, d = std::sqrt(dx * dx + dy * dy);
                float glow = 2.f * std::exp(-d / 90.f);
                col = gradient(air, fy, fy > 120.f ? glow : 0.f, x, y);
                if (d < sr) {
                    // the sun, crossed by thin bands of cloud
                    bool band = std::fmod(fy - sy + 200.f, 14.f) < 3.f && fy > sy - 10.f;
                    col = band ? dith(red, 7.f, x, y) : dith(orange, 13.f + (d < sr - 3.f ? 1.f : 0.f), x, y);
                }
                // long streaks of cloud lit from below
                float cl = fractal(float(x), fy * 9.f, 64, 3, 42) - 0.58f;
                if (fy > 90.f && fy < 230.f && cl > 0.f) col = dith(purple, std::fmin(4.f + cl * 14.f, 8.5f), x, y);
            }
            put(b, x, y, col);
        }
    }
    // two saguaro silhouettes on the near dunes
    const float cxs[2] = {150.f, 480.f};
    for (float cx : cxs) {
        int foot = int(405.f + 26.f * wave(int(cx), 2, 4.1f) + 9.f * wave(int(cx), 5, 1.2f)) + 6;
        rectfill(b, int(cx) - 4, foot - 60, int(cx) + 4, foot, c(green, 1));
        rectfill(b, int(cx) - 16, foot - 40, int(cx) - 4, foot - 34, c(green, 1));
        rectfill(b, int(cx) - 16, foot - 54, int(cx) - 10, foot - 34, c(green, 1));
        rectfill(b, int(cx) + 4, foot - 32, int(cx) + 14, foot - 26, c(green, 1));
        rectfill(b, int(cx) + 9, foot - 46, int(cx) + 14, foot - 26, c(green, 1));
    }
    return b;
}

BITMAP* lava_cave() {
    BITMAP* b = canvas(W, H);
    for (int x = 0; x < W; x++) {
        float top = 46.f + 14.f * wave(x, 3, 1.4f) + 8.f * wave(x, 9, 0.2f);
        for (int k = 0; k < 11; k++) {
            float sx = float(k) * 58.2f + 13.f * float(k % 3);
            float d = std::fabs(wrapdx(x, sx)), w = 12.f + float(k % 4) * 3.f;
            float len = 40.f + float((k * 41) % 70);
            if (d < w) top = std::fmax(top, 46.f + len * (1.f - d / w));
        }
        float lake = 410.f + 4.f * wave(x, 5, 0.3f);
        for (int y = 0; y < H; y++) {
            float fy = float(y), n = fractal(float(x), fy, 32, 4, 51);
            int col;
            if (fy < top) {
                float edge = top - fy;
                col = dith(cave, 1.2f + (n - 0.5f) * 1.4f + (edge < 2.f ? 3.f : 0.f), x, y);
                if (edge < 2.f && fy > 44.f) col = c(red, 6);
            } else if (fy >= lake) {
                float wv = std::sin(bd_pi2 * 7.f * float(x) / float(W) + fy * 0.5f + 6.f * n);
                float lv = 8.f + wv * 1.5f + (fy - lake) / 30.f;
                col = wv > 0.8f ? dith(gold, 12.f, x, y) : dith(orange, lv, x, y);
            } else {
                // the far wall: dark rock that turns red toward the lake's glow
                float glow = std::exp(-(lake - fy) / 110.f);
                float strata = 0.6f * std::sin(fy * 0.07f + 3.f * n);
                col = mix(cave, 2.f + (n - 0.5f) * 2.f + strata, red, 2.f + glow * 4.f + strata, glow * 1.2f, x, y);
            }
            put(b, x, y, col);
        }
    }
    // rocks standing in the lake, black against the glow, with a lit rim
    for (int k = 0; k < 7; k++) {
        float cx = float(k) * 91.f + hash(k, 1, 52) * 30.f, w = 16.f + hash(k, 2, 52) * 18.f, h = 30.f + hash(k, 3, 52) * 50.f;
        for (int dx = -int(w); dx <= int(w); dx++) {
            int x = (int(cx) + dx + W) % W;
            float t = 1.f - std::fabs(float(dx)) / w;
            int topy = int(418.f - h * std::sqrt(t));
            for (int y = topy; y < 440; y++) put(b, x, y, y == topy ? c(red, 7) : dith(cave, 1.f, x, y));
        }
    }
    // embers rising from the lake
    for (int k = 0; k < 120; k++) {
        int x = int(hash(k, 1, 53) * W), y = 60 + int(hash(k, 2, 53) * 340.f);
        put(b, x, y, c(k % 2 ? gold : orange, 12));
    }
    return b;
}

BITMAP* starry_sky() {
    BITMAP* b = canvas(W, H);
    for (int x = 0; x < W; x++) {
        float hills = 410.f + 16.f * wave(x, 2, 1.1f) + 7.f * wave(x, 7, 0.4f);
        for (int y = 0; y < H; y++) {
            float fy = float(y);
            int col;
            if (fy >= hills) {
                col = dith(night, 1.2f + (fractal(float(x), fy, 16, 2, 61) - 0.5f), x, y);
            } else {
                // a band of the milky way crossing the sky, with purple and blue clouds in it
                float band_y = 250.f + 90.f * wave(x, 1, 0.6f);
                float dist = std::fabs(fy - band_y);
                float n = fractal(float(x), fy, 32, 4, 62);
                float milky = std::exp(-dist * dist / 3600.f) * (0.5f + n);
                float lv = 1.f + fy / 400.f * 2.f + milky * 4.f;
                col = dith(night, lv, x, y);
                // soft purple clouds in the band, dithered into the night blue
                float neb = (milky - 0.45f) * (n - 0.45f) * 6.f;
                if (fy > 60.f && neb > 0.f) col = mix(night, lv, purple, 2.f + milky * 2.f, std::fmin(neb, 0.7f), x, y);
            }
            put(b, x, y, col);
        }
    }
    // a ringed planet, at the left where no text of the menu or the high-score table stands
    const float px = 58.f, py = 190.f, pr = 20.f;
    sphere(b, px, py, pr, pr, purple, 6.f, 4.f, false);
    for (int x = int(px - pr * 1.9f); x <= int(px + pr * 1.9f); x++)
        for (int y = int(py - 10.f); y <= int(py + 10.f); y++) {
            float u = (float(x) - px) / (pr * 1.9f), v = (float(y) - py + (float(x) - px) * 0.18f) / 6.f;
            float e = u * u + v * v;
            bool behind = v < 0.f && (float(x) - px) * (float(x) - px) + (float(y) - py) * (float(y) - py) < pr * pr;
            if (e > 0.75f && e < 1.f && !behind) put(b, x, y, c(gold, 9));
        }
    // stars everywhere below the bar, some with a cross glint
    for (int k = 0; k < 320; k++) {
        int x = int(hash(k, 1, 63) * W), y = 46 + int(hash(k, 2, 63) * 360.f);
        if (ramp_of(get(b, x, y)) != night) continue;
        float br = hash(k, 3, 63);
        // the brightest ones a pale ice blue: no star is as white as the texts over the sky
        put(b, x, y, br > 0.75f ? c(ice, 13) : c(night, 11 + int(br * 4.f)));
        if (br > 0.94f) {
            star_glint(b, x, y, c(night, 11));
        }
    }
    // fainter stars in the band under the bar: dark enough for the white texts
    for (int k = 0; k < 40; k++) put(b, int(hash(k, 1, 64) * W), int(hash(k, 2, 64) * 40.f), c(night, 6));
    return b;
}

// Puffy clouds: each a cluster of round puffs over a flat bottom, lit from the top left, in
// shades a little below the white of the cloud tiles, so that solid cloud reads in front.
struct puff_cloud {
    float x, bottom, w;
    int seed;
};

bool in_cloud(const puff_cloud& cl, int x, float fy, float& shade) {
    const float dx0 = wrapdx(x, cl.x);
    if (std::fabs(dx0) > cl.w * 0.6f || fy > cl.bottom) return false;
    const int n = 5;
    bool in = false;
    float best = -1e9f;
    for (int k = 0; k < n; k++) {
        float px = (float(k) / float(n - 1) - 0.5f) * cl.w * 0.8f + (hash(k, 1, cl.seed) - 0.5f) * 8.f;
        float r = cl.w * (0.16f + 0.1f * hash(k, 2, cl.seed)) * (k == 1 || k == 2 || k == 3 ? 1.35f : 1.f);
        float py = cl.bottom - r * 0.55f;
        float dx = dx0 - px, dy = fy - py, d2 = dx * dx + dy * dy;
        if (d2 < r * r) {
            in = true;
            float lit = (-dx - dy) / r;  // toward the top left
            best = std::max(best, lit);
        }
    }
    shade = best;
    return in;
}

BITMAP* cloud_sky() {
    BITMAP* b = canvas(W, H);
    const std::vector<stop> air = {{0, blue, 4.f}, {166, blue, 8.f}, {220, sky, 6.f}, {380, sky, 9.f}};
    // small clouds between the status bar and the title, bigger ones below the title
    const puff_cloud clouds[] = {{60, 104, 70, 81},   {250, 96, 50, 82},  {420, 112, 80, 83}, {560, 92, 44, 84},
                                 {130, 262, 150, 85}, {350, 238, 110, 86}, {530, 286, 170, 87},
                                 {20, 330, 120, 88},  {300, 340, 140, 89}};
    for (int x = 0; x < W; x++) {
        // the sea of cloud at the bottom: a row of big puffs
        float sea = 1e9f;
        for (int k = 0; k < 12; k++) {
            float cx = float(k) * (float(W) / 12.f) + hash(k, 1, 90) * 20.f, r = 30.f + hash(k, 2, 90) * 22.f;
            float dx = wrapdx(x, cx);
            if (std::fabs(dx) < r) sea = std::fmin(sea, 418.f - std::sqrt(r * r - dx * dx) * 0.8f);
        }
        for (int y = 0; y < H; y++) {
            float fy = float(y), shade;
            int col = gradient(air, fy, 0.f, x, y);
            for (const puff_cloud& cl : clouds)
                if (in_cloud(cl, x, fy, shade)) col = dith(sky, 10.5f + shade * 1.5f - (fy > cl.bottom - 4.f ? 1.f : 0.f), x, y);
            if (fy >= sea) col = dith(sky, 11.5f - (fy - sea) / 40.f + (fractal(float(x), fy, 16, 2, 91) - 0.5f), x, y);
            put(b, x, y, col);
        }
    }
    return b;
}

}  // namespace

BITMAP* draw_world_backdrop(int n) {
    switch (n) {
        case bd_snow: return snow_peaks();
        case bd_autumn: return autumn_forest();
        case bd_desert: return desert_sunset();
        case bd_lava: return lava_cave();
        case bd_stars: return starry_sky();
        default: return cloud_sky();
    }
}

}  // namespace art
