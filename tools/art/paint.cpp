// Palette and drawing helpers of the art tool.
#include "paint.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace art {

namespace {

constexpr float pi = 3.1415927f;

struct key { int level, r, g, b; };

// Each ramp is given by a few key colours; levels between are interpolated. Shadows lean
// cool and highlights warm, which keeps shaded shapes lively in 16 steps.
const std::vector<key> ramp_keys[16] = {
    {{0, 0, 0, 0}, {1, 18, 16, 26}, {8, 120, 118, 126}, {14, 236, 236, 236}, {15, 255, 255, 255}},  // grey
    {{0, 8, 28, 24}, {5, 30, 92, 44}, {10, 96, 172, 52}, {15, 222, 246, 140}},                       // green
    {{0, 26, 14, 14}, {5, 86, 48, 30}, {10, 164, 108, 60}, {15, 240, 206, 150}},                     // brown
    {{0, 36, 6, 20}, {5, 128, 20, 32}, {10, 226, 60, 44}, {15, 255, 190, 170}},                      // red
    {{0, 10, 12, 46}, {5, 26, 58, 150}, {10, 64, 140, 236}, {15, 190, 232, 255}},                    // blue
    {{0, 58, 26, 24}, {5, 150, 84, 62}, {10, 228, 160, 116}, {15, 255, 232, 206}},                   // skin
    {{0, 56, 28, 10}, {5, 160, 96, 16}, {10, 250, 196, 40}, {15, 255, 252, 196}},                    // gold
    {{0, 28, 8, 44}, {5, 90, 34, 130}, {10, 178, 86, 206}, {15, 246, 200, 255}},                     // purple
    {{0, 52, 84, 140}, {8, 118, 164, 214}, {15, 222, 236, 246}},                                     // sky
    {{0, 20, 22, 34}, {5, 64, 68, 86}, {10, 136, 142, 158}, {15, 226, 230, 238}},                    // stone
    {{0, 48, 16, 10}, {5, 176, 68, 20}, {10, 255, 196, 60}, {15, 255, 248, 214}},                    // orange (10 = title)
    {{0, 14, 34, 64}, {5, 46, 108, 160}, {10, 128, 198, 232}, {15, 240, 254, 255}},                  // ice
    {{0, 60, 42, 28}, {5, 172, 138, 86}, {8, 250, 238, 196}, {15, 255, 255, 246}},                   // sand (8 = story)
    {{0, 4, 6, 18}, {6, 24, 34, 76}, {11, 70, 82, 140}, {15, 156, 164, 212}},                        // night
    {{0, 10, 7, 12}, {6, 46, 34, 44}, {11, 98, 76, 80}, {15, 168, 140, 130}},                        // cave
    {{0, 34, 58, 64}, {7, 86, 124, 102}, {14, 186, 212, 186}, {15, 255, 0, 255}},                    // haze (+ magenta)
};

int clampi(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// Walks the sixteen ramps in order, so ramp r fills palette slots r * 16 to r * 16 + 15. The key
// rows must stay sorted by level and run from 0 to 15, because the search below moves forward
// through them.
void make_palette(PALETTE pal) {
    for (int r = 0; r < 16; r++) {
        const auto& k = ramp_keys[r];
        for (int l = 0; l < 16; l++) {
            size_t i = 0;
            while (i + 1 < k.size() && k[i + 1].level < l) i++;
            // a and b are the keys around level l. Green level 7 lies between keys 5 and 10, so t
            // is 0.4 and the mix is (56, 124, 47). A level that has its own key comes out as
            // exactly that key's colour, which keeps the magenta at haze 15 from bleeding into
            // haze 14.
            const key& a = k[i];
            const key& b = (i + 1 < k.size()) ? k[i + 1] : k[i];
            float t = (b.level == a.level) ? 0.f : float(l - a.level) / float(b.level - a.level);
            t = std::clamp(t, 0.f, 1.f);
            if (l == b.level) t = 1.f;
            int rr = int(std::lround(a.r + (b.r - a.r) * t));
            int gg = int(std::lround(a.g + (b.g - a.g) * t));
            int bb = int(std::lround(a.b + (b.b - a.b) * t));
            RGB& p = pal[r * 16 + l];
            // Allegro palettes hold 6 bits per channel, 0 to 63, so the 8-bit value is divided by
            // 4 and 255 becomes 63.
            p.r = static_cast<unsigned char>(rr >> 2);
            p.g = static_cast<unsigned char>(gg >> 2);
            p.b = static_cast<unsigned char>(bb >> 2);
            p.filler = 0;
        }
    }
}

// The ramp argument must be a plain base, a multiple of 16, for the two special cases to match.
// c(grey, -3) gives 1 and c(haze, 20) gives 254.
int c(int r, int level) {
    int hi = (r == haze) ? 14 : 15;
    int lo = (r == grey) ? 1 : 0;
    return r + clampi(level, lo, hi);
}
// A base fills the high four bits and a level the low four, so masking splits an index: 170 is
// ramp 160, level 10.
int ramp_of(int index) { return index & 0xF0; }
int level_of(int index) { return index & 0x0F; }

float hash(int x, int y, int seed) {
    // Unsigned arithmetic makes the overflow wrap in a defined way, and negative coordinates
    // convert without trouble.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // The low 24 bits fit a float exactly, so the result can be 0 but stays below 1.
    return float(h & 0xFFFFFF) / float(0x1000000);
}

float pnoise(float x, float y, int cell, int period, int seed) {
    float fx = x / float(cell), fy = y / float(cell);
    // floor, not a plain cast, keeps negative coordinates in the correct cell, with tx and ty
    // still running from 0 to 1.
    int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    float tx = fx - float(ix), ty = fy - float(iy);
    // The smoothstep curve has zero slope at both ends, so cell borders don't show as creases.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto h = [&](int a, int b) {
        // Wraps lattice points into 0..period-1, negative ones included. With cell 8 and period 4,
        // x = 32 reads lattice point 0 again, so the right edge meets the left.
        int pa = ((a % period) + period) % period, pb = ((b % period) + period) % period;
        return hash(pa, pb, seed);
    };
    float a = h(ix, iy) + (h(ix + 1, iy) - h(ix, iy)) * tx;
    float b = h(ix, iy + 1) + (h(ix + 1, iy + 1) - h(ix, iy + 1)) * tx;
    return a + (b - a) * ty;
}

// Needs at least one octave and a cell of 1 or more, since the sum is divided by the total weight.
// Three octaves weigh 1 + 0.5 + 0.25 = 1.75.
float fbm(float x, float y, int cell, int period, int octaves, int seed) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves && cell >= 1; o++) {
        sum += amp * pnoise(x, y, cell, period, seed + o * 17);
        norm += amp;
        amp *= 0.5f;
        // Halving the cell while doubling the period keeps the repeat width: 8 x 4, 4 x 8 and 2 x
        // 16 all span 32 pixels. This holds as long as the cell halves evenly; 5 would drop to 2
        // and change the width.
        cell /= 2;
        period *= 2;
    }
    return sum / norm;
}

