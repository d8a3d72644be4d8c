// Solid tiles 1..99: five ground and wall sets built from 32-periodic textures (so fill tiles
// join without a visible grid) with outlines and bevels only on the exposed sides, then the
// single blocks and the three colour blocks.
#include <cmath>

#include "art.h"
#include "paint.h"

namespace art {

namespace {

// Paints the solid tiles in two stages: a material function fills a tex with a ramp and a level
// per pixel, and piece() turns it into a bitmap by cutting corners, laying a cap and shading the
// exposed sides. The edge bits decide which sides are exposed; a side without its bit is treated
// as joined to more ground. Ids 1 to 60 follow from arithmetic on five sets of twelve, while
// higher ids are built one by one, some by painting over a finished piece or a bevelled block.
// Noise takes fixed seeds, and tiles meant to join share a seed and a base level. The returned
// bitmap is the caller's to release.
constexpr float pi2 = 6.2831853f;

// A material: a 32 x 32 periodic texture of (ramp, level).
struct tex {
    // Both arrays are indexed row first, [y][x], while set() takes x first.
    int r[32][32];
    // The level keeps its fraction, and may leave the drawable range, until piece() has added its
    // shading; rounding earlier would show as bands.
    float l[32][32];
    void set(int x, int y, int ramp, float level) {
        // Masking wraps coordinates round the tile: 33 lands on 1 and -1 on 31. The stones and
        // cracks below rely on it to run over an edge and continue on the opposite side.
        x &= 31;
        y &= 31;
        r[y][x] = ramp;
        l[y][x] = level;
    }
};

tex earth_tex(int ramp, float base, int seed) {
    tex t{};
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            // fine grain only: broad features would show the 32-pixel repeat as a grid
            float n = fbm(float(x), float(y), 4, 8, 2, seed);
            // With noise between 0 and 1 the grain moves a pixel by at most 1.7 levels either way,
            // so a base of 6 stays within 4.3 to 7.7.
            float lv = base + (n - 0.5f) * 2.6f + (hash(x, y, seed + 3) - 0.5f) * 0.8f;
            t.set(x, y, ramp, lv);
        }
    // A few soft stones in the soil, lit on top and shaded below, placed wrapping so the
    // texture still tiles; small and earth-coloured so they do not mark the 32-pixel repeat.
    for (int k = 0; k < 3; k++) {
        int px = int(hash(k, 1, seed) * 32), py = int(hash(k, 2, seed) * 32);
        // A stone is 2 or 3 pixels wide and three rows high: light, half light, then shadow.
        int w = 2 + int(hash(k, 3, seed) * 2);
        for (int dx = 0; dx < w; dx++) {
            t.set(px + dx, py, ramp, base + 3.f);
            t.set(px + dx, py + 1, ramp, base + 1.5f);
            t.set(px + dx, py + 2, ramp, base - 2.5f);
        }
    }
    // The specks come after the stones and may land on them; where a dark and a light speck meet,
    // the light one stays because it is set last.
    for (int k = 0; k < 10; k++) t.set(int(hash(k, 5, seed) * 32), int(hash(k, 6, seed) * 32), ramp, base - 2.f);
    for (int k = 0; k < 6; k++) t.set(int(hash(k, 7, seed) * 32), int(hash(k, 8, seed) * 32), ramp, base + 2.f);
    return t;
}

// Cut stone: courses 16 high, blocks 16 wide, every other course shifted by 8.
tex stone_tex(int ramp, float base, int seed) {
    tex t{};
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            // The lower course is shifted before it is split into blocks. At x = 30 it gives (30 +
            // 8) & 31 = 6, which is block 0 again, so that block runs on across the tile edge.
            int course = y / 16, sx = (x + (course ? 8 : 0)) & 31;
            int bx = sx / 16, ix = sx % 16, iy = y % 16;
            // The first hash depends on block and course only, so a whole block shares one tone;
            // the finer noise then varies it by pixel.
            float lv = base + (hash(bx, course, seed) - 0.5f) * 2.f + (fbm(float(x), float(y), 4, 8, 2, seed) - 0.5f) * 1.6f;
            if (iy == 0 || ix == 0) lv += 2.2f;
            if (iy == 14 || ix == 14) lv -= 1.6f;
            // The joint is assigned, not added, and comes after the highlight and shadow, so it
            // stays equally dark where those lines cross it.
            if (iy == 15 || ix == 15) lv = 1.5f;
            // Scattered pits; they keep off the rows next to the horizontal joints, where they
            // would blur the lit and shaded edges.
            if (hash(x, y, seed + 5) > 0.965f && iy > 1 && iy < 14) lv -= 2.f;
            t.set(x, y, ramp, lv);
        }
    return t;
}

