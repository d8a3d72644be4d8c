// Scenery that lies behind the playfield: back walls (dark, low in contrast, with fading
// tops), windows and wall props, water (partly transparent), clouds and sky, and the open
// colour blocks 184..186.
#include <algorithm>
#include <cmath>

#include "art.h"
#include "paint.h"

namespace art {

namespace {

// Draws one 32 x 32 background tile per call, chosen by tile id. Walls start as a finished picture
// from draw_solid, which far() recolours in place; windows and doors are then painted over such a
// wall, while the other pieces begin on an empty canvas. Colour 0 serves as the empty pixel
// throughout, so leaving a pixel out is what makes arches, water and crumbled walls open. The
// caller receives a new bitmap to release, or nullptr for an id that has no picture here.
constexpr float pi2 = 6.2831853f;

// A back wall made from a solid tile: darker, flatter, and with a top that fades out.
BITMAP* far(int solid_id, bool top, bool crumbled = false) {
    // This bitmap belongs to this call alone, so it can be repainted without spoiling the solid
    // tile.
    BITMAP* b = draw_solid(solid_id);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            int p = get(b, x, y);
            if (!p) continue;
            // far walls drop into the dark, dull ramps so they sit behind the playfield
            int r = ramp_of(p);
            // Ramps not named here, such as cave, pass unchanged. The new ramp must be settled
            // before the level, because haze gets a lower base.
            if (r == red || r == brown || r == sand) r = cave;
            else if (r == stone || r == ice || r == grey) r = night;
            else if (r == green) r = haze;
            // The factor 0.3 squeezes the contrast: on a wall that is not haze, level 0 becomes 2
            // and level 10 becomes 4.8, rounded to 5.
            float lv = (r == haze ? 0.5f : 1.8f) + float(level_of(p)) * 0.3f;
            put(b, x, y, c(r, int(std::lround(lv))));
            // The limit climbs from 0 in row 0 to 5/6 in row 5, so fewer pixels drop out further
            // down. The hash takes only x, which shifts whole columns and makes the edge ragged.
            if (top && y < 6 && float(y) / 6.f < bayer(x, y) + (hash(x, 0, 3) - 0.5f) * 0.6f) put(b, x, y, 0);
            if (crumbled) {
                // The second term grows from 0 at the top left to about 0.97 at the bottom right,
                // so the holes gather in the lower right part.
                float n = fbm(float(x), float(y), 8, 4, 2, 5) + float(x + y) / 64.f;
                if (n > 1.05f) put(b, x, y, 0);
            }
        }
    return b;
}

BITMAP* window_tile(int kind) {  // 0 dark, 1 lit, 2 arched
    BITMAP* b = far(17, false);
    for (int y = 5; y < 28; y++)
        for (int x = 8; x < 24; x++) {
            // The arch is a circle of radius 8 around (15.5, 13). At x = 15 row 5 lies 8.02 away
            // and stays wall, so the opening starts in row 6.
            if (kind == 2 && y < 13 && std::hypot(float(x) - 15.5f, float(y) - 13.f) > 8.f) continue;
            // The comparison adds 0 or 1, giving a dark pane level 2 down to row 18 and level 3
            // below it.
            int col = kind == 1 ? dith(gold, 10.f - float(y) * 0.15f, x, y) : c(night, 2 + (y > 18));
            // The glazing bars replace the glass colour, so they must come after it.
            if (x == 15 || x == 16 || y == 16) col = c(stone, 4);
            put(b, x, y, col);
        }
    // The sill spans 7 to 24, one pixel wider on both sides than the opening at 8 to 23.
    hline(b, 7, 28, 24, c(stone, 7));
    return b;
}

BITMAP* door_back() {
    BITMAP* b = far(17, false);
    for (int y = 4; y < 32; y++)
        for (int x = 7; x < 25; x++) {
            // Above row 12 only pixels within 9 of (15.5, 12) become door; the wall shows in the
            // corners.
            if (y < 12 && std::hypot(float(x) - 15.5f, float(y) - 12.f) > 9.f) continue;
            // Seams fall at x = 7, 13 and 19 with level 2, and the boards between them have level
            // 3.
            put(b, x, y, c(brown, 2 + ((x - 7) % 6 == 0 ? 0 : 1)));
        }
    put(b, 21, 20, c(gold, 6));
    return b;
}

BITMAP* cloth(int ramp, bool banner) {
    BITMAP* b = canvas(32, 32);
    for (int y = 0; y < 32; y++)
        for (int x = banner ? 8 : 0; x < (banner ? 24 : 32); x++) {
            // The notch widens by one pixel on both sides per row: only x = 16 in row 25, but 10
            // to 22 in row 31.
            if (banner && y > 24 && std::abs(x - 16) < (y - 24)) continue;
            // A whole number of folds fits the cloth: one across the 16 columns of a banner, four
            // across 32.
            float fold = std::sin(pi2 * float(x) / (banner ? 16.f : 8.f));
            put(b, x, y, c(ramp, int(std::lround(4.f + fold * 1.6f - float(y) * 0.02f))));
        }
    if (banner) {
        shape(b, c(gold, 8), [](float x, float y) { return in_star(x, y, 16.f, 13.f, 5.f, 2.2f); });
        // Drawn after the cloth, so the rod covers its first row and sticks out two pixels at both
        // ends.
        hline(b, 6, 0, 25, c(brown, 6));
    }
    return b;
}

BITMAP* pillar(bool top) {
    BITMAP* b = canvas(32, 32);
    for (int y = 0; y < 32; y++)
        for (int x = 8; x < 24; x++) {
            float u = float(x - 8) / 15.f;
            // The sine rounds the shaft and the falling u darkens its right side: 4.5 in the
            // middle against 1 at the right edge. Flutes at x = 8, 12, 16 and 20 lose another 0.8.
            float lv = 2.f + 3.f * std::sin(u * 3.1416f) - u + ((x - 8) % 4 == 0 ? -0.8f : 0.f);
            put(b, x, y, c(stone, int(std::lround(lv))));
        }
    if (top)
        for (int y = 0; y < 7; y++)
            for (int x = 4; x < 28; x++) put(b, x, y, c(stone, y < 2 ? 6 : 4));
    return b;
}

// Water: every other pixel left transparent so the backdrop shows through.
BITMAP* water(int kind) {  // 0 top, 1 body, 2 waterfall
    BITMAP* b = canvas(32, 32);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            if (kind == 0) {
                // The surface swings between 2.5 and 5.5 with a period of 16, so neighbouring
                // tiles meet at the same height.
                float surf = 4.f + 1.5f * std::sin(pi2 * float(x) / 16.f);
                if (float(y) < surf) continue;
                // The crest is opaque; without the continue the checkerboard below would paint
                // blue over half of it.
                if (float(y) < surf + 1.5f) { put(b, x, y, c(ice, 13)); continue; }
            }
            if (((x + y) & 1) == 0) {
                if (kind == 2) {
                    float s = std::sin(pi2 * float(x) / 8.f + float(y) * 0.05f);
                    put(b, x, y, c(ice, int(9.f + s * 3.f + hash(x, y / 4, 3) * 2.f)));
                } else {
                    // One wave across and two down fit the tile exactly, which keeps the pattern
                    // unbroken at the joins.
                    float s = std::sin(pi2 * (float(x) / 32.f + float(y) / 16.f));
                    put(b, x, y, c(blue, int(6.f + s * 1.5f)));
                }
            }
        }
    return b;
}

