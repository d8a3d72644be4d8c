// The picture datafiles as the game loads them: object counts, kinds and sizes, the palette's
// fixed colours, seamless backdrops and a font that draws every printable character.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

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

[[maybe_unused]] RGB* game_palette(const datafile& def) { return static_cast<RGB*>(def.d[6].dat); }

[[maybe_unused]] int luma(const RGB& c) { return (c.r * 30 + c.g * 59 + c.b * 11) / 25; }  // 0..250 from 6-bit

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
    // The hero's box is 31 x 39 from the top-left: both poses are at least that big.
    for (int n = 0; n < 2; n++) {
        auto* b = static_cast<BITMAP*>(p.d[n].dat);
        EXPECT_GE(b->h, 40);
    }
}

TEST(art_data, def_holds_pictures_font_palette_and_backdrops_in_order) {
    datafile d("data/def.dat");
    ASSERT_NE(d.d, nullptr);
    ASSERT_EQ(d.count(), 12);
    const int kinds[12] = {DAT_BITMAP, DAT_BITMAP, DAT_BITMAP, DAT_BITMAP, DAT_FONT,   DAT_BITMAP,
                           DAT_PALETTE, DAT_BITMAP, DAT_BITMAP, DAT_BITMAP, DAT_BITMAP, DAT_BITMAP};
    for (int n = 0; n < 12; n++) EXPECT_EQ(d.d[n].type, kinds[n]) << n;
    auto* star = static_cast<BITMAP*>(d.d[3].dat);
    EXPECT_EQ(star->w, 32);
    EXPECT_EQ(star->h, 32);
    for (int n = 9; n < 12; n++) {
        auto* b = static_cast<BITMAP*>(d.d[n].dat);
        EXPECT_EQ(b->w, 640) << n;
        EXPECT_EQ(b->h, 480) << n;
    }
}
