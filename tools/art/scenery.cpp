// Scenery 100..186, plants and props: things the hero passes. None may look solid, so they
// get soft outlines (a mid shade instead of near-black). Back walls, water, sky and the open
// colour blocks are in scenery_back.cpp.
#include <algorithm>
#include <cmath>

#include "art.h"
#include "paint.h"

namespace art {

namespace {

constexpr float pi2 = 6.2831853f;

// The building block of bushes and crowns: a shaded ball slightly flatter than it is wide, with
// three light pixels near its upper left. Callers overlap several of these, and a later blob
// covers an earlier one, so the order of calls shapes the result.
void leaf_blob(BITMAP* b, float cx, float cy, float r, float base, int ramp = green) {
    sphere(b, cx, cy, r, r * 0.9f, ramp, base, 3.5f, false);
    // a few leaf-tip highlights
    for (int k = 0; k < 3; k++) {
        // For a blob at 16, 16 with radius 10 the highlights fall at x 12, 15 and 18 and y 11, 12
        // and 11. The k % 2 term drops the middle one by a pixel, so they don't form a straight
        // line.
        int x = int(cx - r * 0.4f + float(k) * r * 0.3f), y = int(cy - r * 0.5f + float(k % 2));
        put(b, x, y, c(ramp, int(base) + 4));
    }
}

// Bushes: 101 is a whole round bush on its own (levels use it alone); 100 and 102 are the
// ends of a long hedge that reach into the neighbouring cell.
BITMAP* bush(int part) {
    // The lone bush is painted separately instead of being cut from the hedge, because it must
    // close on both sides within its own 32 pixels.
    if (part == 1) {
        BITMAP* b = canvas(32, 32);
        leaf_blob(b, 9.f, 23.f, 7.5f, 6.5f);
        leaf_blob(b, 23.f, 23.f, 7.5f, 6.5f);
        leaf_blob(b, 16.f, 16.f, 10.f, 7.5f);
        leaf_blob(b, 16.f, 27.f, 8.f, 5.f);
        // Colour 0 is empty, so this trims the bottom row before the outline is worked out. Doing
        // it afterwards would cut into the finished outline.
        for (int x = 0; x < 32; x++) put(b, x, 31, 0);
        soft_outline(b);
        return b;
    }
    // The hedge is painted and outlined as one picture three cells wide and only then cut.
    // Outlining the separate pieces would draw a dark line down each seam.
    BITMAP* big = canvas(96, 32);
    const float bx[7] = {12, 26, 40, 50, 62, 74, 86}, by[7] = {24, 18, 14, 20, 15, 19, 24}, br[7] = {9, 11, 12, 10, 12, 11, 9};
    for (int k = 0; k < 7; k++) leaf_blob(big, bx[k], by[k], br[k], 7.f);
    for (int k = 0; k < 5; k++) leaf_blob(big, 18.f + float(k) * 15.f, 28.f, 8.f, 5.f);
    rectfill(big, 0, 31, 95, 31, 0);
    soft_outline(big);
    BITMAP* b = canvas(32, 32);
    // Part 0 takes x 0 to 31 and part 2 takes x 64 to 95. The middle third is only there to carry
    // the shape across, as part 1 has already returned above.
    blit(big, b, part * 32, 0, 0, 0, 32, 32);
    destroy_bitmap(big);
    return b;
}

// Each of the four flowers is painted from the back forward: stem, leaf pixels, five petals, then
// the centre, which has to come last to stay on top.
BITMAP* flowers(int ramp) {
    BITMAP* b = canvas(32, 32);
    const int fx[4] = {5, 12, 20, 27}, fy[4] = {18, 12, 16, 21};
    for (int k = 0; k < 4; k++) {
        line(b, fx[k], fy[k], fx[k] + (k % 2 ? 1 : -1), 31, c(green, 6));
        put(b, fx[k] + 1, 26 - k, c(green, 9));
        put(b, fx[k] + 2, 25 - k, c(green, 8));
        for (int a = 0; a < 5; a++) {
            // The petals are a fifth of a turn apart, and adding k radians turns each flower
            // differently, so the four heads are not copies of each other.
            float ang = float(a) * pi2 / 5.f + float(k);
            int px = fx[k] + int(std::lround(std::cos(ang) * 2.f)), py = fy[k] + int(std::lround(std::sin(ang) * 2.f));
            // Petals below the centre use shade 8 instead of 10, which makes the light seem to
            // come from above.
            put(b, px, py, c(ramp, 10 - (py > fy[k] ? 2 : 0)));
        }
        // A gold flower gets a dark gold centre, shade 5, because the bright 12 used on other
        // ramps would hardly show against gold petals.
        put(b, fx[k], fy[k], c(gold, ramp == gold ? 5 : 12));
    }
    soft_outline(b);
    return b;
}

// Spreads n blades evenly from x = 3 to x = 29 and draws each one pixel by pixel upwards from the
// bottom row. n must be at least 2, as the spacing divides by n - 1.
BITMAP* grass_blades(int n, int height, bool fern) {
    BITMAP* b = canvas(32, 32);
    for (int k = 0; k < n; k++) {
        float x0 = 3.f + float(k) * 26.f / float(n - 1);
        // The second term fans the tuft outwards: the blade at x0 = 3 gets -3.9 and the one at 29
        // gets +3.9, on top of its own hash-based lean.
        float lean = (hash(k, 1, 4) - 0.5f) * 10.f + (x0 - 16.f) * 0.3f;
        float h = float(height) * (0.6f + 0.4f * hash(k, 2, 4));
        for (int t = 0; t <= int(h); t++) {
            float u = float(t) / h;
            // Squaring u keeps the foot upright and puts the bend near the tip: halfway up, a
            // blade has moved only a quarter of its lean.
            int x = int(x0 + lean * u * u), y = 31 - t;
            put(b, x, y, c(green, int(5.f + u * 6.f)));
            // Leaflets start at t = 6 and come on every third step, leaving the lowest part of the
            // stalk bare. The outer pixels sit one row lower than the inner ones, so the fronds
            // droop.
            if (fern && t % 3 == 0 && t > 3) {
                put(b, x - 1, y + 1, c(green, 7));
                put(b, x + 1, y + 1, c(green, 8));
                put(b, x - 2, y + 2, c(green, 6));
                put(b, x + 2, y + 2, c(green, 7));
            }
        }
    }
    soft_outline(b, 3);
    return b;
}

// Declared early because tree hands its crown parts to this function, which is defined further
// down.
BITMAP* crown(int part, bool autumn);

// A tree: trunk, base with roots, and a crown over 3 x 2 tiles (top, then left/middle/right).
BITMAP* tree(int part) {
    // Parts 0 and 1 are the trunk and the base with roots. Any other number goes on to crown,
    // which expects 2 to 5.
    if (part == 0 || part == 1) {
        BITMAP* b = canvas(32, 32);
        for (int y = 0; y < 32; y++) {
            int w = 7;
            // The cube keeps the flare to the last rows: it adds 0 at y = 0, still 0 at y = 15,
            // and 8 at y = 31. The top row thus has the 14-pixel width of the plain trunk, and the
            // two tiles join without a step.
            if (part == 1) w += int(std::pow(float(y) / 31.f, 3.f) * 8.f);
            for (int x = 16 - w; x <= 15 + w; x++) {
                float u = float(x - 16 + w) / float(2 * w);
                // Before the bark term, the shade goes from 3 at the left edge over 7 in the
                // middle to about 2 at the right edge, which rounds the trunk. The y / 3 shifts
                // the dark bark pixels sideways every three rows, so they don't form straight
                // stripes.
                float lv = 3.f + 5.f * std::sin(u * 3.1416f) - 2.f * u + ((x * 7 + y / 3) % 5 == 0 ? -1.5f : 0.f);
                put(b, x, y, c(brown, int(std::lround(lv))));
            }
        }
        // Only pixels that belong to the trunk are recoloured, so the roots meet the ground in
        // green while the empty pixels beside them stay empty.
        if (part == 1)
            for (int x = 0; x < 32; x++)
                if (get(b, x, 31)) put(b, x, 31, c(green, 5));
        soft_outline(b);
        return b;
    }
    return crown(part, false);
}

// A tree crown over 3 x 2 tiles, green or in autumn colours (each blob orange, red or gold).
BITMAP* crown(int part, bool autumn) {
    BITMAP* big = canvas(96, 64);
    const float bx[9] = {48, 30, 66, 18, 80, 40, 58, 28, 70}, by[9] = {18, 28, 28, 44, 44, 44, 44, 52, 52},
                br[9] = {17, 15, 15, 13, 13, 15, 15, 11, 11};
    const int fall[9] = {orange, red, gold, gold, orange, orange, red, red, orange};
    // The top blob is the lightest at 9, and the rest go from 7.3 down to 5.9 in drawing order.
    // Autumn colours start one step darker.
    for (int k = 0; k < 9; k++)
        leaf_blob(big, bx[k], by[k], br[k], (k == 0 ? 9.f : 7.5f - float(k) * 0.2f) - (autumn ? 1.f : 0.f),
                  autumn ? fall[k] : green);
    // Turns the foliage in x 41 to 55, y 57 to 63 brown, so that the trunk seems to enter the
    // crown. The get test leaves the empty pixels alone, and the band lies inside the middle tile
    // of the lower row.
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 96; x++)
            if (get(big, x, y) && y > 56 && x > 40 && x < 56) put(big, x, y, c(brown, 3));
    // The outline has to come before the cut, as in the hedge, or every tile would get a border of
    // its own inside the crown.
    soft_outline(big);
    BITMAP* b = canvas(32, 32);
    // 110 left, 111 middle, 112 right (bottom row), 113 top (middle of the top row)
    if (part == 5) blit(big, b, 32, 0, 0, 0, 32, 32);
    else blit(big, b, (part - 2) * 32, 32, 0, 0, 32, 32);
    destroy_bitmap(big);
    return b;
}

BITMAP* small_mushroom() {
    BITMAP* b = canvas(32, 32);
    rectfill(b, 14, 22, 18, 31, c(sand, 9));
    vline(b, 14, 22, 31, c(sand, 12));
    for (int y = 12; y < 23; y++)
        for (int x = 6; x < 27; x++) {
            // The circle is centred on row 22, the last row of the loop, so only its upper half is
            // painted and the cap gets a flat underside.
            float dx = (float(x) - 16.f) / 10.f, dy = (float(y) - 22.f) / 10.f;
            if (dx * dx + dy * dy > 1.f) continue;
            // Along the lower rim the shade falls from 10 at the left to 6 at the right. The cap
            // also covers the top row of the stem, which is why the stem is painted first.
            put(b, x, y, c(orange, int(8.f - dx * 2.f + dy * 2.f)));
        }
    put(b, 12, 16, c(sand, 12));
    put(b, 19, 15, c(sand, 12));
    put(b, 16, 18, c(sand, 11));
    soft_outline(b);
    return b;
}

BITMAP* cactus() {
    BITMAP* b = canvas(32, 32);
    // Paints one upright limb, with w as the reach to either side of the given x: the trunk at x =
    // 16 with w = 4 fills x 12 to 20. The ends are left square, and the width must not be zero
    // because u divides by it.
    auto arm = [&](int x0, int y0, int x1, int y1, int w) {
        for (int y = y0; y <= y1; y++)
            for (int x = x0 - w; x <= x1 + w; x++) {
                float u = float(x - x0 + w) / float(x1 - x0 + 2 * w);
                put(b, x, y, c(green, int(4.f + 5.f * std::sin(u * 3.1416f) - u * 2.f)));
            }
    };
    arm(16, 4, 16, 31, 4);
    arm(7, 12, 7, 20, 2);
    arm(25, 8, 25, 17, 2);
    // These two blocks bridge the gaps between the separate arms and the trunk. They come after
    // the limbs so that they cover the shading at the joints.
    rectfill(b, 8, 19, 12, 21, c(green, 6));
    rectfill(b, 20, 16, 24, 18, c(green, 6));
    for (int y = 6; y < 31; y += 4) put(b, 14, y, c(sand, 12));
    soft_outline(b);
    return b;
}

BITMAP* reeds() {
    // The blades come back already outlined, so the heads added below stay without an outline of
    // their own. This function passes the same bitmap on to its caller.
    BITMAP* b = grass_blades(6, 28, false);
    for (int k = 0; k < 3; k++) {  // cattail heads
        int x = 7 + k * 9;
        rectfill(b, x, 6 + k * 2, x + 1, 11 + k * 2, c(brown, 4));
        put(b, x, 6 + k * 2, c(brown, 7));
    }
    return b;
}

BITMAP* sunflower() {
    BITMAP* b = canvas(32, 32);
    line(b, 16, 14, 15, 31, c(green, 6));
    line(b, 17, 14, 16, 31, c(green, 4));
    poly(b, {16, 24, 8, 20, 12, 25}, c(green, 8));
    poly(b, {16, 22, 25, 18, 21, 24}, c(green, 7));
    // Twelve small discs sit on a ring of radius 6 and overlap into a closed wreath. The brown
    // disc follows them, so that it covers their inner edges.
    for (int a = 0; a < 12; a++) {
        float ang = float(a) * pi2 / 12.f;
        int px = 16 + int(std::lround(std::cos(ang) * 6.f)), py = 10 + int(std::lround(std::sin(ang) * 6.f));
        circlefill(b, px, py, 2, c(gold, 11 - (py > 10 ? 2 : 0)));
    }
    circlefill(b, 16, 10, 4, c(brown, 4));
    put(b, 15, 9, c(brown, 7));
    soft_outline(b);
    return b;
}

BITMAP* rock(int size) {
    BITMAP* b = canvas(32, 32);
    if (size == 2) {  // pebbles
        sphere(b, 8.f, 29.f, 3.f, 2.f, stone, 7.f, 3.f, false);
        sphere(b, 17.f, 30.f, 2.f, 1.5f, stone, 8.f, 3.f, false);
        sphere(b, 24.f, 29.f, 3.5f, 2.5f, stone, 6.f, 3.f, false);
    } else {
        // The three sizes are 0 for a small stone, 1 for a big one and 2 for the pebbles handled
        // above.
        float r = size ? 13.f : 7.f;
        // The centre lies 0.7 r above row 31 while the half height is 0.75 r, so the ball reaches
        // just past the bottom row. With r = 13 the centre is at 21.9 and the lower end at 31.65,
        // which makes the rock sit on the ground instead of touching it at a point.
        sphere(b, 16.f, 31.f - r * 0.7f, r, r * 0.75f, stone, 6.5f, 3.5f, false);
        for (int x = 0; x < 32; x++) put(b, x, 31, get(b, x, 31) ? c(green, 4) : 0);
    }
    soft_outline(b);
    return b;
}

BITMAP* sign(bool right) {
    BITMAP* b = canvas(32, 32);
    rectfill(b, 14, 14, 17, 31, c(brown, 5));
    vline(b, 14, 14, 31, c(brown, 8));
    // A scratch bitmap that holds only the shape of the board, marked with 1. bevel reads it to
    // shade the matching pixels in b, and it is freed before returning.
    BITMAP* m = canvas(32, 32);
    if (right) poly(m, {3, 5, 22, 5, 29, 10, 22, 16, 3, 16}, 1);
    else poly(m, {28, 5, 9, 5, 2, 10, 9, 16, 28, 16}, 1);
    bevel(b, m, 1, brown, 8.f, 3.f, 2, false);
    // an arrow painted on the board
    int d = right ? 1 : -1, cx = 16;
    hline(b, cx - 6, 10, cx + 5, c(sand, 10));
    // Three columns of height 1, 3 and 5 make the arrowhead. Pointing right they stand at x = 22,
    // 21 and 20, pointing left at 10, 11 and 12, so the same shaft from 10 to 21 serves both
    // directions.
    for (int k = 0; k < 3; k++) vline(b, cx + d * (6 - k), 10 - k, 10 + k, c(sand, 10));
    soft_outline(b);
    destroy_bitmap(m);
    return b;
}

// Pictogram signs that teach without words: a wide board on a post, a dark plate painted
// with the lesson in the colours of the things it is about.
enum class lesson { gems_open_door, hold_to_jump_high };

// Board and post are shared, and only the painting on the plate depends on the lesson. The outline
// comes last, after the plate has been filled in.
BITMAP* pictogram_sign(lesson what) {
    BITMAP* b = canvas(32, 32);
    rectfill(b, 14, 21, 17, 31, c(brown, 5));
    vline(b, 14, 21, 31, c(brown, 8));
    BITMAP* m = canvas(32, 32);
    rectfill(m, 1, 1, 30, 21, 1);
    bevel(b, m, 1, brown, 8.f, 3.f, 2, false);
    // The plate is inset by two pixels from the board, which leaves the bevelled edge as a frame.
    // The drawings below keep within x 3 to 28 and y 3 to 19.
    rectfill(b, 3, 3, 28, 19, c(brown, 2));
    const int paint = c(sand, 13);
    if (what == lesson::gems_open_door) {
        // the gem, as the item looks: light crown over a pointed pavilion
        hline(b, 6, 8, 10, c(ice, 13));
        hline(b, 5, 9, 11, c(ice, 12));
        hline(b, 5, 10, 11, c(ice, 10));
        hline(b, 6, 11, 10, c(ice, 8));
        hline(b, 7, 12, 9, c(ice, 7));
        put(b, 8, 13, c(ice, 6));
        // Runs a bright facet down the middle of the gem. It has to follow the rows above, which
        // would otherwise paint over it.
        for (int y = 10; y < 13; y++) put(b, 8, y, c(ice, 12));
        put(b, 6, 9, c(grey, 15));
        // the arrow: "leads to"
        hline(b, 12, 11, 16, paint);
        for (int k = 0; k < 3; k++) vline(b, 17 - k, 11 - k, 11 + k, paint);
        // the open door: a stone arch, the bright doorway, the leaf swung in at the left
        rectfill(b, 19, 6, 27, 18, c(stone, 9));
        hline(b, 20, 5, 26, c(stone, 9));
        rectfill(b, 21, 7, 25, 18, c(gold, 13));
        hline(b, 22, 6, 24, c(gold, 14));
        // The door leaf covers the left two columns of the bright doorway, so x 23 to 25 remains
        // as the opening.
        vline(b, 21, 7, 18, c(brown, 4));
        vline(b, 22, 8, 18, c(brown, 7));
        vline(b, 27, 6, 18, c(stone, 6));
    } else {
        // Two jumps side by side, each over the key that makes it: a tap (a short press,
        // under it a short bar) leaps low; a held key (a long bar) leaps high.
        auto arc = [&](int x0, int x1, int base, float height) {
            // Remembers the height of the previous column, so that each new column can be joined
            // to it.
            int py = base;
            for (int x = x0; x <= x1; x++) {  // joined, so the arc reads as one stroke
                // Maps x0 to -1 and x1 to 1, so 1 - t * t is 0 at both ends and 1 in the middle.
                // The two ends must differ, since their distance is the divisor.
                float t = float(x - x0) / float(x1 - x0) * 2.f - 1.f;
                int y = base - int(std::lround(height * (1.f - t * t)));
                // Steep parts rise several pixels per column. In the high arc y goes from 12 at x
                // = 17 to 9 at x = 18, and the line fills the rows between. The first column has
                // no predecessor and starts at its own y.
                line(b, x, x == x0 ? y : py, x, y, paint);
                py = y;
            }
        };
        auto key = [&](int x, int y) {
            rectfill(b, x, y, x + 4, y + 2, c(stone, 10));
            hline(b, x, y, x + 4, c(stone, 14));
            hline(b, x, y + 3, x + 4, c(stone, 5));
        };
        vline(b, 15, 4, 18, c(brown, 4));
        arc(4, 13, 12, 3.f);
        key(6, 13);
        hline(b, 6, 18, 7, c(gold, 12));
        arc(17, 27, 12, 7.f);
        key(20, 13);
        // The bar lengths carry the lesson: 2 pixels under the low jump and 10 under the high one.
        hline(b, 18, 18, 27, c(gold, 12));
    }
    soft_outline(b);
    destroy_bitmap(m);
    return b;
}

BITMAP* fence(bool post) {
    BITMAP* b = canvas(32, 32);
    if (post) {
        rectfill(b, 13, 6, 18, 31, c(brown, 7));
        vline(b, 13, 6, 31, c(brown, 10));
        vline(b, 18, 6, 31, c(brown, 4));
        poly(b, {13, 6, 16, 2, 18, 6}, c(brown, 9));
    } else {
        // The two rails run the full width from x 0 to 31, so fence cells placed side by side join
        // into one.
        for (int k = 0; k < 2; k++) {
            int y = 12 + k * 10;
            rectfill(b, 0, y, 31, y + 3, c(brown, 7));
            hline(b, 0, y, 31, c(brown, 10));
            hline(b, 0, y + 3, 31, c(brown, 4));
        }
        // The pickets are 16 pixels apart, and the next cell's first one follows at 38, again 16
        // further. The spacing therefore stays even across cell borders.
        for (int x : {6, 22}) {
            rectfill(b, x, 8, x + 3, 31, c(brown, 6));
            vline(b, x, 8, 31, c(brown, 9));
        }
    }
    soft_outline(b);
    return b;
}

// 127 is a whole street lamp in one cell (levels set it on its own); 128 is a bigger lantern
// with a halo for the top of a taller lamp.
BITMAP* lamp(bool top) {
    BITMAP* b = canvas(32, 32);
    // Centre height and radius of the halo painted at the end. They follow the lantern, which sits
    // higher in the cell for the small lamp than for the big one.
    float hy = top ? 12.f : 7.f, hr = top ? 15.f : 11.f;
    if (!top) {
        rectfill(b, 15, 10, 16, 31, c(stone, 5));
        vline(b, 15, 10, 31, c(stone, 9));
        rectfill(b, 12, 28, 19, 31, c(stone, 4));
        hline(b, 12, 28, 19, c(stone, 8));
        poly(b, {12, 3, 19, 3, 18, 10, 13, 10}, c(gold, 13));
        rectfill(b, 14, 4, 17, 9, c(gold, 15));
        poly(b, {11, 3, 16, 0, 20, 3}, c(stone, 6));
        hline(b, 12, 10, 19, c(stone, 6));
    } else {
        rectfill(b, 14, 24, 17, 31, c(stone, 5));
        poly(b, {10, 8, 22, 8, 20, 20, 12, 20}, c(gold, 13));
        rectfill(b, 13, 10, 18, 18, c(gold, 15));
        poly(b, {9, 8, 16, 3, 23, 8}, c(stone, 6));
        hline(b, 11, 21, 20, c(stone, 6));
    }
    soft_outline(b, 3);
    // a soft light halo added after the outline: sparse pixels, so it stays see-through
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            float d = std::hypot(float(x) - 16.f, float(y) - hy);
            // The limit falls from 0.45 at the centre to 0 at radius hr, so fewer and fewer pixels
            // pass the dither pattern further out. Only empty pixels are touched, which keeps the
            // lamp and its outline intact.
            if (!get(b, x, y) && d < hr && bayer(x, y) < 0.45f * (1.f - d / hr)) put(b, x, y, c(gold, d < hr * 0.6f ? 12 : 9));
        }
    return b;
}

