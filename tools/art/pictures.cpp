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

// A key cap 12 x 12 with its letter in the library's 8 x 8 font, dark on a light face.
void key_cap(BITMAP* b, int x, int y, const char* letter) {
    rectfill(b, x, y, x + 11, y + 11, c(stone, 6));
    rectfill(b, x + 1, y, x + 10, y + 9, c(stone, 12));
    hline(b, x + 1, y, x + 10, c(stone, 14));
    textout_ex(b, font, letter, x + 2, y + 2, c(night, 1), -1);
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
    // the keys used here, beside the post under the board: S saves, L loads
    key_cap(b, 1, 28, "S");
    key_cap(b, 35, 28, "L");
    outline(b);
    destroy_bitmap(m);
    return b;
}

// The status bar's gem counter: the gem item the hero collects.
BITMAP* gem_counter() {
    BITMAP* b = canvas(32, 32);
    BITMAP* g = draw_item(217);
    blit(g, b, 0, 0, 0, 0, 32, 32);
    destroy_bitmap(g);
    return b;
}

}  // namespace

BITMAP* draw_def(int n) {
    switch (n) {
        // Objects 0 to 2 are not drawn by the game; they stay as placeholders so that the
        // numbers of the objects after them do not move.
        case 3: return gem_counter();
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
