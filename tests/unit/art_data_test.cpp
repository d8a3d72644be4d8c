// The picture datafiles as the game loads them: object counts, kinds and sizes, the palette's
// fixed colours, seamless backdrops and a font that draws every printable character.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "contrast.h"
#include "core/sys.h"

namespace {

struct datafile {
    DATAFILE* d = nullptr;
    explicit datafile(const char* path) {
        sys_init_headless();
        set_color_conversion(COLORCONV_NONE);
        d = load_datafile(path);
    }
    ~datafile() {
        if (d) unload_datafile(d);
    }
    int count() const {
        int n = 0;
        while (d && d[n].type != DAT_END) n++;
        return n;
    }
};

RGB* game_palette(const datafile& def) { return static_cast<RGB*>(def.d[6].dat); }

int luma(const RGB& c) { return (c.r * 30 + c.g * 59 + c.b * 11) / 25; }  // 0..250 from 6-bit

using contrast_measure::contrast;

}  // namespace

TEST(art_data, tiles_are_224_run_length_sprites_of_32x32) {
    datafile t("data/tiles.dat");
    ASSERT_NE(t.d, nullptr);
    ASSERT_EQ(t.count(), 224);
    for (int id = 1; id < 224; id++) {
        ASSERT_EQ(t.d[id].type, DAT_RLE_SPRITE) << id;
        auto* s = static_cast<RLE_SPRITE*>(t.d[id].dat);
        EXPECT_EQ(s->w, 32) << id;
        EXPECT_EQ(s->h, 32) << id;
        EXPECT_EQ(s->color_depth, 8) << id;
    }
    EXPECT_EQ(t.d[0].type, DAT_RLE_SPRITE);
}

TEST(art_data, player_holds_the_hero_and_four_enemy_kinds_as_bitmaps) {
    datafile p("data/player.dat");
    ASSERT_NE(p.d, nullptr);
    ASSERT_EQ(p.count(), 10);
    for (int n = 0; n < 10; n++) {
        ASSERT_EQ(p.d[n].type, DAT_BITMAP) << n;
        auto* b = static_cast<BITMAP*>(p.d[n].dat);
        EXPECT_EQ(bitmap_color_depth(b), 8) << n;
        EXPECT_EQ(b->w, 32) << n;
    }
    // The hero's box is 31 x 39 from the top-left and rests 0 or 1 rows above the ground:
    // both poses are that big and have their feet in the last rows, so the hero never floats.
    for (int n = 0; n < 2; n++) {
        auto* b = static_cast<BITMAP*>(p.d[n].dat);
        ASSERT_GE(b->h, 40);
        int lowest = -1;
        for (int y = 0; y < b->h; y++)
            for (int x = 0; x < b->w; x++)
                if (b->line[y][x]) lowest = y;
        EXPECT_GE(lowest, 38) << "pose " << n;
    }
    // Enemy kinds have the sizes the level tool places them by (tools/art/objects.txt).
    const int heights[4] = {20, 24, 28, 32};
    for (int k = 0; k < 4; k++)
        for (int f = 0; f < 2; f++) EXPECT_EQ(static_cast<BITMAP*>(p.d[2 + 2 * k + f].dat)->h, heights[k]) << k;
}

// The game's own backdrops are objects 9 to 11; the further worlds follow them.
constexpr int first_backdrop = 9, backdrop_end = 18;

TEST(art_data, def_holds_pictures_font_palette_and_backdrops_in_order) {
    datafile d("data/def.dat");
    ASSERT_NE(d.d, nullptr);
    ASSERT_EQ(d.count(), backdrop_end);
    const int kinds[9] = {DAT_BITMAP, DAT_BITMAP, DAT_BITMAP, DAT_BITMAP, DAT_FONT,
                          DAT_BITMAP, DAT_PALETTE, DAT_BITMAP, DAT_BITMAP};
    for (int n = 0; n < 9; n++) EXPECT_EQ(d.d[n].type, kinds[n]) << n;
    auto* star = static_cast<BITMAP*>(d.d[3].dat);
    EXPECT_EQ(star->w, 32);
    EXPECT_EQ(star->h, 32);
    for (int n = first_backdrop; n < backdrop_end; n++) {
        ASSERT_EQ(d.d[n].type, DAT_BITMAP) << n;
        auto* b = static_cast<BITMAP*>(d.d[n].dat);
        EXPECT_EQ(b->w, 640) << n;
        EXPECT_EQ(b->h, 480) << n;
    }
}

TEST(art_data, palette_has_black_at_0_and_the_colours_the_game_asks_for) {
    datafile d("data/def.dat");
    ASSERT_NE(d.d, nullptr);
    RGB* pal = game_palette(d);
    EXPECT_EQ(pal[0].r, 0);
    EXPECT_EQ(pal[0].g, 0);
    EXPECT_EQ(pal[0].b, 0);
    set_palette(pal);
    int w = makecol(255, 255, 255), m = makecol(255, 0, 255);
    EXPECT_EQ(pal[w].r, 63);
    EXPECT_EQ(pal[w].g, 63);
    EXPECT_EQ(pal[w].b, 63);
    EXPECT_EQ(pal[m].r, 63);
    EXPECT_EQ(pal[m].g, 0);
    EXPECT_EQ(pal[m].b, 63);
    // The level title (raw index 170) and the intro texts (raw index 200) must stand out.
    EXPECT_GT(luma(pal[170]), 150);
    EXPECT_GT(luma(pal[200]), 180);
}