BITMAP* barrel() {
    BITMAP* b = canvas(32, 32);
    for (int y = 4; y < 32; y++) {
        // Widens the rows towards the middle by up to two pixels on each side: the left edge moves
        // from x = 6 at the top to 4 halfway down.
        float bulge = std::sin(float(y - 4) / 27.f * 3.1416f) * 2.f;
        int x0 = int(6.f - bulge), x1 = int(25.f + bulge);
        for (int x = x0; x <= x1; x++) {
            float u = float(x - x0) / float(x1 - x0);
            float lv = 2.5f + 3.5f * std::sin(u * 3.1416f) - u;
            // Seams are counted from the left edge of each row, so they bend with the bulge
            // instead of running straight down.
            if ((x - x0) % 5 == 0) lv -= 1.f;
            // On the hoop rows this replaces the rounded shade and the seams. Even rows get 5.5
            // and odd rows 4, which gives each two-row hoop a light upper edge and a darker lower
            // one.
            if (y == 8 || y == 9 || y == 26 || y == 27) lv = 4.f + (y % 2 ? 0.f : 1.5f);
            put(b, x, y, c(y == 8 || y == 9 || y == 26 || y == 27 ? stone : brown, int(lv)));
        }
    }
    soft_outline(b);
    return b;
}

BITMAP* skull(bool bones) {
    BITMAP* b = canvas(32, 32);
    if (bones) {
        line(b, 4, 28, 27, 24, c(sand, 10));
        line(b, 4, 29, 27, 25, c(sand, 7));
        line(b, 6, 22, 26, 30, c(sand, 9));
        // Puts the knobs on the ends of the first bone, at 4, 28 and 27, 24. They follow the lines
        // so that they cover the line ends.
        for (int e : {4, 27}) circlefill(b, e, e == 4 ? 28 : 24, 2, c(sand, 11));
        circlefill(b, 6, 22, 2, c(sand, 11));
        circlefill(b, 26, 30, 1, c(sand, 8));
    } else {
        sphere(b, 16.f, 20.f, 8.f, 7.f, sand, 8.f, 3.f, false);
        rectfill(b, 12, 25, 20, 30, c(sand, 7));
        circlefill(b, 13, 20, 2, c(cave, 1));
        circlefill(b, 19, 20, 2, c(cave, 1));
        put(b, 16, 24, c(cave, 2));
        // Dark gaps at x = 13, 15, 17 and 19 split the lower jaw into teeth.
        for (int x = 13; x < 20; x += 2) vline(b, x, 28, 30, c(sand, 3));
    }
    soft_outline(b, 3);
    return b;
}