// Brick: courses 8 high, bricks 16 wide, shifted by 8 every other course; light mortar.
tex brick_tex(int ramp, float base, int seed) {
    tex t{};
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            // Four courses fit the tile, and the odd ones shift by half a brick. The tile above or
            // below continues the alternation because the count is even.
            int course = y / 8, sx = (x + ((course & 1) ? 8 : 0)) & 31;
            int bx = sx / 16, ix = sx % 16, iy = y % 8;
            // Mortar is settled first and skips the rest, so brick tone and bevel cannot reach it.
            // It leaves a face of 15 x 7 pixels in a cell of 16 x 8.
            if (iy == 7 || ix == 15) {
                t.set(x, y, stone, 5.f + (hash(x, y, seed) - 0.5f));
                continue;
            }
            // One hash gives the brick its own tone, the other adds grain; the three lines after
            // it light the top and left and darken the bottom row.
            float lv = base + (hash(bx, course, seed) - 0.5f) * 2.4f + (hash(x, y, seed + 1) - 0.5f) * 1.4f;
            if (iy == 0) lv += 1.8f;
            if (ix == 0) lv += 0.8f;
            if (iy == 6) lv -= 1.6f;
            t.set(x, y, ramp, lv);
        }
    return t;
}

// Planks: 8 high, joints at a different place in every plank, grain along the plank.
tex wood_tex(int seed) {
    tex t{};
    const int joint[4] = {11, 27, 4, 19};
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            int p = y / 8, iy = y % 8;
            // The grain makes two full waves across the tile and so meets itself at the sides. The
            // terms in iy and p bend it within a plank and set each plank apart from the next.
            float g = std::sin(pi2 * (float(x) * 2.f / 32.f + float(iy) * 0.09f + float(p) * 0.3f) +
                               3.f * pnoise(float(x), float(y), 8, 4, seed));
            float lv = 7.f + float(p % 2) * 0.6f + g * 0.9f + (hash(x, y, seed) - 0.5f) * 0.6f;
            if (iy == 0) lv += 2.f;
            if (iy == 6) lv -= 1.5f;
            if (iy == 7) lv = 1.5f;
            // Distance to the right of this plank's joint, wrapped: with the joint at 11, x = 3
            // gives 24. Values near 32 lie just left of the joint, so 29 means three pixels before
            // it.
            int jx = (x - joint[p] + 32) & 31;
            if (jx == 0) lv = 2.f;
            if (jx == 1) lv += 1.5f;
            // Nails sit three pixels to both sides of the joint, in two rows of the plank.
            if ((jx == 3 || jx == 29) && (iy == 2 || iy == 5)) lv = 3.f;  // nails
            t.set(x, y, brown, lv);
        }
    return t;
}

tex ice_tex(int seed) {
    tex t{};
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            // Raising the sine to the tenth power narrows it to a thin diagonal streak, brightest
            // where x + y is 8 or 40. The clamp matters: an even power would turn the negative
            // half of the wave into a second streak.
            float band = std::pow(std::max(0.f, std::sin(pi2 * float(x + y) / 32.f)), 10.f);
            float lv = 8.f + band * 4.f + (fbm(float(x), float(y), 8, 4, 2, seed) - 0.5f) * 2.f;
            t.set(x, y, ice, lv);
        }
    // One faint hairline crack: anything more distinct would mark the 32-pixel repeat.
    int x = int(hash(0, 7, seed) * 32), y = int(hash(0, 8, seed) * 32);
    // The crack drops one row per step and moves right by at most one pixel, with a lit pixel
    // beside it. It may pass row 31, and set() carries it on at the top.
    for (int s = 0; s < 9; s++) {
        t.set(x, y, ice, 6.f);
        t.set(x + 1, y, ice, 10.5f);
        x += hash(0, s, seed) > 0.5f ? 1 : 0;
        y += 1;
    }
    return t;
}

// Rough rock: lumps around scattered centres (cells of a periodic Voronoi pattern), each
// lit from the top-left, with dark cracks where lumps meet.
tex rock_tex(int ramp, float base, int seed) {
    tex t{};
    const int n = 7;
    float px[n], py[n];
    for (int k = 0; k < n; k++) {
        px[k] = hash(k, 1, seed) * 32.f;
        // Seven centres inside one tile; their copies in the neighbouring tiles are made by offset
        // in the search below.
        py[k] = hash(k, 2, seed) * 32.f;
    }
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            float d1 = 1e9f, d2 = 1e9f, vx = 0, vy = 0;
            // Each centre is tried in nine positions, shifted by -32, 0 and 32 both ways. Without
            // those copies, a pixel near an edge would miss a closer lump across the border and
            // the tile would show a seam.
            for (int k = 0; k < n; k++)
                for (int oy = -32; oy <= 32; oy += 32)
                    for (int ox = -32; ox <= 32; ox += 32) {
                        float dx = float(x) + 0.5f - (px[k] + float(ox)), dy = float(y) + 0.5f - (py[k] + float(oy));
                        float d = dx * dx + dy * dy;
                        // d1 and d2 hold the nearest and second nearest squared distances. The old
                        // nearest must move to d2 before it is replaced, and vx, vy remember the
                        // direction from the nearest centre.
                        if (d < d1) { d2 = d1; d1 = d; vx = dx; vy = dy; }
                        else if (d < d2) d2 = d;
                    }
            // The gap between the two distances falls to 0 where two lumps meet. True distances
            // are needed, since a difference of squares would make cracks vary in width with the
            // distance from the centres.
            float edge = std::sqrt(d2) - std::sqrt(d1);
            // The small addition prevents a division by zero for a pixel exactly on a centre.
            float r = std::sqrt(d1) + 0.01f;
            // A pixel up and left of its centre gains light and one down and right loses it, up to
            // about 2 levels. Within 6 pixels of the centre the effect fades, so the direction
            // does not flip abruptly there.
            float lv = base + (-vx - vy) / r * 1.4f * std::fmin(1.f, r / 6.f) + (hash(x, y, seed) - 0.5f) * 0.8f;
            // Cracks get one flat level without grain. basalt_tex depends on this: with a base of
            // 3 they come out at 0, below its limit of 0.5.
            if (edge < 1.2f) lv = base - 3.f;
            else if (edge < 2.4f) lv -= 1.2f;
            t.set(x, y, ramp, lv);
        }
    return t;
}

