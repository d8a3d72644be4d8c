// def.dat pictures besides the backdrops: the logo and two emblems, the status-bar gem, the
// menu pointer, the save-point sign, the spark, and the game's font sheet.
#include <cmath>
#include <algorithm>
#include <vector>

#include "art.h"
#include "paint.h"

namespace art {

namespace {

BITMAP* pointer() {
    BITMAP* b = canvas(24, 16);
    BITMAP* m = canvas(24, 16);
    poly(m, {1, 5, 12, 5, 12, 1, 22, 8, 12, 14, 12, 10, 1, 10}, 1);
    bevel(b, m, 1, gold, 9.f, 5.f, 3, false);
    put(b, 3, 6, c(grey, 15));
    outline(b);
    destroy_bitmap(m);
    return b;
}

BITMAP* spark() {
    BITMAP* b = canvas(3, 3);
    glint(b, 1, 1, c(grey, 15), c(gold, 13));
    return b;
}

BITMAP* save_sign() {
    BITMAP* b = canvas(48, 46);
    BITMAP* m = canvas(48, 46);
    // post and a stone foot
    rectfill(m, 21, 26, 26, 42, 1);
    bevel(b, m, 1, brown, 6.f, 3.f, 2);
    for (int y = 28; y < 42; y += 4) hline(b, 22, y, 25, c(brown, 4));
    ellipsefill(m, 23, 43, 10, 2, 2);
    rectfill(m, 13, 43, 34, 45, 2);
    bevel(b, m, 2, stone, 7.f, 3.f, 2);
    // a round board with a gold rim and a dark plate where the number is printed
    rectfill(m, 0, 0, 47, 45, 0);
    circlefill(m, 23, 16, 15, 3);
    bevel(b, m, 3, gold, 8.f, 5.f, 3, false);
    rectfill(m, 0, 0, 47, 45, 0);
    circlefill(m, 23, 16, 11, 4);
    bevel(b, m, 4, blue, 4.f, -2.5f, 3, false);  // sunken: lit from below
    rectfill(b, 15, 10, 36, 22, c(night, 2));
    rect(b, 15, 10, 36, 22, c(blue, 2));
    hline(b, 16, 23, 35, c(blue, 7));
    // a small disc badge on the rim, like the save token
    rectfill(b, 20, 0, 26, 4, c(blue, 7));
    rectfill(b, 22, 0, 24, 1, c(stone, 12));
    put(b, 15, 5, c(grey, 15));
    outline(b);
    destroy_bitmap(m);
    return b;
}

// The logo: the name in thick gold strokes (capsules along a few segments per letter), lit
// and outlined like every other picture, over a dark drop shadow.
BITMAP* logo() {
    struct seg { float x0, y0, x1, y1; };
    const std::vector<std::vector<seg>> letters = {
        {{0, 0, 0, 7}, {0, 4.2f, 4.2f, 0}, {1.6f, 2.9f, 4.4f, 7}},                                          // K
        {{2.2f, 0, 2.2f, 7}, {0.4f, 0, 4, 0}, {0.4f, 7, 4, 7}},                                              // I
        {{0, 0, 0, 7}, {0, 0, 3.2f, 0}, {3.2f, 0, 4.3f, 1.1f}, {4.3f, 1.1f, 4.3f, 2.5f}, {4.3f, 2.5f, 3.2f, 3.6f}, {3.2f, 3.6f, 0, 3.6f}},  // P
        {{1.1f, 0, 3.3f, 0}, {3.3f, 0, 4.4f, 1.1f}, {4.4f, 1.1f, 4.4f, 5.9f}, {4.4f, 5.9f, 3.3f, 7}, {3.3f, 7, 1.1f, 7},
         {1.1f, 7, 0, 5.9f}, {0, 5.9f, 0, 1.1f}, {0, 1.1f, 1.1f, 0}}};                                      // O
    const float u = 9.f, half = 6.f;
    const int W = 4 * int(6.2f * u) + 24, H = int(7.f * u) + 2 * int(half) + 14;
    BITMAP* b = canvas(W, H);
    BITMAP* m = canvas(W, H);
    for (size_t l = 0; l < letters.size(); l++)
        for (const seg& sg : letters[l]) {
            float ox = 12.f + half + float(l) * 6.2f * u, oy = 4.f + half;
            float x0 = ox + sg.x0 * u, y0 = oy + sg.y0 * u, x1 = ox + sg.x1 * u, y1 = oy + sg.y1 * u;
            for (int y = 0; y < H; y++)
                for (int x = 0; x < W; x++) {
                    float px = float(x) + 0.5f, py = float(y) + 0.5f, dx = x1 - x0, dy = y1 - y0;
                    float t = std::fmax(0.f, std::fmin(1.f, ((px - x0) * dx + (py - y0) * dy) / (dx * dx + dy * dy + 1e-6f)));
                    float qx = x0 + dx * t - px, qy = y0 + dy * t - py;
                    if (qx * qx + qy * qy <= half * half) put(m, x, y, 1);
                }
        }
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            if (get(m, x - 3, y - 3) && !get(m, x, y)) put(b, x, y, c(night, 2));
    bevel(b, m, 1, gold, 8.5f, 5.f, 5, false);
    // a warm gradient from the top down
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            if (get(m, x, y)) {
                int p = get(b, x, y);
                put(b, x, y, c(gold, level_of(p) + (y < H / 3 ? 1 : (y > 2 * H / 3 ? -1 : 0))));
            }
    outline(b);
    destroy_bitmap(m);
    return b;
}

BITMAP* emblem(int n) {
    BITMAP* b = canvas(32, 32);
    if (n == 1) {
        BITMAP* h = draw_actor(0);
        blit(h, b, 0, 0, 0, 0, 32, 26);
        destroy_bitmap(h);
        for (int x = 0; x < 32; x++) put(b, x, 25, 0);
        outline(b);
    } else {
        BITMAP* g = draw_item(217);
        blit(g, b, 0, 0, 0, 0, 32, 32);
        destroy_bitmap(g);
    }
    return b;
}

}  // namespace

BITMAP* draw_def(int n) {
    switch (n) {
        case 0: return logo();
        case 1: return emblem(1);
        case 2: return emblem(2);
        case 3: return emblem(2);  // the gem counter shows the gem the hero collects
        case 5: return pointer();
        case 7: return save_sign();
        case 8: return spark();
    }
    return canvas(1, 1);
}

// The font: the library's 8 x 8 glyphs enlarged with the Scale2x rule (which rounds the
// diagonals instead of doubling the stairs), so strokes are 2 pixels and glyphs 16 high,
// then trimmed to their width for proportional spacing. Monochrome, so text takes the colour
// it is printed in.
BITMAP* draw_font_sheet() {
    const int first = 32, last = 126, n = last - first + 1;
    const int gh = 18;  // glyph cell height: 1 blank row above, 16 of glyph, 1 below
    struct glyph { std::vector<uint8_t> px; int w; };
    std::vector<glyph> gl(n);
    BITMAP* src = canvas(8, 8);
    for (int i = 0; i < n; i++) {
        clear_to_color(src, 0);
        char s[2] = {char(first + i), 0};
        textout_ex(src, font, s, 0, 0, 1, 0);
        auto p = [&](int x, int y) { return (x < 0 || y < 0 || x > 7 || y > 7) ? 0 : (getpixel(src, x, y) ? 1 : 0); };
        uint8_t big[16][16] = {};
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                int e = p(x, y), a = p(x, y - 1), bb = p(x + 1, y), cc = p(x - 1, y), d = p(x, y + 1);
                int e0 = e, e1 = e, e2 = e, e3 = e;
                if (cc == a && cc != d && a != bb) e0 = a;
                if (a == bb && a != cc && bb != d) e1 = bb;
                if (d == cc && d != bb && cc != a) e2 = cc;
                if (bb == d && bb != a && d != cc) e3 = d;
                big[y * 2][x * 2] = uint8_t(e0);
                big[y * 2][x * 2 + 1] = uint8_t(e1);
                big[y * 2 + 1][x * 2] = uint8_t(e2);
                big[y * 2 + 1][x * 2 + 1] = uint8_t(e3);
            }
        int lo = 16, hi = -1;
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                if (big[y][x]) { lo = std::min(lo, x); hi = std::max(hi, x); }
        glyph& g = gl[i];
        if (hi < 0) { lo = 0; hi = 7; }  // the space: 8 blank columns, plus the gap
        g.w = hi - lo + 1 + 2;           // 2 columns of spacing after every glyph
        g.px.assign(size_t(g.w * gh), 0);
        for (int y = 0; y < 16; y++)
            for (int x = lo; x <= hi; x++) g.px[size_t((y + 1) * g.w + (x - lo))] = big[y][x];
    }
    destroy_bitmap(src);
    // Allegro's grab layout: glyph boxes on a border colour (the colour of pixel 0, 0), rows
    // of glyphs one after another, each box with its top-left border corner.
    const int per_row = 16, rows = (n + per_row - 1) / per_row;
    int width = 1;
    for (int r = 0; r < rows; r++) {
        int w = 1;
        for (int i = r * per_row; i < std::min(n, (r + 1) * per_row); i++) w += gl[i].w + 1;
        width = std::max(width, w);
    }
    BITMAP* b = canvas(width, rows * (gh + 1) + 1);
    clear_to_color(b, 255);
    for (int r = 0; r < rows; r++) {
        int x = 1, y = 1 + r * (gh + 1);
        for (int i = r * per_row; i < std::min(n, (r + 1) * per_row); i++) {
            const glyph& g = gl[i];
            for (int yy = 0; yy < gh; yy++)
                for (int xx = 0; xx < g.w; xx++) put(b, x + xx, y + yy, g.px[size_t(yy * g.w + xx)] ? white : 0);
            x += g.w + 1;
        }
    }
    return b;
}

}  // namespace art