BITMAP* crystal() {
    BITMAP* b = canvas(32, 32);
    poly(b, {12, 31, 10, 14, 14, 6, 18, 14, 17, 31}, c(purple, 10));
    // Lies over the right part of the crystal just painted and shares its corners, so the two
    // tones meet in an edge like a facet. Changing one polygon means changing the other.
    poly(b, {14, 6, 18, 14, 17, 31, 15, 31}, c(purple, 7));
    poly(b, {18, 31, 21, 16, 25, 12, 26, 20, 24, 31}, c(ice, 9));
    poly(b, {5, 31, 6, 22, 9, 20, 10, 31}, c(purple, 8));
    vline(b, 12, 15, 28, c(grey, 15));
    put(b, 22, 17, c(grey, 15));
    soft_outline(b, 4);
    return b;
}

BITMAP* torch() {
    BITMAP* b = canvas(32, 32);
    rectfill(b, 14, 16, 17, 31, c(brown, 5));
    vline(b, 14, 16, 31, c(brown, 8));
    rectfill(b, 12, 14, 19, 17, c(stone, 7));
    for (int y = 2; y < 15; y++)
        for (int x = 9; x < 23; x++) {
            // The half width grows with y, from about 0.9 at the tip to 5.5 on row 14, which gives
            // the flame its point. The 0.5 keeps the divisor well above zero.
            float dx = (float(x) - 16.f) / (5.f * (float(y) - 1.f) / 13.f + 0.5f), dy = float(y) - 2.f;
            float d = std::fabs(dx);
            if (d > 1.f) continue;
            // Heat is 0 at the sides and the tip and highest in the middle of the base, about
            // 0.92, so the shade runs from 6 up to 14.
            float heat = (1.f - d) * (dy / 13.f);
            put(b, x, y, c(orange, int(6.f + heat * 9.f)));
        }
    soft_outline(b, 4);
    return b;
}

