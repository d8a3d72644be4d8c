// Items 205..221 and the exit doors 222, 223: each a small lit object with a 1-px dark
// outline, distinct in shape and colour so it reads at a glance.
#include <cmath>

#include "art.h"
#include "paint.h"

namespace art {

namespace {

// Paints the item and exit-door sprites on 32 x 32 canvases, chosen by id in draw_item(). A
// painter typically fills a second canvas with small mask numbers, lets bevel() shade the area of
// one number onto the sprite, then lays flat details over the shading. The outline comes late,
// because it has to follow the finished silhouette. The mask is scratch and is destroyed before
// returning, while the sprite passes to the caller. No state is kept between calls.
constexpr float pi = 3.1415927f;

// The heart comes back without an outline, and both callers add one: draw_item() for the large
// heart and one_up() for the small one. The highlight moves with s: for s = 11 at centre 16 the
// white pixel lands on (9, 11), as 9.95 and 11.05 are cut to whole numbers.
BITMAP* heart(float cx, float cy, float s, int ramp, float base) {
    BITMAP* b = canvas(32, 32);
    BITMAP* m = canvas(32, 32);
    shape(m, 1, [&](float x, float y) { return in_heart(x, y, cx, cy, s); });
    bevel(b, m, 1, ramp, base, 4.f, 5);
    // a glossy highlight on the left lobe
    put(b, int(cx - s * 0.55f), int(cy - s * 0.45f), c(grey, 15));
    put(b, int(cx - s * 0.55f) + 1, int(cy - s * 0.45f), c(ramp, 14));
    put(b, int(cx - s * 0.55f), int(cy - s * 0.45f) + 1, c(ramp, 14));
    destroy_bitmap(m);
    return b;
}

// A coin turned a little: its edge shows on the right, the face has a lit rim, an engraved
// ring, an embossed mark (1 a bar, 2 a star) and a shine across the top-left.
BITMAP* coin(int ramp, float base, int mark, float rx, float ry) {
    BITMAP* b = canvas(32, 32);
    const float cx = 15.f, cy = 16.f;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            float px = float(x) + 0.5f, py = float(y) + 0.5f;
            // The edge is the same ellipse moved 2 pixels right. It is tested only where the face
            // misses, so just a crescent on the right remains: with rx = 10 the face spans x 5 to
            // 25 and the edge reaches 27.
            float ex = (px - cx - 2.f) / rx, ey = (py - cy) / ry;
            float fx = (px - cx) / rx, fy = (py - cy) / ry;
            float d = std::sqrt(fx * fx + fy * fy);
            if (d <= 1.f) {
                float lv = base + 1.6f * (-fx - fy) * 0.7f;
                // The sign of fx + fy splits the rim along a diagonal. With base 9 the upper left
                // rim gets level 12, and the lower right gets 6.5, which lround() takes up to 7.
                if (d > 0.8f) lv = base + ((fx + fy < 0) ? 3.f : -2.5f);
                else if (d > 0.62f && d < 0.72f) lv = base - 1.5f;
                put(b, x, y, c(ramp, int(std::lround(lv))));
            } else if (ex * ex + ey * ey <= 1.f) {
                put(b, x, y, c(ramp, int(base) - 4 + (py < cy ? 1 : 0)));  // the edge
            }
        }
    BITMAP* m = canvas(32, 32);
    // A mark other than 1 or 2 would leave the mask empty. The bar is two pixels wide and its
    // height follows ry: for ry = 10 it runs from row 11 to row 20.
    if (mark == 1) rectfill(m, int(cx) - 1, int(cy - ry * 0.42f), int(cx), int(cy + ry * 0.42f), 1);
    if (mark == 2)
        shape(m, 1, [&](float x, float y) { return in_star(x, y, cx, cy + 0.5f, ry * 0.5f, ry * 0.22f); });
    edge_shade(b, m, ramp, int(base) + 4, int(base) - 3, int(base) + 1);
    // shine
    for (int k = 0; k < 3; k++) put(b, int(cx - rx * 0.45f) + k, int(cy - ry * 0.35f) - k, c(grey, 15));
    outline(b);
    destroy_bitmap(m);
    return b;
}

// Switch levers. The status bar shows the three side by side 20 pixels apart, so each one
// keeps within about 18 pixels of width.
BITMAP* lever(int ramp, int emblem) {
    BITMAP* b = canvas(32, 32);
    BITMAP* m = canvas(32, 32);
    // base plate
    rectfill(m, 8, 24, 23, 29, 1);
    bevel(b, m, 1, stone, 7.f, 4.f, 2);
    put(b, 10, 26, c(stone, 12));
    put(b, 21, 26, c(stone, 12));
    // shaft leaning right
    for (int t = 0; t < 14; t++) {
        // The shaft moves one pixel right for every four rows, from x = 14 at the plate to x = 17
        // at row 11. Its top lies under the knob, which is why the knob is painted afterwards.
        int x = 14 + t / 4, y = 24 - t;
        put(b, x, y, c(grey, 12));
        put(b, x + 1, y, c(grey, 7));
        put(b, x + 2, y, c(grey, 4));
    }
    // knob in the block colour, with the block's emblem shape
    rectfill(m, 0, 0, 31, 31, 0);
    // The mask was cleared first, so the number 2 marks the knob alone. The widest knob, the
    // triangle, reaches x = 25, which with the plate's left end at 8 makes 18 pixels before the
    // outline.
    if (emblem == 0) circlefill(m, 18, 8, 6, 2);
    if (emblem == 1) triangle(m, 18, 1, 25, 13, 11, 13, 2);
    if (emblem == 2) rectfill(m, 12, 3, 24, 13, 2);
    bevel(b, m, 2, ramp, 8.f, 5.f, 4);
    // The shine sits lower on the triangle, at (16, 7), because the shape is still narrow near its
    // tip.
    put(b, emblem == 2 ? 14 : 16, emblem == 1 ? 7 : 5, c(grey, 15));
    outline(b);
    destroy_bitmap(m);
    return b;
}

BITMAP* boot() {
    BITMAP* b = canvas(32, 32);
    BITMAP* m = canvas(32, 32);
    // boot: shaft and foot
    poly(m, {10, 8, 19, 8, 19, 20, 27, 22, 28, 27, 8, 27, 8, 20}, 1);
    bevel(b, m, 1, red, 7.f, 4.f, 4);
    // Sole and cuff are flat colour laid over the shaded boot, so they must follow bevel().
    rectfill(b, 8, 25, 28, 27, c(brown, 3));
    rectfill(b, 8, 25, 28, 25, c(brown, 6));
    rectfill(b, 10, 8, 19, 10, c(grey, 13));
    // a white wing on the heel
    rectfill(m, 0, 0, 31, 31, 0);
    // The wing reuses the emptied mask under a new number and is painted after the boot, so it
    // covers the heel where the two meet.
    poly(m, {9, 13, 1, 6, 2, 10, 0, 12, 3, 15, 1, 18, 6, 19, 9, 18}, 2);
    bevel(b, m, 2, grey, 13.f, 2.f, 3);
    line(b, 3, 10, 8, 14, c(grey, 9));
    line(b, 3, 15, 8, 16, c(grey, 9));
    outline(b);
    destroy_bitmap(m);
    return b;
}

BITMAP* disc() {  // save token: a small blue disc with a label and shutter
    BITMAP* b = canvas(32, 32);
    BITMAP* m = canvas(32, 32);
    poly(m, {6, 5, 23, 5, 26, 8, 26, 26, 6, 26}, 1);
    bevel(b, m, 1, blue, 6.f, 4.f, 3);
    rectfill(b, 11, 5, 21, 11, c(stone, 11));
    rectfill(b, 17, 6, 19, 10, c(stone, 4));
    rectfill(b, 9, 16, 23, 25, c(grey, 14));
    for (int y = 18; y < 25; y += 2) hline(b, 10, y, 22, c(stone, 9));
    outline(b);
    destroy_bitmap(m);
    return b;
}

BITMAP* shield_star() {
    BITMAP* b = canvas(32, 32);
    // a radiant star inside a glowing ring
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            float dx = float(x) + 0.5f - 16.f, dy = float(y) + 0.5f - 16.f;
            float r = std::sqrt(dx * dx + dy * dy);
            // The level falls along the diagonal, from about 13 at the upper left of the ring to
            // about 9 at the lower right.
            if (r > 13.5f && r < 15.5f) put(b, x, y, dith(purple, 11.f - (dx + dy) * 0.1f, x, y));
        }
    BITMAP* m = canvas(32, 32);
    shape(m, 1, [](float x, float y) { return in_star(x, y, 16.f, 16.8f, 12.5f, 5.2f); });
    bevel(b, m, 1, gold, 10.f, 4.f, 5);
    put(b, 12, 12, c(grey, 15));
    outline(b);
    // sparkles outside the outline
    const int sp[4][2] = {{4, 5}, {27, 4}, {26, 27}, {5, 26}};
    // Drawn after outline(), so the sparkles get no dark border of their own.
    for (auto& p : sp) glint(b, p[0], p[1], c(grey, 15), c(purple, 12));
    destroy_bitmap(m);
    return b;
}