// Basalt: dark rock whose cracks glow with the heat below.
tex basalt_tex(int seed) {
    // Cracks are recognised by level alone, so changing the base or the crack depth also changes
    // what can glow. A shaded flank right beside a crack can fall low enough to count too.
    tex t = rock_tex(stone, 3.f, seed);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            if (t.l[y][x] <= 0.5f) {
                // only some of the cracks glow, dull red with a hotter core, so the ground
                // stays darker than what stands on it
                const float heat = fbm(float(x), float(y), 8, 4, 2, seed + 1);
                // The glow rises with the heat: 0.6 gives red at level 5, 0.7 gives orange at
                // about 6.6. At 0.5 or less the crack stays dark.
                if (heat > 0.62f) t.set(x, y, orange, 6.f + (heat - 0.62f) * 8.f);
                else if (heat > 0.5f) t.set(x, y, red, 4.f + (heat - 0.5f) * 10.f);
            }
    return t;
}

// Sides of a tile that face open space, combined as bits: T | L is a top left corner piece, and 0
// is a fill tile with neighbours all round.
enum : int { T = 1, B = 2, L = 4, R = 8 };

// What lies on top of the body. It is drawn only on pieces whose T bit is set, so one style serves
// a whole set.
enum class cap_kind { none, grass, snow, leaves };

struct style {
    tex body;
    cap_kind cap;
    int corner;  // radius of the rounded exposed corners
};

int cap_depth(cap_kind k, int x) {
    // Both waves fit 32 columns exactly, so the lower edge of the cap runs on from tile to tile.
    float w = std::sin(pi2 * float(x) / 32.f) * 1.2f + std::sin(pi2 * float(x) * 3.f / 32.f + 1.f) * 0.9f;
    const int depth = k == cap_kind::snow ? 6 : (k == cap_kind::leaves ? 9 : 7);
    // At x = 0 the wave gives 0.76, so grass is 8 rows deep there, or 9 if the hash adds its extra
    // row.
    return depth + int(std::lround(w + (hash(x, 0, 9) > 0.7f ? 1 : 0)));
}