BITMAP* cloud(int part) {
    // The whole cloud is drawn and outlined before one third is cut out, so no outline appears
    // where the parts meet.
    BITMAP* big = canvas(96, 32);
    const float cx[6] = {14, 30, 48, 64, 80, 40}, cy[6] = {22, 16, 12, 16, 22, 22}, r[6] = {10, 12, 13, 12, 10, 11};
    for (int k = 0; k < 6; k++)
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 96; x++) {
                // The factor 1.1 flattens the puffs. Brightness follows the row and not the
                // circle, so overlaps leave no seams.
                float d = std::hypot(float(x) - cx[k], (float(y) - cy[k]) * 1.1f);
                if (d > r[k] || y > 28) continue;
                float lv = 14.f - (float(y) - 6.f) * 0.12f - (d > r[k] - 2.f ? 0.f : 0.f);
                put(big, x, y, dith(ice, lv, x, y));
            }
    soft_outline(big, 10);
    BITMAP* b = canvas(32, 32);
    blit(big, b, part * 32, 0, 0, 0, 32, 32);
    destroy_bitmap(big);
    return b;
}

BITMAP* sky_thing(int kind) {  // 0 small star, 2 sun, 4 snow pile
    BITMAP* b = canvas(32, 32);
    switch (kind) {
        case 0:
            put(b, 16, 16, c(grey, 15));
            for (int k = 1; k < 4; k++) {
                // The arms fade outward through levels 11, 9 and 7.
                int l = 13 - k * 2;
                put(b, 16 + k, 16, c(gold, l));
                put(b, 16 - k, 16, c(gold, l));
                put(b, 16, 16 + k, c(gold, l));
                put(b, 16, 16 - k, c(gold, l));
            }
            break;
        case 2:
            for (int k = 0; k < 8; k++) {
                float a = float(k) * pi2 / 8.f;
                line(b, 16 + int(std::cos(a) * 10.f), 16 + int(std::sin(a) * 10.f), 16 + int(std::cos(a) * 14.f),
                     16 + int(std::sin(a) * 14.f), c(gold, 12));
            }
            sphere(b, 16.f, 16.f, 8.f, 8.f, gold, 11.f, 3.f, false);
            break;
        case 4:
            for (int y = 0; y < 32; y++)
                for (int x = 0; x < 32; x++) {
                    float h = 18.f + 5.f * std::sin(float(x) / 31.f * 3.1416f) + 2.f * std::sin(float(x) * 0.6f);
                    if (float(31 - y) > h * 0.6f) continue;
                    // The cast cuts off the fraction, so even row 16, at 15.8, stays at level 15.
                    put(b, x, y, c(ice, int(15.f - float(y - 20) * 0.2f)));
                }
            break;
    }
    if (kind == 4) soft_outline(b, 9);
    return b;
}