BITMAP* cherry() {
    BITMAP* b = canvas(32, 32);
    sphere(b, 10.f, 22.f, 6.f, 6.f, red, 7.f, 4.f);
    sphere(b, 21.f, 24.f, 6.f, 6.f, red, 6.5f, 4.f);
    for (int t = 0; t < 14; t++) {
        // Both stems start at the top of their cherry, rows 16 and 18, and lean toward each other.
        // The leaf is painted later and hides the upper end of the right one.
        put(b, 10 + t / 3, 16 - t, c(green, 6));
        put(b, 21 - t / 4, 18 - t, c(green, 5));
    }
    BITMAP* m = canvas(32, 32);
    ellipsefill(m, 21, 4, 6, 2, 1);
    bevel(b, m, 1, green, 8.f, 3.f, 2);
    outline(b);
    destroy_bitmap(m);
    return b;
}

BITMAP* candy() {
    BITMAP* b = canvas(32, 32);
    // wrapped sweet: round centre with twisted ends, stripes
    poly(b, {3, 9, 10, 14, 10, 18, 3, 23}, c(purple, 9));
    poly(b, {28, 9, 21, 14, 21, 18, 28, 23}, c(purple, 8));
    line(b, 4, 12, 9, 15, c(purple, 12));
    line(b, 27, 12, 22, 15, c(purple, 11));
    BITMAP* m = canvas(32, 32);
    circlefill(m, 16, 16, 7, 1);
    bevel(b, m, 1, purple, 9.f, 4.f, 4);
    // Stripes are three pixels wide along x - y. That difference can be negative, and integer
    // division rounds toward zero, so without the 64 the band around zero would be five wide. For
    // example (18, 16) gives 66 / 3 = 22, even, hence a stripe. The mask test keeps the stripes
    // off the twisted ends.
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            if (get(m, x, y) && ((x - y + 64) / 3) % 2 == 0) put(b, x, y, c(grey, (x + y < 30) ? 15 : 12));
    outline(b);
    destroy_bitmap(m);
    return b;
}