BITMAP* chain() {
    BITMAP* b = canvas(32, 32);
    for (int k = 0; k < 4; k++) {
        int y = k * 8;
        // Links seen from the front alternate with links seen edge-on. Two of them fill 16 pixels,
        // so the pattern repeats exactly in 32 and cells stacked on each other form one chain.
        if (k % 2 == 0) {
            ellipse(b, 16, y + 4, 2, 4, c(stone, 8));
            vline(b, 14, y + 2, y + 5, c(stone, 11));
        } else {
            vline(b, 16, y, y + 8, c(stone, 6));
            vline(b, 17, y, y + 8, c(stone, 9));
        }
    }
    return b;
}

BITMAP* web() {
    BITMAP* b = canvas(32, 32);
    const int col = c(grey, 11);
    for (int k = 0; k < 5; k++) {
        // Five threads fan out from the top left corner in steps of 22.5 degrees, from straight
        // right to straight down, so the web fits an upper left corner.
        float a = float(k) * 3.1416f / 8.f;
        line(b, 0, 0, int(31.f * std::cos(a)), int(31.f * std::sin(a)), col);
    }
    // Cross threads at radius 8, 15, 22 and 29, each made of four straight pieces between
    // neighbouring spokes. Using the same angles as the spokes makes the ends meet on them.
    for (int r = 8; r < 32; r += 7)
        for (int k = 0; k < 4; k++) {
            float a0 = float(k) * 3.1416f / 8.f, a1 = float(k + 1) * 3.1416f / 8.f;
            line(b, int(float(r) * std::cos(a0)), int(float(r) * std::sin(a0)), int(float(r) * std::cos(a1)),
                 int(float(r) * std::sin(a1)), c(grey, 8));
        }
    return b;
}

