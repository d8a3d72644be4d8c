// One-way ledges 187..202 (thin, at the top of the cell, so they read as "stand on, pass
// below") and the two hazards 203 (spikes hanging down) and 204 (spikes pointing up).
#include <cmath>

#include "art.h"
#include "paint.h"

namespace art {

namespace {

constexpr float pi2 = 6.2831853f;

// part: 0 left end, 1 middle, 2 right end.
BITMAP* wood_ledge(int part) {
    BITMAP* b = canvas(32, 32);
    for (int y = 0; y < 7; y++)
        for (int x = 0; x < 32; x++) {
            // Clips two pixels from the top and bottom corners of the free end to round it.
            if (part == 0 && x < 2 && (y == 0 || y == 6)) continue;
            if (part == 2 && x > 29 && (y == 0 || y == 6)) continue;
            // The grain makes two full waves over 32 pixels, so it continues unbroken into the
            // next cell.
            float g = std::sin(pi2 * float(x) * 2.f / 32.f + float(y) * 0.8f) * 0.7f;
            float lv = 7.5f + g - float(y) * 0.35f + (y == 1 ? 2.f : 0.f);
            // Dark joints at columns 15 and 31 split the middle piece into two 16-pixel planks.
            if ((x == 15 || x == 31) && part == 1) lv = 3.f;
            put(b, x, y, c(brown, int(std::lround(lv))));
        }
    // brackets under the ends
    if (part != 1) {
        int x0 = part == 0 ? 4 : 27, dir = part == 0 ? 1 : -1;
        for (int t = 0; t < 9; t++) {
            // The brace climbs from (x0, 15) at t = 0 to row 7 under the ledge at t = 8. dir
            // mirrors it, so both brackets lean inward.
            put(b, x0 + dir * t, 7 + (8 - t), c(brown, 6));
            put(b, x0 + dir * t + dir, 7 + (8 - t), c(brown, 4));
        }
        for (int y = 7; y < 16; y++) put(b, x0, y, c(brown, 5));
    }
    put(b, part == 2 ? 28 : 3, 3, c(stone, 11));  // nail
    // The wood fills the full width at rows 1 to 5, so no dark line appears at the seam between
    // cells there.
    outline(b);
    return b;
}

BITMAP* stone_ledge(int part) {
    BITMAP* b = canvas(32, 32);
    BITMAP* m = canvas(32, 32);
    // An end piece stops one column short on its free side, leaving room for the outline.
    int x0 = part == 0 ? 1 : 0, x1 = part == 2 ? 30 : 31;
    rectfill(m, x0, 0, x1, 8, 1);
    bevel(b, m, 1, stone, 8.f, 4.f, 2);
    if (part == 1) vline(b, 16, 1, 7, c(stone, 3));
    if (part != 1) {  // a carved corbel under the end
        rectfill(m, 0, 0, 31, 31, 0);
        int cx = part == 0 ? 4 : 19;
        // The corbel narrows from ten pixels wide at row 9 to four at row 15. Its own mask value
        // gives it a bevel separate from the slab's.
        poly(m, {cx, 9, cx + 9, 9, cx + 6, 15, cx + 3, 15}, 2);
        bevel(b, m, 2, stone, 6.f, 3.f, 2);
    }
    outline(b);
    destroy_bitmap(m);
    return b;
}

BITMAP* cloud_ledge(int part) {
    BITMAP* b = canvas(32, 32);
    for (int x = 0; x < 32; x++) {
        // The top edge repeats every 16 pixels and the bottom about every 10.7, close to three
        // waves per cell, so neighbouring clouds join.
        float top = 2.f + 1.5f * std::sin(pi2 * float(x) / 16.f);
        float bot = 9.f + 1.2f * std::sin(pi2 * float(x) / 10.7f + 1.f);
        if (part == 0) {
            float d = float(x) - 12.f;
            // The quadratic term closes the end into a curve. At x = 0, d is -12, so top drops by
            // about 10.3 and bot rises by 4.8; they cross and the column stays empty.
            if (d < 0) { top += d * d / 14.f; bot -= d * d / 30.f; }
        }
        if (part == 2) {
            float d = float(x) - 20.f;
            if (d > 0) { top += d * d / 14.f; bot -= d * d / 30.f; }
        }
        for (int y = 0; y < 14; y++) {
            if (float(y) < top || float(y) > bot) continue;
            // Brightest at the upper edge and 0.6 of a level darker per row, dithered so the steps
            // blend.
            float lv = 14.5f - (float(y) - top) * 0.6f;
            put(b, x, y, dith(ice, lv, x, y));
        }
    }
    // A fixed mid-tone ice colour replaces the darkest shade of the ramp, keeping the cloud's edge
    // light.
    outline(b, c(ice, 8));
    return b;
}

BITMAP* metal_ledge(int part) {
    BITMAP* b = canvas(32, 32);
    BITMAP* m = canvas(32, 32);
    rectfill(m, part == 0 ? 1 : 0, 0, part == 2 ? 30 : 31, 7, 1);
    bevel(b, m, 1, stone, 9.f, 4.f, 2, false);
    // a girder: holes between diagonal struts
    for (int k = 0; k < 4; k++) {
        // Holes at 4, 12, 20 and 28 keep their 8-pixel spacing across cell borders.
        int x = 4 + k * 8;
        circlefill(b, x, 4, 1, c(night, 2));
        put(b, x - 1, 3, c(stone, 4));
    }
    hline(b, part == 0 ? 2 : 0, 1, part == 2 ? 29 : 31, c(gold, 10));  // a painted edge
    outline(b);
    destroy_bitmap(m);
    return b;
}

BITMAP* bridge(int part) {
    BITMAP* b = canvas(32, 32);
    // planks on two ropes
    for (int k = 0; k < 4; k++) {
        // Planks are seven pixels wide in steps of eight. The free column between them stays
        // transparent until outline() darkens it.
        int x0 = k * 8 + 1;
        for (int y = 1; y < 7; y++)
            for (int x = x0; x < x0 + 7; x++) {
                // Lights the left edge of the plank and adds up to half a level of grain either
                // way. The hash is deterministic, so repeated runs draw the same wood.
                float lv = 8.f - float(y) * 0.5f + (x == x0 ? 1.5f : 0.f) + (hash(x, y, k) - 0.5f);
                put(b, x, y, c(brown, int(std::lround(lv))));
            }
    }
    // The ropes are drawn after the planks so that they run across both the planks and the gaps.
    hline(b, 0, 0, 31, c(sand, 6));
    hline(b, 0, 4, 31, c(sand, 3));
    if (part != 1) {  // the post at the bank
        int x = part == 0 ? 2 : 27;
        rectfill(b, x, 0, x + 3, 12, c(brown, 5));
        vline(b, x, 0, 12, c(brown, 8));
    }
    outline(b);
    return b;
}

BITMAP* branch() {
    BITMAP* b = canvas(32, 32);
    for (int x = 0; x < 32; x++) {
        // The thickness swings between 3 and 5 rows in one full wave per cell and is 4 at both
        // sides, so branches join. It never falls below 3, which keeps the light top row and the
        // dark bottom row apart.
        int th = 4 + int(1.5f * std::sin(pi2 * float(x) / 32.f));
        for (int y = 1; y < 1 + th; y++) put(b, x, y, c(brown, (y == 1 ? 9 : 6) - (y == th ? 2 : 0)));
    }
    for (int k = 0; k < 3; k++) {  // leafy twigs hanging
        int x = 6 + k * 10;
        line(b, x, 5, x + 3, 10, c(brown, 5));
        circlefill(b, x + 4, 11, 2, c(green, 8));
        put(b, x + 3, 10, c(green, 12));
    }
    outline(b);
    return b;
}

// Steel spikes with a gleam on the lit side and dark blood-red tips.
BITMAP* spikes(bool down) {
    BITMAP* b = canvas(32, 32);
    for (int k = 0; k < 4; k++) {
        float cx = 4.f + float(k) * 8.f;
        const int len = 24;
        for (int t = 0; t < len; t++) {
            // t runs from the base to the tip. The half width starts at 3.6 and would go negative
            // at the last step, so it is held at 0, which still draws one column.
            float half = 3.9f * (1.f - float(t) / float(len)) - 0.3f;
            if (half < 0.f) half = 0.f;
            int y = down ? 4 + t : 27 - t;
            for (int x = int(std::floor(cx - half)); x <= int(std::floor(cx + half)); x++) {
                // u runs from about -1 at the left edge to 1 at the right; the added 0.01 avoids
                // dividing by zero at the tip.
                float u = (float(x) + 0.5f - cx) / (half + 0.01f);
                // a lit face and a shaded face meeting at a sharp ridge
                float lv = u < 0 ? 13.f + u * 2.f : 7.f - u * 3.f;
                int col = c(stone, int(std::lround(lv)));
                if (t > len - 3) col = c(grey, 15);  // a glint on each point
                put(b, x, y, col);
            }
        }
    }
    // the bar they are fixed in
    BITMAP* m = canvas(32, 32);
    // Drawn after the spikes, the bar covers their base row, 4 or 27, so no gap shows. The outline
    // comes last to wrap both as one shape.
    if (down) rectfill(m, 0, 0, 31, 4, 1); else rectfill(m, 0, 27, 31, 31, 1);
    bevel(b, m, 1, grey, 5.f, 3.f, 2, false);
    for (int x = 3; x < 32; x += 8) put(b, x, down ? 2 : 29, c(grey, 11));
    outline(b);
    destroy_bitmap(m);
    return b;
}

}  // namespace

// Subtracting the first id of a group gives its part number, 0 to 2. Other ids get an empty cell
// instead of null, and the caller owns the returned bitmap.
BITMAP* draw_platform(int id) {
    switch (id) {
        case 187: case 188: case 189: return wood_ledge(id - 187);
        case 190: case 191: case 192: return stone_ledge(id - 190);
        case 193: case 194: case 195: return cloud_ledge(id - 193);
        case 196: case 197: case 198: return metal_ledge(id - 196);
        case 199: case 200: case 201: return bridge(id - 199);
        case 202: return branch();
        case 203: return spikes(true);
        case 204: return spikes(false);
    }
    return canvas(32, 32);
}

}  // namespace art