BITMAP* gem() {
    BITMAP* b = canvas(32, 32);
    // a cut diamond: crown facets over a pointed pavilion, each facet its own tone
    struct facet { std::initializer_list<int> p; int lv; };
    // The number lists live as long as this array, so a facet must not be copied out of the
    // function. Order matters too: the level 8 facet lies on top of part of the level 10 one and
    // has to come after it.
    const facet f[] = {
        {{8, 10, 13, 5, 16, 10}, 13}, {{13, 5, 19, 5, 16, 10}, 14}, {{19, 5, 24, 10, 16, 10}, 11},
        {{3, 11, 8, 10, 16, 10, 16, 12, 3, 12}, 12}, {{16, 10, 24, 10, 29, 11, 29, 12, 16, 12}, 9},
        {{3, 12, 16, 12, 16, 29}, 10}, {{16, 12, 29, 12, 16, 29}, 6}, {{9, 12, 16, 12, 16, 29}, 8},
        {{3, 11, 8, 10, 13, 5}, 11}, {{19, 5, 24, 10, 29, 11}, 8}};
    for (auto& ft : f) poly(b, ft.p, c(ice, ft.lv));
    line(b, 16, 12, 16, 28, c(ice, 12));
    put(b, 12, 7, c(grey, 15));
    put(b, 11, 8, c(grey, 15));
    put(b, 7, 13, c(grey, 15));
    outline(b, c(blue, 1));
    return b;
}