BITMAP* stalac(bool down) {
    BITMAP* b = canvas(32, 32);
    const float cx[3] = {9, 19, 26}, len[3] = {28, 20, 12}, w[3] = {6, 5, 3};
    for (int k = 0; k < 3; k++)
        for (int t = 0; t < int(len[k]); t++) {
            // Each spike narrows evenly to its tip: the first is 6 to either side at t = 0 and 3
            // at t = 14, half of its length.
            float half = w[k] * (1.f - float(t) / len[k]);
            // The same shapes serve both ways: they grow from the top edge downwards, or mirrored
            // from the bottom edge upwards.
            int y = down ? t : 31 - t;
            for (int x = int(cx[k] - half); x <= int(cx[k] + half); x++) {
                float u = (float(x) - cx[k]) / (half + 0.01f);
                put(b, x, y, c(cave, int(5.f - u * 2.f)));
            }
        }
    soft_outline(b, 3);
    return b;
}

BITMAP* grave() {
    BITMAP* b = canvas(32, 32);
    BITMAP* m = canvas(32, 32);
    rectfill(m, 8, 12, 23, 31, 1);
    // The rounded top has the same mark as the slab, so bevel treats both as one shape and draws
    // no edge between them.
    circlefill(m, 15, 12, 8, 1);
    bevel(b, m, 1, stone, 5.5f, 2.5f, 2, false);
    hline(b, 12, 14, 19, c(stone, 3));
    vline(b, 15, 10, 20, c(stone, 3));
    for (int x = 4; x < 28; x++) put(b, x, 31, c(green, 4));
    soft_outline(b, 2);
    destroy_bitmap(m);
    return b;
}