// Works in two passes. The first settles the silhouette in in[][]; the second colours it and looks
// up to three pixels in all directions for the outside, which requires the whole mask to be known
// already.
BITMAP* piece(const style& s, int e) {
    BITMAP* b = canvas(32, 32);
    bool in[32][32];
    const int r = s.corner;
    // Measures from the pixel's middle to the corner circle. With radius 4, pixel (0, 0) gives
    // 24.5 against 16 and is cut, while (1, 1) gives 12.5 and stays. Radius 1 cuts nothing, and
    // radius 0 makes the corner tests below fail at once.
    auto cut = [&](int x, int y, int cx, int cy) {
        float dx = float(x) + 0.5f - float(cx), dy = float(y) + 0.5f - float(cy);
        return dx * dx + dy * dy > float(r * r);
    };
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            bool v = true;
            // A corner is rounded only if both of its sides are exposed; otherwise the notch would
            // show in the middle of a wall.
            if ((e & T) && (e & L) && x < r && y < r && cut(x, y, r, r)) v = false;
            if ((e & T) && (e & R) && x >= 32 - r && y < r && cut(x, y, 32 - r, r)) v = false;
            if ((e & B) && (e & L) && x < r && y >= 32 - r && cut(x, y, r, 32 - r)) v = false;
            if ((e & B) && (e & R) && x >= 32 - r && y >= 32 - r && cut(x, y, 32 - r, 32 - r)) v = false;
            // Grass tips and snow lumps break the top line.
            if ((e & T) && y == 0 && s.cap == cap_kind::grass && hash(x, 1, 3) < 0.45f) v = false;
            // Two dips per tile, where the wave falls below -0.5; the pattern repeats with the
            // tile.
            if ((e & T) && y == 0 && s.cap == cap_kind::snow && std::sin(pi2 * float(x) * 2.f / 32.f) < -0.5f) v = false;
            // the leaves' top: a row of small lumps, one leaf wide each
            if ((e & T) && y < 2 && s.cap == cap_kind::leaves && hash(x / 4, y, 13) < (y == 0 ? 0.55f : 0.2f)) v = false;
            in[y][x] = v;
        }
    auto outside = [&](int x, int y) {
        // Beyond the tile the edge bits answer, so a joined side counts as solid and gets no
        // outline. These tests also keep the index in range. For a diagonal neighbour the left or
        // right bit decides, because x is tested first.
        if (x < 0) return bool(e & L);
        if (x > 31) return bool(e & R);
        if (y < 0) return bool(e & T);
        if (y > 31) return bool(e & B);
        return !in[y][x];
    };
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            if (!in[y][x]) continue;
            int ramp = s.body.r[y][x];
            float lv = s.body.l[y][x];
            bool capped = false;
            if (s.cap != cap_kind::none && (e & T)) {
                int cd = cap_depth(s.cap, x);
                // In the two outermost columns of an exposed side the cap hangs four rows lower,
                // as if folded over the edge.
                bool side = ((e & L) && x < 2) || ((e & R) && x > 29);
                if (y < cd || (side && y < cd + 4)) {
                    capped = true;
                    if (s.cap == cap_kind::grass) {
                        ramp = green;
                        lv = 10.5f - float(y) * 0.45f + (hash(x, 2, 4) - 0.5f) * 2.2f;
                        // Darkens a slanting pattern of single pixels to suggest blades.
                        if ((x + y * 3) % 7 == 0) lv -= 1.5f;
                    } else if (s.cap == cap_kind::leaves) {
                        // a litter of fallen leaves: small patches of 4 x 2 pixels, each orange,
                        // red, brown or gold, lit along its top, the deeper ones darker
                        const int ramps[4] = {orange, red, brown, gold};
                        // Odd rows of leaves shift by half a leaf, like bricks, so the gaps do not
                        // line up.
                        const int row = y / 2, shift = (row & 1) * 2, px = (x + shift) / 4;
                        // The remainder keeps the index at 3 or below even if the hash should
                        // return exactly 1.
                        ramp = ramps[int(hash(px, row, 17) * 4.f) % 4];
                        lv = (ramp == brown ? 8.f : 6.5f) - float(y) * 0.35f + (hash(px, row, 18) - 0.5f) * 1.5f;
                        if (y % 2 == 0) lv += 1.2f;
                        if ((x + shift) % 4 == 3) lv -= 1.8f;  // the gap to the next leaf
                    } else {
                        ramp = ice;
                        // The last row of snow loses 2 levels, which gives the layer a soft lower
                        // rim.
                        lv = 14.5f - float(y) * 0.35f - (y == cd - 1 ? 2.f : 0.f);
                    }
                } else if (y < cd + 3 && s.cap == cap_kind::grass && hash(x, 5, 6) > 0.55f + 0.15f * float(y - cd)) {
                    // A blade grows less likely with depth: the hash must pass 0.55 in the first
                    // row under the cap, 0.7 in the second and 0.85 in the third. The test
                    // precedes the shadow, so blades are not darkened by it.
                    capped = true;  // blades hanging over the earth
                    ramp = green;
                    lv = 6.f;
                } else if (y == cd || y == cd + 1) {
                    lv -= (y == cd ? 2.4f : 1.2f);  // the cap's shadow on the body
                }
            }
            // Nearest outside pixel within 3: outline and bevel the exposed sides.
            float best = 99.f, bx = 0, by = 0;
            // Searches a 7 x 7 window. Only a strictly smaller distance replaces the best, so on a
            // tie the first hit wins, and scanning from the top left favours the lit sides.
            for (int dy = -3; dy <= 3; dy++)
                for (int dx = -3; dx <= 3; dx++)
                    if (outside(x + dx, y + dy)) {
                        float d = std::sqrt(float(dx * dx + dy * dy));
                        if (d < best) { best = d; bx = float(dx); by = float(dy); }
                    }
            int col;
            // Only a direct neighbour outside, at distance 1, makes an outline pixel; a diagonal
            // one at 1.41 gets the bevel instead.
            if (best <= 1.01f) {
                // Green and capped pixels use level 1 instead of 0 for the outline. The next two
                // lines replace that for leaves and ice, and the ice test comes last so that it
                // holds for caps and bodies alike.
                col = c(ramp, (ramp == green || capped) ? 1 : 0);
                if (s.cap == cap_kind::leaves && capped) col = c(brown, 1);
                if (ramp == ice) col = c(ice, 3);
            } else {
                // A hit in the window is at most 4.25 away, so this separates pixels near an
                // exposed side from the inner ones, where best is still 99.
                if (best < 9.f) {
                    // Ranges from 1 toward the top left to -1 toward the bottom right. A pixel two
                    // columns from open space on its left gets 0.71, which adds about 1.8 levels.
                    float face = (-bx - by) / (best * 1.4142f);
                    lv += face * (best < 2.5f ? 2.6f : 1.2f);
                }
                col = dith(ramp, lv, x, y);
            }
            put(b, x, y, col);
        }
    return b;
}

// The 12 slots of a ground set in tile order. The grass set has the spring in slot 4 (id 4)
// and no left piece.
const int set_edges[12] = {T | L, T, T | R, L, 0, R, B | L, B, B | R, T | B | L | R, T | L | R, L | R};

// Maps a set number from 0 to 4 to its material. The texture is computed anew on each call, and
// the fixed seed gives the twelve pieces of a set the same body, so they join.
style make_style(int set) {
    switch (set) {
        case 0: return {earth_tex(brown, 6.f, 11), cap_kind::grass, 4};
        case 1: return {stone_tex(stone, 8.f, 21), cap_kind::none, 2};
        case 2: return {brick_tex(red, 6.f, 31), cap_kind::none, 1};
        case 3: return {wood_tex(41), cap_kind::none, 2};
        default: return {ice_tex(51), cap_kind::snow, 4};
    }
}