float bayer(int x, int y) {
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // The half step centres the thresholds, which run from 1/32 to 31/32 and so never reach 0 or
    // 1.
    return (float(m[y & 3][x & 3]) + 0.5f) / 16.f;
}

// Shared by all later dith() calls, including those made by bevel() and sphere(), until
// set_crisp() changes it again.
static bool crisp_mode = false;
void set_crisp(bool on) { crisp_mode = on; }

int dith(int r, float level, int x, int y) {
    if (crisp_mode) return c(r, int(std::lround(level)));
    float f = std::floor(level);
    // The fraction decides how many pixels of a 4 x 4 block move up a level: at 7.5 eight of the
    // sixteen become 8 and the rest stay 7. A whole level has fraction 0, passes no threshold and
    // stays flat.
    int l = int(f) + ((level - f) > bayer(x, y) ? 1 : 0);
    return c(r, l);
}

namespace {

// Every transparent pixel that touches the picture gets colour_of(n), n being the first opaque
// 4-neighbour of left, right, above and below. Neighbours are read from a copy, so the new
// ring never grows itself.
template <class colour_fn>
void ring(BITMAP* b, colour_fn colour_of) {
    BITMAP* src = create_bitmap_ex(8, b->w, b->h);
    blit(b, src, 0, 0, 0, 0, b->w, b->h);
    const int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++) {
            if (get(src, x, y)) continue;
            int n = 0;
            // get() returns 0 outside the bitmap, so border pixels need no special case. The ring
            // can't extend past the bitmap either: a picture that needs an outline on a side must
            // leave a free pixel there.
            for (int k = 0; k < 4 && !n; k++) n = get(src, x + dx[k], y + dy[k]);
            if (n) put(b, x, y, colour_of(n));
        }
    destroy_bitmap(src);
}

}  // namespace