BITMAP* statue() {
    BITMAP* b = canvas(32, 32);
    BITMAP* m = canvas(32, 32);
    rectfill(m, 8, 25, 23, 31, 1);
    // The figure is marked 2 and the plinth 1, so each gets its own bevel and they look like
    // separate pieces. Where they overlap, the figure wins because it is marked later.
    circlefill(m, 16, 6, 4, 2);
    ellipsefill(m, 16, 17, 6, 8, 2);
    bevel(b, m, 1, stone, 6.f, 2.5f, 2, false);
    bevel(b, m, 2, stone, 7.5f, 3.f, 3, false);
    soft_outline(b, 2);
    destroy_bitmap(m);
    return b;
}

BITMAP* leaves() {
    BITMAP* b = canvas(32, 32);
    for (int k = 0; k < 14; k++) {
        int x = int(hash(k, 1, 4) * 28) + 2, y = int(hash(k, 2, 4) * 28) + 2;
        int col = c(k % 3 == 0 ? orange : green, 6 + k % 4);
        put(b, x, y, col);
        put(b, x + 1, y, col);
        // Each leaf is three pixels, and the last takes the dark shade 4 of the same ramp as the
        // others, as a small shadow at the lower right.
        put(b, x + 1, y + 1, c(ramp_of(col), 4));
    }
    return b;
}