// Wraps a material that has no cap. With edges 0 the result is the bare texture, without outline
// or bevel.
BITMAP* from_tex(const tex& t, int edges, int corner) { return piece({t, cap_kind::none, corner}, edges); }

// A spring: coil between a base plate and a top pad.
BITMAP* spring() {
    BITMAP* b = canvas(32, 32);
    // base block
    BITMAP* m = canvas(32, 32);
    rectfill(m, 1, 24, 30, 31, 1);
    bevel(b, m, 1, stone, 7.f, 4.f, 2);
    // coil: zig-zag of lit red wire
    for (int k = 0; k < 4; k++) {
        // The four turns start at rows 21, 17, 13 and 9, from the base upward.
        int y = 21 - k * 4;
        for (int t = 0; t <= 20; t++) {
            float fx = 6.f + float(t);
            // The wire rises two rows in its 21 columns: one at t = 10 and another at t = 20.
            int yy = y - (t * 2) / 20;
            float lv = 7.f + 4.f * std::sin(float(t) / 20.f * 3.1416f);
            put(b, int(fx), yy, c(red, int(lv)));
            // The lower half of the wire is three levels darker, which makes it look round.
            put(b, int(fx), yy + 1, c(red, int(lv) - 3));
        }
    }
    // top pad
    rectfill(m, 0, 0, 31, 31, 0);
    // The mask has just been cleared for a second use. The pad is marked with 2, and the bevel
    // call after it asks for that value.
    rectfill(m, 3, 2, 28, 6, 2);
    bevel(b, m, 2, gold, 8.f, 5.f, 2);
    destroy_bitmap(m);
    // The outline comes last, so it follows base, coil and pad as one shape.
    outline(b);
    return b;
}

BITMAP* crate(int part) {  // 0 single, 1 big left, 2 big right
    BITMAP* b = canvas(32, 32);
    tex w = wood_tex(61);
    // The big crate is one 64-pixel picture, and each half draws its own part: the right half maps
    // x = 0 to gx = 32.
    int x0 = part == 2 ? -32 : 0, wdt = part ? 64 : 32;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            int gx = x - x0;
            float lv = w.l[y][x] - 0.5f;
            // The frame is tested in crate coordinates, so the left half, ending at gx = 31, gets
            // no post at its right side where the other half joins.
            bool frame = gx < 4 || gx >= wdt - 4 || y < 4 || y >= 28;
            // diagonal brace
            float dd = std::fabs(float(gx) * 24.f / float(wdt - 8) - float(y) - (4.f - 4.f * 24.f / float(wdt - 8)));
            bool brace = !frame && dd < 2.6f;
            if (frame) lv = 8.5f + (hash(gx, y, 6) - 0.5f) + ((gx == 0 || y == 0) ? 2.f : 0.f) - ((gx == wdt - 1 || y == 31) ? 4.f : 0.f);
            else if (brace) lv = 9.f - dd * 0.5f;
            else lv -= 2.f;
            // A dark groove on the innermost line of the frame separates it from the boards. The
            // second condition stops it from running on through the corners.
            if (frame && (gx == 3 || gx == wdt - 4 || y == 3 || y == 28) && !(gx < 3 || gx > wdt - 4 || y < 3 || y > 28)) lv = 3.f;
            // Comes after the groove and frame shading, so the nail heads in the corners stay
            // bright.
            if (frame && ((gx == 2 || gx == wdt - 3) && (y == 2 || y == 29))) lv = 12.f;  // nails
            put(b, x, y, dith(brown, lv, x, y));
        }
    return b;
}

BITMAP* metal(int kind) {  // 0 plate, 1 riveted, 2 top with a warning stripe
    BITMAP* b = canvas(32, 32);
    BITMAP* m = canvas(32, 32);
    rectfill(m, 0, 0, 31, 31, 1);
    bevel(b, m, 1, stone, 8.5f, 4.f, 3, false);
    destroy_bitmap(m);
    // Repaints the face with a brushed sheen and leaves only the three-pixel bevel around it.
    for (int y = 3; y < 29; y++)
        for (int x = 3; x < 29; x++) {
            float lv = 8.f + 2.f * std::sin(float(x + y) * 0.25f) * 0.5f + (hash(x, y, 3) - 0.5f) * 0.6f;
            put(b, x, y, dith(stone, lv, x, y));
        }
    if (kind >= 1)
        for (int k = 0; k < 4; k++) {
            // The two bits of k choose the column and the row, so the rivets sit in the four
            // corners.
            int cx = (k & 1) ? 26 : 5, cy = (k & 2) ? 26 : 5;
            sphere(b, float(cx) + 0.5f, float(cy) + 0.5f, 2.2f, 2.2f, stone, 10.f, 5.f);
        }
    if (kind == 2)
        for (int y = 0; y < 7; y++)
            for (int x = 0; x < 32; x++) {
                // Diagonal bars four pixels wide. Their period of 8 divides 32, so the stripe runs
                // on into the next tile.
                bool yel = ((x + y) / 4) % 2 == 0;
                int col = yel ? c(gold, y == 0 ? 13 : (y == 6 ? 6 : 10)) : c(grey, y == 0 ? 5 : 2);
                put(b, x, y, col);
            }
    return b;
}