BITMAP* apple() {
    BITMAP* b = canvas(32, 32);
    sphere(b, 12.5f, 19.f, 8.f, 9.f, red, 7.5f, 4.f);
    // The right lobe replaces the left one where they overlap and is one level darker, being
    // further from the light.
    sphere(b, 19.5f, 19.f, 8.f, 9.f, red, 6.5f, 4.f);
    for (int y = 9; y < 14; y++) put(b, 16, y - 2 + (y > 11), c(brown, 4));
    BITMAP* m = canvas(32, 32);
    poly(m, {17, 8, 22, 4, 27, 4, 23, 8}, 1);
    bevel(b, m, 1, green, 8.f, 3.f, 2);
    outline(b);
    destroy_bitmap(m);
    return b;
}

BITMAP* alarm_clock() {
    BITMAP* b = canvas(32, 32);
    sphere(b, 8.f, 7.f, 4.f, 4.f, gold, 8.f, 4.f);
    sphere(b, 24.f, 7.f, 4.f, 4.f, gold, 8.f, 4.f);
    line(b, 8, 27, 5, 30, c(grey, 5));
    line(b, 24, 27, 27, 30, c(grey, 5));
    // The body goes over the bells and hides their inner parts, so it has to be painted after
    // them.
    sphere(b, 16.f, 18.f, 11.f, 11.f, red, 7.f, 4.f);
    circlefill(b, 16, 18, 8, c(sand, 12));
    circle(b, 16, 18, 8, c(sand, 6));
    for (int k = 0; k < 12; k++) {
        float a = float(k) * pi / 6.f;
        // Rounding to the nearest pixel keeps the dial even: 6.5 becomes 7 and -6.5 becomes -7, so
        // the marks at three and nine o'clock are equally far from the centre.
        put(b, 16 + int(std::lround(6.5f * std::cos(a))), 18 + int(std::lround(6.5f * std::sin(a))), c(grey, 4));
    }
    line(b, 16, 18, 16, 13, c(grey, 2));
    line(b, 16, 18, 20, 18, c(grey, 2));
    put(b, 16, 18, c(red, 6));
    put(b, 10, 12, c(grey, 15));
    outline(b);
    return b;
}

BITMAP* present() {
    BITMAP* b = canvas(32, 32);
    BITMAP* m = canvas(32, 32);
    rectfill(m, 4, 11, 27, 29, 1);
    // The lid takes rows 11 and 12 away from the box in the mask, so the two bevels never shade
    // the same pixel.
    rectfill(m, 3, 8, 28, 12, 2);
    bevel(b, m, 1, purple, 7.f, 3.f, 3);
    bevel(b, m, 2, purple, 9.f, 3.f, 2);
    rectfill(b, 14, 8, 18, 29, c(gold, 10));
    rectfill(b, 14, 8, 14, 29, c(gold, 13));
    rectfill(b, 18, 8, 18, 29, c(gold, 6));
    // bow
    ellipsefill(b, 11, 5, 4, 3, c(gold, 10));
    ellipsefill(b, 21, 5, 4, 3, c(gold, 9));
    circlefill(b, 16, 6, 2, c(gold, 12));
    // the "B"
    static const char* g[] = {"###.", "#..#", "###.", "#..#", "###."};
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 4; x++)
            if (g[y][x] == '#') {
                // Each cell is a 2 x 2 block, so the letter covers x 6 to 13 and stops right
                // beside the ribbon at 14.
                rectfill(b, 6 + x * 2, 15 + y * 2, 7 + x * 2, 16 + y * 2, c(grey, 15));
            }
    outline(b);
    destroy_bitmap(m);
    return b;
}