BITMAP* overhang() {  // grass hanging from the edge above
    BITMAP* b = canvas(32, 32);
    for (int x = 0; x < 32; x++) {
        // The sine makes the fringe longer and shorter in waves, while the hash varies it from
        // column to column. The 3 ensures that no column is bare.
        int len = 3 + int(hash(x, 1, 5) * 8.f * (0.6f + 0.4f * std::sin(float(x) * 0.4f)));
        for (int y = 0; y < len; y++) put(b, x, y, c(green, 8 - y / 2));
    }
    soft_outline(b, 3);
    return b;
}

BITMAP* moss() {
    BITMAP* b = canvas(32, 32);
    // Paints only where the noise exceeds 0.6 and leaves the rest empty, so the patches can lie
    // over another tile. Raising the limit makes the moss sparser.
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            if (fbm(float(x), float(y), 8, 4, 2, 8) > 0.6f) put(b, x, y, c(green, 3 + int(hash(x, y, 1) * 3.f)));
    return b;
}

BITMAP* roots() {
    BITMAP* b = canvas(32, 32);
    for (int k = 0; k < 4; k++) {
        float x = 4.f + float(k) * 8.f;
        for (int y = 0; y < 28 - k * 4; y++) {
            // The offset adds up from row to row, so a root wanders instead of jittering about a
            // straight line. The four roots are 28, 24, 20 and 16 rows long.
            x += (hash(k, y, 2) - 0.5f) * 1.6f;
            put(b, int(x), y, c(brown, 5));
            put(b, int(x) + 1, y, c(brown, 3));
        }
    }
    return b;
}

}  // namespace