BITMAP* pipe(int kind) {  // 0 horizontal, 1 vertical, 2 corner (left to down)
    BITMAP* b = canvas(32, 32);
    // Takes t from 0 on the lit side to 1 on the shaded one: 5 at the start, 10.5 in the middle
    // and 2 at the end.
    auto shade = [](float t) { return 5.f + 7.f * std::sin(t * 3.1416f) - 3.f * t; };
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            float t = -1;
            if (kind == 0 && y >= 4 && y < 28) t = float(y - 4) / 23.f;
            if (kind == 1 && x >= 4 && x < 28) t = float(x - 4) / 23.f;
            if (kind == 2) {
                // In the bend t runs from 0 on the outside to 1 on the inside, so the outside gets
                // the light that a straight pipe has on its top or left.
                float d = std::sqrt(float((x - 32) * (x - 32) + (y - 32) * (y - 32)));
                if (d >= 4 && d < 28) t = 1.f - (d - 4.f) / 23.f;
            }
            // The starting value -1 marks pixels that belong to no pipe, and they stay empty.
            if (t < 0) continue;
            int col = dith(green, shade(t), x, y);
            if (t < 0.03f || t > 0.97f) col = c(green, 0);
            put(b, x, y, col);
        }
    // flange ring
    if (kind < 2)
        for (int i = 2; i < 30; i++)
            for (int k = 12; k < 15; k++) {
                // The flange has its own t over 28 pixels and stands out two pixels beyond the
                // pipe on both sides. It is drawn later to cover the pipe, with its first line
                // three levels brighter.
                float t = float(i - 2) / 27.f;
                int col = c(green, int(shade(t) + (k == 12 ? 3.f : 0.f)));
                if (kind == 0) put(b, k, i, col); else put(b, i, k, col);
            }
    return b;
}

BITMAP* log_tile(bool end) {
    BITMAP* b = canvas(32, 32);
    for (int y = 3; y < 29; y++)
        for (int x = 0; x < 32; x++) {
            float t = float(y - 3) / 25.f;
            // The bark waves repeat every 16 columns, so logs join end to end.
            float lv = 4.f + 6.f * std::sin(t * 3.1416f) - 2.f * t + 1.2f * std::sin(pi2 * float(x) / 16.f + float(y) * 0.7f) * 0.6f;
            // Cracks lie in every sixth row and break into dashes, because the hash changes only
            // every five columns.
            if ((y - 3) % 6 == 0 && hash(x / 5, y, 2) > 0.4f) lv -= 2.f;
            put(b, x, y, (y == 3 || y == 28) ? c(brown, 0) : dith(brown, lv, x, y));
        }
    if (end) {
        for (int y = 3; y < 29; y++)
            for (int x = 0; x < 14; x++) {
                float dx = (float(x) - 1.f) / 12.f, dy = (float(y) - 15.5f) / 12.5f;
                float d = std::sqrt(dx * dx + dy * dy);
                if (d > 1.f || x < 1) continue;
                if (x == 0) continue;
                float ring = std::sin(d * 18.f);
                // The distance is scaled so that 1 is the rim of the oval: beyond 0.88 comes bark,
                // inside it the growth rings.
                int col = d > 0.88f ? c(brown, 3) : c(sand, int(4.5f + ring * 1.2f));
                put(b, 13 - x, y, col);
            }
        outline(b);
    }
    return b;
}

BITMAP* mushroom(int part) {  // 0 cap left, 1 cap, 2 cap right, 3 stem
    BITMAP* b = canvas(32, 32);
    if (part == 3) {
        for (int y = 0; y < 32; y++)
            for (int x = 7; x < 25; x++) {
                float t = float(x - 7) / 17.f;
                float lv = 5.f + 5.f * std::sin(t * 3.1416f) - 2.f * t + (hash(x, y / 3, 8) - 0.5f) * 0.8f;
                put(b, x, y, (x == 7 || x == 24) ? c(sand, 0) : dith(sand, lv, x, y));
            }
        return b;
    }
    // The cap tiles are windows onto one picture 96 pixels wide, so middle and right part start at
    // 32 and 64.
    int x0 = part * 32;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            float gx = float(x + x0) + 0.5f, gy = float(y) + 0.5f;
            float cx = 48.f, rx = 48.f, ry = 44.f;  // one dome over three tiles
            float nx = (gx - cx) / rx, ny = (gy - 44.f) / ry;
            // The dome is centred at row 44, below the tile, and cut off after row 27, so only its
            // upper part appears.
            if (nx * nx + ny * ny > 1.f || gy > 28.f) continue;
            float lv = 9.f - ny * -2.f - nx * 2.f - (gy > 24 ? 3.f : 0.f);
            lv = 8.5f - nx * 2.5f + ny * 3.f;
            int col = dith(red, lv, x, y);
            // white spots
            const float sx[5] = {14, 34, 58, 80, 46}, sy[5] = {14, 8, 10, 16, 20}, sr[5] = {5, 4, 5, 4, 3};
            // The spots use coordinates of the whole cap. The one at 34 with radius 4 starts at
            // 30, so the left tile draws its beginning and the middle tile the rest.
            for (int k = 0; k < 5; k++) {
                float dx = gx - sx[k], dy = gy - sy[k];
                if (dx * dx + dy * dy < sr[k] * sr[k]) col = c(grey, (dx + dy < 0) ? 15 : 12);
            }
            if (gy > 25.f) col = c(red, 3);
            put(b, x, y, col);
        }
    outline(b);
    return b;
}