// A backdrop repeats every 640 pixels: across the seam (column 639 next to column 0) the
// picture changes no more than between ordinary neighbouring columns. Columns are compared
// in 4 x 4 blocks, the period of the ordered dither, so the dither pattern does not count.
TEST(art_data, backdrops_wrap_without_a_seam) {
    datafile d("data/def.dat");
    ASSERT_NE(d.d, nullptr);
    RGB* pal = game_palette(d);
    for (int n = first_backdrop; n < backdrop_end; n++) {
        auto* b = static_cast<BITMAP*>(d.d[n].dat);
        ASSERT_EQ(b->w, 640);
        auto block = [&](int x0, int y0) {
            int t = 0;
            for (int y = y0; y < y0 + 4; y++)
                for (int x = x0; x < x0 + 4; x++) t += luma(pal[b->line[y][(x + 640) % 640]]);
            return t;
        };
        // difference between the 4 columns left of x and the 4 columns from x on
        auto step = [&](int x) {
            long e = 0;
            for (int y = 0; y + 4 <= b->h; y += 4) e += std::abs(block(x - 4, y) - block(x, y));
            return e;
        };
        std::vector<long> steps;
        for (int x = 4; x <= 636; x++) steps.push_back(step(x));
        std::sort(steps.begin(), steps.end());
        long typical = steps[steps.size() / 2];
        EXPECT_LE(step(640), typical * 2) << "backdrop " << n;  // the seam: columns 636..639 | 0..3
    }
}

// The status bar prints white over the top 40 rows of whatever backdrop is in play: every
// backdrop keeps those rows dark enough for a contrast of 3:1 or more in every pixel.
TEST(art_data, every_backdrop_keeps_a_calm_dark_band_under_the_status_bar) {
    datafile d("data/def.dat");
    ASSERT_NE(d.d, nullptr);
    ASSERT_EQ(d.count(), backdrop_end);
    RGB* pal = game_palette(d);
    set_palette(pal);
    const RGB& text = pal[makecol(255, 255, 255)];
    for (int n = first_backdrop; n < backdrop_end; n++) {
        auto* b = static_cast<BITMAP*>(d.d[n].dat);
        double lowest = 21.0;
        int weak = 0;
        for (int y = 0; y < 40; y++)
            for (int x = 0; x < b->w; x++) {
                const double k = contrast(text, pal[b->line[y][x]]);
                lowest = std::min(lowest, k);
                weak += k < 3.0;
            }
        EXPECT_EQ(weak, 0) << "backdrop " << n << ": lowest contrast " << lowest;
    }
}

// The level title is printed in colour 170 with its top at y 140 over the first view: every
// backdrop keeps rows 136 to 162 dark enough for 3:1 in nearly every pixel (a star or a glint
// may stand there).
TEST(art_data, every_backdrop_keeps_the_title_band_dark) {
    datafile d("data/def.dat");
    ASSERT_NE(d.d, nullptr);
    ASSERT_EQ(d.count(), backdrop_end);
    RGB* pal = game_palette(d);
    for (int n = first_backdrop; n < backdrop_end; n++) {
        auto* b = static_cast<BITMAP*>(d.d[n].dat);
        int weak = 0, all = 0;
        for (int y = 136; y <= 162; y++)
            for (int x = 0; x < b->w; x++, all++) weak += contrast(pal[170], pal[b->line[y][x]]) < 3.0;
        EXPECT_LE(weak, all / 50) << "backdrop " << n << ": " << weak << " of " << all << " pixels below 3:1";
    }
}

// The gem counter of the status bar shows the gem the hero collects, pixel for pixel.
TEST(art_data, the_gem_counter_shows_the_gem_item) {
    datafile d("data/def.dat");
    datafile t("data/tiles.dat");
    ASSERT_NE(d.d, nullptr);
    ASSERT_NE(t.d, nullptr);
    auto* counter = static_cast<BITMAP*>(d.d[3].dat);
    auto* gem = static_cast<RLE_SPRITE*>(t.d[217].dat);
    ASSERT_EQ(counter->w, gem->w);
    ASSERT_EQ(counter->h, gem->h);
    BITMAP* drawn = create_bitmap_ex(8, gem->w, gem->h);
    clear_to_color(drawn, 0);
    draw_rle_sprite(drawn, gem, 0, 0);
    int differ = 0, opaque = 0;
    for (int y = 0; y < gem->h; y++)
        for (int x = 0; x < gem->w; x++) {
            differ += counter->line[y][x] != drawn->line[y][x];
            opaque += drawn->line[y][x] != 0;
        }
    destroy_bitmap(drawn);
    EXPECT_GT(opaque, 100);
    EXPECT_EQ(differ, 0);
}