BITMAP* icicles() {
    BITMAP* b = canvas(32, 32);
    const int ix[5] = {3, 9, 15, 22, 28}, il[5] = {18, 10, 24, 14, 8};
    for (int k = 0; k < 5; k++)
        for (int t = 0; t < il[k]; t++) {
            // The half width shrinks from 3 at the root to 0 at the tip. With centres from 3 to
            // 28, the roots just fit columns 0 to 31.
            int half = int(2.5f * (1.f - float(t) / float(il[k])) + 0.5f);
            for (int x = ix[k] - half; x <= ix[k] + half; x++) put(b, x, t, c(ice, x < ix[k] ? 13 : 9));
        }
    soft_outline(b, 7);
    return b;
}

BITMAP* spider() {
    BITMAP* b = canvas(32, 32);
    vline(b, 16, 0, 14, c(grey, 10));
    for (int k = 0; k < 4; k++) {
        // The values -3, -1, 1 and 3 put the feet at rows 10, 14, 18 and 22; the body is drawn
        // later and hides where the legs meet.
        int dy = k * 2 - 3;
        line(b, 16, 19, 7, 16 + dy * 2, c(grey, 3));
        line(b, 16, 19, 25, 16 + dy * 2, c(grey, 3));
    }
    sphere(b, 16.f, 19.f, 5.f, 4.5f, purple, 3.f, 3.f, true);
    put(b, 15, 21, c(red, 10));
    put(b, 17, 21, c(red, 10));
    return b;
}

// An open colour block: a ghosted dashed outline with a sparse inner hatch, clearly empty.
BITMAP* ghost_block(int ramp, int emblem) {
    BITMAP* b = canvas(32, 32);
    for (int i = 0; i < 32; i++) {
        // Dashes cover 0-1, 6-9, 14-17, 22-25 and 30-31. The half dashes at the ends mark the
        // corners and join those of a neighbouring block into full ones.
        bool dash = ((i + 2) / 4) % 2 == 0;
        if (!dash) continue;
        put(b, i, 0, c(ramp, 11));
        put(b, i, 1, c(ramp, 6));
        put(b, i, 31, c(ramp, 8));
        put(b, i, 30, c(ramp, 5));
        put(b, 0, i, c(ramp, 11));
        put(b, 1, i, c(ramp, 6));
        put(b, 31, i, c(ramp, 8));
        put(b, 30, i, c(ramp, 5));
    }
    // The emblem goes to a mask first, at the coordinates colour_block uses, so that only every
    // other pixel of it is copied.
    BITMAP* m = canvas(32, 32);
    if (emblem == 0) circle(m, 16, 16, 7, 1);
    if (emblem == 1) { line(m, 16, 8, 24, 23, 1); line(m, 24, 23, 8, 23, 1); line(m, 8, 23, 16, 8, 1); }
    if (emblem == 2) rect(m, 10, 10, 22, 22, 1);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            if (get(m, x, y) && ((x + y) & 1)) put(b, x, y, c(ramp, 9));
            else if (x > 1 && x < 30 && y > 1 && y < 30 && (x % 4 == 0) && (y % 4 == 0)) put(b, x, y, c(ramp, 5));
        }
    destroy_bitmap(m);
    return b;
}

}  // namespace

BITMAP* draw_scenery_back(int id) {
    switch (id) {
        case 141: return window_tile(1);
        case 142: return window_tile(2);
        case 143: return door_back();
        case 144: return far(29, false);
        // A fading top is requested only with solid ids whose upper side is exposed; the fill ids
        // pass false.
        case 145: return far(26, true);
        case 146: return far(29, false, true);
        case 147: return far(17, false);
        case 148: return far(14, true);
        case 149: return far(41, false);
        case 150: return far(38, true);
        case 151: return far(69, false);
        case 152: return far(70, true);
        case 154: return cloth(blue, true);
        case 158: return pillar(false);
        case 159: return pillar(true);
        case 160: return water(0);
        case 161: return water(1);
        case 162: return water(2);
        case 163: case 164: case 165: return cloud(id - 163);
        case 166: return sky_thing(0);
        case 168: return sky_thing(2);
        case 170: return sky_thing(4);
        case 171: return icicles();
        case 176: return far(5, false);
        case 177: return far(2, true);
        case 178: return far(72, false);
        case 179: return far(71, true);
        case 180: return far(53, false);
        case 181: return far(50, true);
        case 183: return spider();
        case 184: return ghost_block(red, 0);
        case 185: return ghost_block(green, 1);
        case 186: return ghost_block(blue, 2);
    }
    // Unlike draw_solid, an unknown id gives no bitmap here, so callers have to test for it.
    return nullptr;
}

}  // namespace art