// Bevelled block in one ramp, with a texture function over it.
BITMAP* block(int ramp, float base, float relief, int width, float noise, int seed) {
    BITMAP* b = canvas(32, 32);
    BITMAP* m = canvas(32, 32);
    rectfill(m, 0, 0, 31, 31, 1);
    bevel(b, m, 1, ramp, base, relief, width, false);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            // The bevel's level is read back and the noise added to it, so the relief survives.
            // With noise 0 the face stays plain.
            int p = get(b, x, y);
            float lv = float(level_of(p)) + (fbm(float(x), float(y), 8, 4, 2, seed) - 0.5f) * noise;
            put(b, x, y, dith(ramp, lv, x, y));
        }
    // The dark bottom and right lines come after the dithering, so noise cannot break them.
    for (int i = 0; i < 32; i++) {
        put(b, i, 31, c(ramp, 1));
        put(b, 31, i, c(ramp, 1));
    }
    destroy_bitmap(m);
    return b;
}

// The closed colour blocks: solid, lit, with the emblem of their switch (circle, triangle,
// square) so that they differ by shape as well as colour.
BITMAP* colour_block(int ramp, int emblem) {
    // No noise here, so the emblem stands out on a plain face.
    BITMAP* b = block(ramp, 7.f, 5.f, 4, 0.f, 1);
    BITMAP* m = canvas(32, 32);
    if (emblem == 0) circlefill(m, 16, 16, 7, 1);
    if (emblem == 1) triangle(m, 16, 8, 24, 23, 8, 23, 1);
    if (emblem == 2) rectfill(m, 10, 10, 22, 22, 1);
    // an engraved emblem: lit from the bottom-right, as a hollow
    edge_shade(b, m, ramp, 2, 12, 5);
    destroy_bitmap(m);
    return b;
}

BITMAP* question() {
    BITMAP* b = block(gold, 9.f, 4.f, 3, 1.f, 5);
    // Each character becomes 2 x 2 pixels, so the sign fills columns 10 to 21 and rows 7 to 22
    // before its shadow.
    static const char* q[] = {" #### ", "##  ##", "    ##", "   ## ", "  ##  ", "  ##  ", "      ", "  ##  "};
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 6; x++)
            if (q[y][x] == '#')
                for (int k = 0; k < 4; k++) {
                    int px = 10 + x * 2 + (k & 1), py = 7 + y * 2 + (k >> 1);
                    // The shadow falls one pixel right and down, on a spot the loops have not
                    // reached yet. If that spot belongs to the sign, it turns white later, so the
                    // shadow remains only outside the strokes.
                    put(b, px + 1, py + 1, c(gold, 3));
                    put(b, px, py, c(grey, 15));
                }
    return b;
}

BITMAP* cloud_block(bool top) {
    BITMAP* b = canvas(32, 32);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            float n = fbm(float(x), float(y), 8, 4, 3, 77);
            if (top) {
                // The upper edge waves between rows 2 and 8, twice per tile, and so meets the next
                // tile at the same height.
                float h = 5.f + 3.f * std::sin(pi2 * float(x) / 16.f) ;
                if (float(y) < h) continue;
            }
            float lv = 12.5f + (n - 0.5f) * 3.f - float(y) * 0.05f;
            // puffs: round lumps lit from the top-left, repeating every 32 pixels
            const float px[4] = {8, 24, 16, 0}, py[4] = {8, 10, 24, 26};
            for (int k = 0; k < 4; k++)
                for (int oy = -32; oy <= 32; oy += 32)
                    for (int ox = -32; ox <= 32; ox += 32) {
                        float dx = float(x) + 0.5f - px[k] - float(ox), dy = float(y) + 0.5f - py[k] - float(oy);
                        float d = std::sqrt(dx * dx + dy * dy);
                        // The shading is 0 in the middle of a puff and again at radius 9, which
                        // avoids a jump there. The outer 1.5 pixels lose one level to mark the
                        // rim.
                        if (d < 9.f) lv += (-dx - dy) / 9.f * 1.3f * (1.f - d / 9.f) + (d > 7.5f ? -1.f : 0.f);
                    }
            put(b, x, y, dith(ice, lv, x, y));
        }
    if (top) {
        // lit puff rims
        for (int x = 0; x < 32; x++)
            for (int y = 0; y < 32; y++)
                if (get(b, x, y)) {
                    // Only the topmost filled pixel of a column turns white, with a softer one
                    // under it; the break leaves the rest alone.
                    put(b, x, y, c(grey, 15));
                    if (get(b, x, y + 1)) put(b, x, y + 1, c(ice, 14));
                    break;
                }
        outline(b, c(ice, 6));
    }
    return b;
}

}  // namespace