// Places where the library's 8 x 8 glyph of `letter` stands in `b`: its pixels all of one
// colour, the rest of its cell of other colours.
int glyph_places(BITMAP* b, const char* letter) {
    BITMAP* g = create_bitmap_ex(8, 8, 8);
    clear_to_color(g, 0);
    textout_ex(g, font, letter, 0, 0, 1, 0);
    int found = 0;
    for (int y = 0; y + 8 <= b->h; y++)
        for (int x = 0; x + 8 <= b->w; x++) {
            int ink = -1;
            bool ok = true;
            for (int gy = 0; gy < 8 && ok; gy++)
                for (int gx = 0; gx < 8 && ok; gx++) {
                    const int px = b->line[y + gy][x + gx];
                    if (g->line[gy][gx]) {
                        if (ink < 0) ink = px;
                        ok = px == ink && px != 0;
                    }
                }
            for (int gy = 0; gy < 8 && ok; gy++)
                for (int gx = 0; gx < 8 && ok; gx++)
                    if (!g->line[gy][gx]) ok = b->line[y + gy][x + gx] != ink;
            found += ok;
        }
    destroy_bitmap(g);
    return found;
}

// The save-point sign shows the keys used there: S to save and L to load, each once.
TEST(art_data, the_save_sign_shows_the_s_and_l_keys) {
    datafile d("data/def.dat");
    ASSERT_NE(d.d, nullptr);
    auto* sign = static_cast<BITMAP*>(d.d[7].dat);
    EXPECT_EQ(glyph_places(sign, "S"), 1);
    EXPECT_EQ(glyph_places(sign, "L"), 1);
    EXPECT_EQ(glyph_places(sign, "X"), 0);
}

TEST(art_data, font_draws_every_printable_character_in_the_colour_asked) {
    datafile d("data/def.dat");
    ASSERT_NE(d.d, nullptr);
    FONT* f = static_cast<FONT*>(d.d[4].dat);
    EXPECT_TRUE(is_mono_font(f));
    EXPECT_GE(text_height(f), 14);
    EXPECT_LE(text_height(f), 22);
    BITMAP* b = create_bitmap_ex(8, 64, 64);
    for (int ch = 32; ch <= 126; ch++) {
        char s[2] = {char(ch), 0};
        EXPECT_GT(text_length(f, s), 0) << ch;
        clear_to_color(b, 0);
        textout_ex(b, f, s, 4, 4, 15, -1);
        int lit = 0, other = 0;
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++) {
                if (b->line[y][x] == 15) lit++;
                else if (b->line[y][x] != 0) other++;
            }
        if (ch == ' ') EXPECT_EQ(lit, 0);
        else EXPECT_GT(lit, 3) << "character " << ch;
        EXPECT_EQ(other, 0) << "character " << ch;
    }
    destroy_bitmap(b);
}

namespace {
int opaque_in_rows(RLE_SPRITE* s, int y0, int y1) {
    BITMAP* b = create_bitmap_ex(8, s->w, s->h);
    clear_to_color(b, 0);
    draw_rle_sprite(b, s, 0, 0);
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = 0; x < s->w; x++) n += b->line[y][x] != 0;
    destroy_bitmap(b);
    return n;
}
}  // namespace

// The classes show in the pictures: closed colour blocks and fill tiles are solid squares,
// open blocks are mostly see-through, one-way ledges sit in the top part of the cell.
TEST(art_data, tile_pictures_follow_their_classes) {
    datafile t("data/tiles.dat");
    ASSERT_NE(t.d, nullptr);
    auto rle = [&](int id) { return static_cast<RLE_SPRITE*>(t.d[id].dat); };
    for (int id : {5, 17, 29, 41, 53, 97, 98, 99}) EXPECT_EQ(opaque_in_rows(rle(id), 0, 32), 32 * 32) << id;
    for (int id : {184, 185, 186}) EXPECT_LT(opaque_in_rows(rle(id), 0, 32), 32 * 32 / 3) << id;
    for (int id = 187; id <= 202; id++) {
        EXPECT_GT(opaque_in_rows(rle(id), 0, 4), 0) << id;
        EXPECT_EQ(opaque_in_rows(rle(id), 18, 32), 0) << id;
    }
    // every item looks different from every other item
    for (int a = 205; a <= 223; a++)
        for (int b = a + 1; b <= 223; b++) {
            BITMAP* pa = create_bitmap_ex(8, 32, 32);
            BITMAP* pb = create_bitmap_ex(8, 32, 32);
            clear_to_color(pa, 0);
            clear_to_color(pb, 0);
            draw_rle_sprite(pa, rle(a), 0, 0);
            draw_rle_sprite(pb, rle(b), 0, 0);
            int diff = 0;
            for (int y = 0; y < 32; y++)
                for (int x = 0; x < 32; x++) diff += pa->line[y][x] != pb->line[y][x];
            EXPECT_GT(diff, 100) << a << " vs " << b;
            destroy_bitmap(pa);
            destroy_bitmap(pb);
        }
}