void outline(BITMAP* b, int fixed) {
    // Level 0 of a coloured ramp is still opaque (brown gives 32), but level 0 of grey is the
    // transparent index, so grey uses 1.
    ring(b, [fixed](int n) { return fixed >= 0 ? fixed : c(ramp_of(n), ramp_of(n) == grey ? 1 : 0); });
}

// Soft outline: each transparent pixel touching the picture gets a dark (not black) shade of
// the neighbour's ramp.
void soft_outline(BITMAP* b, int level) {
    // Taking one level below the neighbour as an upper limit keeps the ring darker than dark edges
    // too: with level 2, a neighbour at 8 gets 2 and a neighbour at 2 gets 1. At level 0 the clamp
    // in c() holds it at 0.
    ring(b, [level](int n) { return c(ramp_of(n), std::min(level, level_of(n) - 1)); });
}

void edge_shade(BITMAP* dst, BITMAP* m, int r, int top_left, int bottom_right, int inside) {
    for (int y = 0; y < m->h; y++)
        for (int x = 0; x < m->w; x++)
            if (get(m, x, y)) {
                // The bitmap border counts as outside the mask. The top-left test wins, so a line
                // one pixel thick is drawn entirely in top_left.
                const bool tl = !get(m, x - 1, y) || !get(m, x, y - 1);
                const bool br = !get(m, x + 1, y) || !get(m, x, y + 1);
                put(dst, x, y, c(r, tl ? top_left : (br ? bottom_right : inside)));
            }
}

// For each region pixel, searches a square of the given width for the nearest pixel outside the
// region and shades by the direction to it. Other mask values count as outside, so several regions
// can share one mask. A negative relief swaps light and dark, making the region look sunken.
void bevel(BITMAP* dst, BITMAP* m, int val, int r, float base, float relief, int width, bool dither) {
    for (int y = 0; y < m->h; y++)
        for (int x = 0; x < m->w; x++) {
            if (get(m, x, y) != val) continue;
            float best = 1e9f, bx = 0, by = 0;
            for (int dy = -width; dy <= width; dy++)
                for (int dx = -width; dx <= width; dx++) {
                    int xx = x + dx, yy = y + dy;
                    // The bounds tests must come before the line[] access, which has no check of
                    // its own.
                    bool out = xx < 0 || yy < 0 || xx >= m->w || yy >= m->h || m->line[yy][xx] != val;
                    if (!out) continue;
                    float d = float(dx * dx + dy * dy);
                    // Strict comparison keeps the first of equally near pixels. Rows are scanned
                    // from the top, so up beats left, right and down, and a corner pixel is lit
                    // like a top edge.
                    if (d < best) { best = d; bx = float(dx); by = float(dy); }
                }
            float level = base;
            // If nothing outside was found, the pixel is deeper than the search reaches and stays
            // at base.
            if (best < 1e8f) {
                float d = std::sqrt(best);
                float face = (-bx - by) / (d * 1.4142f);  // +1 facing the top-left light
                // Full effect at distance 1, fading inward. With base 8, relief 4 and width 2, a
                // top edge gets about 10.8, the row below it 9.4, and a bottom edge about 5.2.
                float fall = std::clamp(1.f - (d - 1.f) / float(width), 0.f, 1.f);
                level += relief * face * fall;
            }
            put(dst, x, y, dither ? dith(r, level, x, y) : c(r, int(std::lround(level))));
        }
}