BITMAP* draw_solid(int id) {
    if (id >= 1 && id <= 60) {
        // Id 29 gives 28, hence set 2 and slot 4: the brick fill tile.
        int set = (id - 1) / 12, slot = (id - 1) % 12;
        // Must come before the set lookup, since slot 3 of the grass set would otherwise yield a
        // left wall piece.
        if (id == 4) return spring();
        style s = make_style(set);
        return piece(s, set_edges[slot]);
    }
    switch (id) {
        case 61: return crate(0);
        case 62: return crate(1);
        case 63: return crate(2);
        case 64: return metal(0);
        case 65: return metal(1);
        case 66: return metal(2);
        case 67: return from_tex(earth_tex(brown, 3.5f, 67), 0, 0);
        // The leaf-covered pieces use the same earth, base and seed as fill tile 67, so they join
        // it below; the three must change together.
        case 68: return piece({earth_tex(brown, 3.5f, 67), cap_kind::leaves, 0}, T);
        case 79: return piece({earth_tex(brown, 3.5f, 67), cap_kind::leaves, 4}, T | L);
        case 80: return piece({earth_tex(brown, 3.5f, 67), cap_kind::leaves, 4}, T | R);
        case 69: return from_tex(rock_tex(cave, 7.5f, 69), 0, 0);
        case 70: return from_tex(rock_tex(cave, 7.5f, 69), T, 0);
        case 71: {
            BITMAP* b = from_tex(earth_tex(sand, 4.f, 71), T, 0);
            // Row 0 already holds the outline, so the lit line goes directly under it.
            for (int x = 0; x < 32; x++) put(b, x, 1, c(sand, 7));
            return b;
        }
        case 72: return from_tex(earth_tex(sand, 4.f, 71), 0, 0);
        case 73: {  // wall top: a coping of long slabs over the ashlar, flat to walk on
            BITMAP* b = from_tex(stone_tex(stone, 7.f, 73), T, 0);
            for (int y = 0; y < 7; y++)
                for (int x = 0; x < 32; x++) {
                    // Gives 0 at x = 26 and 1 at x = 27, so a slab is a full tile long and its
                    // joint has a lit edge on the right.
                    int jx = (x + 6) & 31;
                    int col;
                    if (y == 0) col = c(stone, 1);
                    else if (y == 1) col = c(stone, 13);
                    else if (y == 6) col = c(stone, 2);
                    else if (y == 5) col = c(stone, 6);
                    else col = dith(stone, 10.f - float(y) * 0.5f + (hash(x, y, 73) - 0.5f), x, y);
                    if (jx == 0 && y > 0 && y < 6) col = c(stone, 3);
                    if (jx == 1 && y > 1 && y < 6) col = c(stone, 12);
                    put(b, x, y, col);
                }
            return b;
        }
        case 74: return from_tex(stone_tex(stone, 7.f, 73), 0, 0);
        case 75: {
            BITMAP* b = from_tex(stone_tex(stone, 7.f, 73), 0, 0);
            for (int y = 6; y < 27; y++)
                for (int x = 12; x < 20; x++) {
                    float dy = float(y) - 10.f, dx = float(x) - 15.5f;
                    // Rounds the top of the slit with a circle of radius 4 around (15.5, 10); rows
                    // from 10 down are straight.
                    if (y < 10 && dx * dx + dy * dy > 16.f) continue;
                    put(b, x, y, (x == 12 || y == 26) ? c(stone, 10) : c(night, 2 + (y > 20)));
                }
            return b;
        }
        case 76: return pipe(0);
        case 77: return pipe(1);
        case 78: return pipe(2);
        case 81: return mushroom(0);
        case 82: return mushroom(1);
        case 83: return mushroom(2);
        case 84: return mushroom(3);
        case 85: return log_tile(true);
        case 86: return log_tile(false);
        case 87: return from_tex(stone_tex(sand, 4.5f, 87), 0, 0);
        case 88: {  // sandstone under a worn, sunlit top
            BITMAP* b = from_tex(stone_tex(sand, 4.5f, 87), T, 0);
            for (int x = 0; x < 32; x++) {
                // Groups of four columns are worn down together. In a worn group the two light
                // rows move from 1 and 2 to 2 and 3, and row 1 becomes dark.
                int dip = hash(x / 4, 0, 88) > 0.7f ? 1 : 0;
                put(b, x, 1 + dip, c(sand, 8));
                put(b, x, 2 + dip, c(sand, 6));
                if (dip) put(b, x, 1, c(sand, 2));
            }
            return b;
        }
        case 89: return block(gold, 9.f, 5.f, 4, 1.5f, 89);
        case 90: return question();
        case 91: return from_tex(rock_tex(stone, 5.f, 91), 0, 0);
        case 92: return from_tex(rock_tex(stone, 5.f, 91), T, 0);
        case 93: return from_tex(basalt_tex(93), 0, 0);
        case 94: {  // basalt under a hot top edge
            BITMAP* b = from_tex(basalt_tex(93), T, 0);
            for (int x = 0; x < 32; x++) {
                put(b, x, 1, c(gold, 12));
                // The comparison adds 0 or 1, so this row flickers between levels 9 and 10.
                put(b, x, 2, c(orange, 9 + (hash(x, 2, 94) > 0.5f)));
                if (hash(x, 3, 94) > 0.4f) put(b, x, 3, c(red, 6));
            }
            return b;
        }
        case 95: return cloud_block(false);
        case 96: return cloud_block(true);
        case 97: return colour_block(red, 0);
        case 98: return colour_block(green, 1);
        case 99: return colour_block(blue, 2);
    }
    // An id without a picture gives an empty tile, so this function does not itself return a null
    // pointer for it.
    return canvas(32, 32);
}

}  // namespace art