BITMAP* one_up() {
    // extra life: the hero's head (cap and face) with a small heart
    BITMAP* b = canvas(32, 32);
    sphere(b, 14.f, 17.f, 10.f, 10.f, skin, 9.f, 4.f);
    BITMAP* m = canvas(32, 32);
    // The cap is a disc slightly larger than the head, cut off at row 13. The peak added next
    // points right, and the pupils sit in the right column of each eye to match.
    shape(m, 1, [](float x, float y) { float dx = x - 14.f, dy = y - 15.f; return dx * dx + dy * dy < 110.f && y < 13.f; });
    rectfill(m, 14, 10, 28, 12, 1);
    bevel(b, m, 1, blue, 7.f, 4.f, 3);
    rectfill(b, 16, 15, 17, 19, c(grey, 15));
    rectfill(b, 20, 15, 21, 19, c(grey, 15));
    rectfill(b, 17, 16, 17, 19, c(grey, 1));
    rectfill(b, 21, 16, 21, 19, c(grey, 1));
    line(b, 15, 23, 19, 24, c(red, 4));
    outline(b);
    BITMAP* h = heart(25.f, 25.f, 5.f, red, 9.f);
    outline(h);
    // masked_blit() skips colour 0, so the head stays visible around the heart. The heart already
    // has its own outline, which separates it from the face.
    masked_blit(h, b, 18, 17, 18, 17, 14, 15);
    destroy_bitmap(h);
    destroy_bitmap(m);
    return b;
}

// The frame reaches the top and bottom of the canvas, and the door is returned without a call to
// outline().
BITMAP* door(bool open) {
    BITMAP* b = canvas(32, 32);
    BITMAP* m = canvas(32, 32);
    // stone frame with an arch
    shape(m, 1, [](float x, float y) {
        float dx = x - 16.f, dy = y - 12.f;
        return (y >= 12.f && x >= 1.f && x <= 31.f) || (dx * dx + dy * dy <= 15.f * 15.f);
    });
    bevel(b, m, 1, stone, 8.f, 4.f, 3);
    // The frame is already shaded, so the mask can be emptied and reused for the opening, which
    // lies five pixels inside the frame at the sides.
    rectfill(m, 0, 0, 31, 31, 0);
    shape(m, 2, [](float x, float y) {
        float dx = x - 16.f, dy = y - 13.f;
        return (y >= 13.f && x >= 6.f && x <= 26.f) || (dx * dx + dy * dy <= 10.f * 10.f && y < 13.f);
    });
    if (open) {
        // a bright doorway with light pouring out
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++)
                if (get(m, x, y) == 2) put(b, x, y, dith(gold, 14.f - float(y) * 0.14f - std::fabs(float(x) - 16.f) * 0.25f, x, y));
        // the door swung inward at the left
        for (int y = 8; y < 32; y++) put(b, 6, y, c(brown, 3));
        for (int y = 9; y < 32; y++) put(b, 7, y, c(brown, 6));
    } else {
        bevel(b, m, 2, brown, 6.f, 3.f, 2);
        for (int x = 9; x < 26; x += 5)
            for (int y = 4; y < 32; y++)
                if (get(m, x, y) == 2) put(b, x, y, c(brown, 2));
        // The band, knob and lock plate cover the plank lines, so they come after them.
        rectfill(b, 8, 18, 24, 19, c(stone, 5));
        sphere(b, 22.f, 23.f, 1.6f, 1.6f, gold, 9.f, 4.f);
        // keyhole lock plate
        rectfill(b, 14, 20, 18, 26, c(gold, 8));
        rectfill(b, 16, 22, 16, 24, c(grey, 1));
    }
    destroy_bitmap(m);
    return b;
}

}  // namespace

// An id outside 205 to 223 yields a canvas with nothing drawn on it.
BITMAP* draw_item(int id) {
    switch (id) {
        case 205: return one_up();
        case 206: return lever(blue, 2);
        case 207: return boot();
        case 208: return coin(orange, 7.f, 1, 5.5f, 7.5f);
        case 209: return disc();
        case 210: { BITMAP* b = heart(16.f, 16.f, 11.f, red, 8.f); outline(b); return b; }
        case 211: return lever(green, 1);
        case 212: return coin(grey, 10.f, 1, 8.f, 10.f);
        case 213: return shield_star();
        case 214: return cherry();
        case 215: return candy();
        case 216: return lever(red, 0);
        case 217: return gem();
        case 218: return apple();
        case 219: return alarm_clock();
        case 220: return coin(gold, 9.f, 2, 10.f, 12.f);
        case 221: return present();
        case 222: return door(false);
        case 223: return door(true);
    }
    return canvas(32, 32);
}

}  // namespace art
