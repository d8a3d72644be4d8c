// The three backdrops, 640 x 480. Every term is periodic in x with period 640 (sines of whole
// frequencies, noise with a 640-pixel period, a 4-pixel dither), so the picture wraps without
// a seam. They stay calm and dark next to the tiles, so the playfield reads on top.
#include <cmath>

#include "art.h"
#include "backdrop_util.h"
#include "paint.h"

namespace art {

namespace {

constexpr int W = bd_w, H = bd_h;

float far_ridge(int x) { return 250.f + 26.f * wave(x, 2, 0.3f) + 14.f * wave(x, 5, 1.7f) + 6.f * wave(x, 11, 0.5f); }
float mid_ridge(int x) { return 318.f + 30.f * wave(x, 3, 2.1f) + 12.f * wave(x, 7, 0.2f) + 5.f * wave(x, 16, 1.1f); }
float near_ridge(int x) { return 396.f + 22.f * wave(x, 4, 4.0f) + 10.f * wave(x, 9, 2.6f); }

BITMAP* hills() {
    BITMAP* b = canvas(W, H);
    // round tree crowns standing on the middle ridge
    const int ntrees = 14;
    float tx[ntrees], ty[ntrees], tr[ntrees];
    for (int k = 0; k < ntrees; k++) {
        tx[k] = float(k) * (float(W) / float(ntrees)) + hash(k, 1, 17) * 20.f;
        tr[k] = 6.f + hash(k, 2, 17) * 5.f;
        ty[k] = mid_ridge(int(tx[k]) % W) - tr[k] * 0.6f;
    }
    for (int x = 0; x < W; x++) {
        float far = far_ridge(x), mid = mid_ridge(x), near = near_ridge(x);
        for (int y = 0; y < H; y++) {
            float fy = float(y);
            int col;
            bool tree = false;
            float tlv = 0.f;
            for (int k = 0; k < ntrees && !tree; k++) {
                float dx = wrapdx(x, tx[k]), dy = fy - ty[k];
                if (dx * dx + dy * dy < tr[k] * tr[k]) {
                    tree = true;
                    tlv = 7.f + (-dx - dy) / tr[k] * 0.9f;
                }
            }
            if (fy >= near) {
                float t = (fy - near) / 80.f;
                col = dith(haze, 5.5f - t * 2.f + (fractal(float(x), fy, 16, 2, 5) - 0.5f) * 1.2f, x, y);
            } else if (fy >= mid) {
                float t = (fy - mid) / 80.f;
                col = dith(haze, 8.f - t * 2.f + (fractal(float(x), fy, 32, 3, 7) - 0.5f) * 1.f, x, y);
            } else if (tree) {
                col = dith(haze, tlv, x, y);
            } else if (fy >= far) {
                float t = (fy - far) / 100.f;
                col = dith(haze, 11.f - t * 1.5f, x, y);
            } else {
                // sky: a deep blue above, where the status bar (white) and the level title
                // (gold, y 140 to 158) print, paling toward the horizon, with soft clouds
                // between the two and low over the hills
                float cl = fractal(float(x), fy * 2.2f, 64, 4, 3) - 0.5f;
                if (fy < 172.f) {
                    float lv = 4.5f + fy / 172.f * 3.f;
                    if (fy > 56.f && fy < 124.f && cl > 0.f) lv += std::fmin(cl * 12.f, 1.5f);
                    col = dith(blue, lv, x, y);
                } else {
                    // from the deep blue into the pale sky over 70 rows, the clouds growing in
                    float t = std::fmin((fy - 172.f) / 70.f, 1.f);
                    float lv = 4.f + t * 7.f;
                    if (cl > 0.f) lv += std::fmin(cl * 20.f, 3.5f) * t;
                    col = mix(blue, 7.5f + t, sky, lv, t, x, y);
                }
            }
            put(b, x, y, col);
        }
    }
    return b;
}

BITMAP* cave_back() {
    BITMAP* b = canvas(W, H);
    for (int x = 0; x < W; x++) {
        // hanging rock and rising rock: sums of periodic spikes
        float top = 40.f + 20.f * wave(x, 3, 0.4f) + 10.f * wave(x, 8, 1.3f);
        float bottom = 420.f + 18.f * wave(x, 2, 2.2f) + 9.f * wave(x, 7, 0.9f);
        for (int k = 0; k < 14; k++) {
            float sx = float(k) * 45.7f + 9.f * float(k % 4);
            float d = std::fabs(wrapdx(x, sx));
            float len = 60.f + float((k * 37) % 80);
            float w = 10.f + float(k % 3) * 4.f;
            if (d < w) top = std::fmax(top, 40.f + len * (1.f - d / w));
            float len2 = 40.f + float((k * 53) % 60);
            float sx2 = sx + 22.f;
            float d2 = std::fabs(wrapdx(x, sx2));
            if (d2 < w * 1.2f) bottom = std::fmin(bottom, 430.f - len2 * (1.f - d2 / (w * 1.2f)));
        }
        for (int y = 0; y < H; y++) {
            float n = fractal(float(x), float(y), 32, 4, 11);
            float lv;
            if (float(y) < top || float(y) > bottom) {
                // near rock in silhouette, with a faint rim where the glow catches it
                float edge = float(y) < top ? top - float(y) : float(y) - bottom;
                lv = 1.2f + (n - 0.5f) * 1.6f + (edge < 2.f ? 2.2f : (edge < 4.f ? 1.f : 0.f));
            } else {
                // the far wall: faint strata, a warm glow toward the middle of the screen
                float strata = 0.7f * std::sin(float(y) * 0.06f + 3.f * n);
                float glow = 2.2f * std::exp(-std::pow((float(y) - 250.f) / 160.f, 2.f));
                lv = 3.f + (n - 0.5f) * 2.6f + strata + glow;
            }
            put(b, x, y, dith(cave, lv, x, y));
        }
    }
    // faint crystal glints in the far wall
    for (int k = 0; k < 40; k++) {
        int x = int(hash(k, 1, 90) * W), y = 120 + int(hash(k, 2, 90) * 260);
        int r = hash(k, 3, 90) > 0.5f ? purple : ice;
        put(b, x, y, c(r, 7));
        put(b, (x + 1) % W, y, c(r, 4));
        put(b, x, y + 1, c(r, 4));
    }
    return b;
}

BITMAP* night_castle() {
    BITMAP* b = canvas(W, H);
    const float mx = 470.f, my = 90.f, mr = 26.f;  // the moon
    for (int x = 0; x < W; x++) {
        float hill = 380.f + 20.f * wave(x, 2, 0.8f) + 9.f * wave(x, 6, 2.4f);
        float far = 340.f + 16.f * wave(x, 3, 1.9f) + 8.f * wave(x, 10, 0.1f);
        // the castle on the hill: walls, towers and battlements centred at x 180
        float d = wrapdx(x, 180.f);
        float castle = 1e9f;
        if (std::fabs(d) < 90.f) {
            castle = 300.f;
            if ((int(std::fabs(d)) / 8) % 2 == 0) castle -= 8.f;
        }
        const float tx[4] = {-90.f, -40.f, 35.f, 90.f}, th[4] = {230.f, 200.f, 170.f, 240.f};
        for (int k = 0; k < 4; k++)
            if (std::fabs(d - tx[k]) < 14.f) {
                float top = th[k];
                float roof = top - 30.f + std::fabs(d - tx[k]) * 2.2f;  // a pointed roof
                castle = std::fmin(castle, std::fmax(roof, top - 30.f));
            }
        for (int y = 0; y < H; y++) {
            int col;
            float fy = float(y);
            if (fy >= hill) {
                col = dith(night, 2.2f + (fractal(float(x), fy, 16, 2, 3) - 0.5f) * 1.2f, x, y);
            } else if (fy >= castle) {
                col = dith(night, 1.4f, x, y);
                // lit windows
                int wx = int(d + 1000.f) % 20, wy = y % 24;
                if (wx >= 8 && wx < 11 && wy >= 6 && wy < 12 && fy > castle + 20.f && hash(int(d + 1000.f) / 20, y / 24, 4) > 0.55f)
                    col = c(gold, 7 + (wy < 8));
            } else if (fy >= far) {
                col = dith(night, 4.f - (fy - far) / 60.f, x, y);
            } else {
                float lv = 1.f + fy / 340.f * 6.f;
                float dm = std::sqrt(wrapdx(x, mx) * wrapdx(x, mx) + (fy - my) * (fy - my));
                lv += 3.5f * std::exp(-dm / 60.f);  // moon glow
                float cl = fractal(float(x), fy * 3.f, 64, 3, 8) - 0.55f;
                if (cl > 0.f && fy > 150.f) lv += cl * 6.f;
                col = dith(night, lv, x, y);
                if (dm < mr) {
                    float sh = fractal(float(x), fy, 8, 2, 12);
                    col = c(sand, int(8.f + (sh - 0.5f) * 4.f + (dm > mr - 2.f ? -1.f : 0.f)));
                }
            }
            put(b, x, y, col);
        }
    }
    // stars above the far hills, a few brighter with a cross glint
    for (int k = 0; k < 170; k++) {
        int x = int(hash(k, 1, 70) * W), y = int(hash(k, 2, 70) * 300);
        if (get(b, x, y) >= sand && get(b, x, y) < sand + 16) continue;
        if (level_of(get(b, x, y)) > 6 || ramp_of(get(b, x, y)) != night) continue;
        float br = hash(k, 3, 70);
        if (y < band_rows) {  // faint under the status bar's white texts
            put(b, x, y, c(night, 6));
            continue;
        }
        put(b, x, y, br > 0.8f ? c(grey, 15) : c(night, 12 + int(br * 3.f)));
        if (br > 0.93f) {
            star_glint(b, x, y, c(night, 11));
        }
    }
    return b;
}

}  // namespace

BITMAP* draw_backdrop(int n) {
    switch (n) {
        case 9: return hills();
        case 10: return cave_back();
        case 11: return night_castle();
        default: return draw_world_backdrop(n);
    }
}

}  // namespace art