void sphere(BITMAP* dst, float cx, float cy, float rx, float ry, int r, float base, float relief, bool shine) {
    const float lx = -0.55f, ly = -0.6f, lz = 0.58f;
    for (int y = int(cy - ry) - 1; y <= int(cy + ry) + 1; y++)
        for (int x = int(cx - rx) - 1; x <= int(cx + rx) + 1; x++) {
            float nx = (float(x) + 0.5f - cx) / rx, ny = (float(y) + 0.5f - cy) / ry;
            float d = nx * nx + ny * ny;
            if (d > 1.f) continue;
            // Rebuilds the surface normal of a unit sphere from its flat position; points with d
            // above 1 were skipped, so the root is real.
            float nz = std::sqrt(1.f - d);
            float lam = nx * lx + ny * ly + nz * lz;
            // A brightness of 0.45 maps to base. lam isn't clamped here, so the side turned away
            // keeps getting darker.
            float level = base + relief * (lam - 0.45f) * 1.6f;
            if (shine) {
                // The high power keeps the highlight small: lam 0.9 adds about half a level, lam 1
                // adds six. The max stops negative values from turning positive under the even
                // power.
                float s = std::pow(std::max(0.f, lam), 24.f);
                level += s * 6.f;
            }
            put(dst, x, y, dith(r, level, x, y));
        }
}

// Pixels where f is false keep their value, so calls can layer several regions in one mask.
void shape(BITMAP* m, int val, const std::function<bool(float, float)>& f) {
    for (int y = 0; y < m->h; y++)
        for (int x = 0; x < m->w; x++)
            if (f(float(x) + 0.5f, float(y) + 0.5f)) put(m, x, y, val);
}

void poly(BITMAP* b, std::initializer_list<int> pts, int col) {
    std::vector<int> v(pts);
    polygon(b, int(v.size() / 2), v.data(), col);
}

void tint(BITMAP* b, int shift) {
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++) {
            int p = get(b, x, y);
            // c() limits the shift to the ramp, so an opaque pixel can't turn transparent or slip
            // into a neighbouring ramp.
            if (p) put(b, x, y, c(ramp_of(p), level_of(p) + shift));
        }
}

bool in_heart(float x, float y, float cx, float cy, float s) {
    // v is negated because screen y grows downward and the heart formula expects up to be
    // positive. At x = cx the heart reaches s above the centre, at its notch, and s below, at its
    // tip.
    float u = (x - cx) / s, v = -(y - cy) / s;
    float a = u * u + v * v - 1.f;
    return a * a * a - u * u * v * v * v <= 0.f;
}

bool in_star(float x, float y, float cx, float cy, float ro, float ri, float rot) {
    // even-odd test against the ten-corner star outline, one point straight up
    float px[10], py[10];
    for (int k = 0; k < 10; k++) {
        // Corners are 36 degrees apart, even ones on the outer radius and odd ones on the inner.
        // The start at -90 degrees points up on screen; rot is in radians.
        float a = -pi / 2.f + rot + float(k) * pi / 5.f, r = (k & 1) ? ri : ro;
        px[k] = cx + r * std::cos(a);
        py[k] = cy + r * std::sin(a);
    }
    bool in = false;
    for (int i = 0, j = 9; i < 10; j = i++)
        if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i]) in = !in;
    return in;
}

BITMAP* canvas(int w, int h) {
    BITMAP* b = create_bitmap_ex(8, w, h);
    // A new Allegro bitmap has undefined contents, so it is cleared here. The caller owns the
    // bitmap and must destroy it.
    clear_to_color(b, 0);
    return b;
}

}  // namespace art