// Paints the picture for a tile number and hands the bitmap to the caller, who must free it.
// Numbers are tried in three steps: the autumn crown, then the tiles of draw_scenery_back, then
// the list below.
BITMAP* draw_scenery(int id) {
    switch (id) {  // the autumn tree's crown, laid out like 110..113
        case 153: return crown(2, true);
        case 157: return crown(3, true);
        case 167: return crown(4, true);
        case 140: return crown(5, true);
    }
    // A null result means the number is not one of the back tiles, and the search goes on. Any
    // number that function does answer never reaches the cases below.
    if (BITMAP* b = draw_scenery_back(id)) return b;
    switch (id) {
        case 100: case 101: case 102: return bush(id - 100);
        case 103: return flowers(red);
        case 104: return flowers(gold);
        case 105: return grass_blades(7, 8, false);
        case 106: return grass_blades(9, 24, false);
        case 107: return grass_blades(4, 22, true);
        case 108: return tree(0);
        case 109: return tree(1);
        // The numbers 110 to 112 become parts 2 to 4, the lower row of the crown from left to
        // right. The top, 113, is part 5 and needs its own case.
        case 110: case 111: case 112: return tree(id - 108);
        case 113: return tree(5);
        case 114: return pictogram_sign(lesson::gems_open_door);
        case 115: return pictogram_sign(lesson::hold_to_jump_high);
        case 116: return small_mushroom();
        case 117: return cactus();
        case 118: return reeds();
        case 119: return sunflower();
        case 120: return rock(0);
        case 121: return rock(1);
        case 122: return rock(2);
        case 123: return sign(true);
        case 124: return sign(false);
        case 125: return fence(false);
        case 126: return fence(true);
        case 127: return lamp(false);
        case 128: return lamp(true);
        case 129: return barrel();
        case 130: return skull(false);
        case 131: return skull(true);
        case 132: return crystal();
        case 133: return torch();
        case 134: return chain();
        case 135: return web();
        case 136: return stalac(true);
        case 137: return stalac(false);
        case 138: return grave();
        case 139: return statue();
        case 172: return leaves();
        case 173: return overhang();
        case 174: return moss();
        case 175: return roots();
    }
    // An unknown number gives an empty tile and not null, so callers can draw and free the result
    // without a check.
    return canvas(32, 32);
}

}  // namespace art
