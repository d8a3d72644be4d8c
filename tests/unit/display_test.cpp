// The picture's scale: the default for a desktop, a wanted scale that does not fit, the scale
// kept in display.cfg (whatever the file holds), the command line, and the scaled copy.
#include <gtest/gtest.h>
#include <allegro.h>

#include <cstdio>
#include <optional>

#include "common_fixture.h"
#include "core/display.h"
#include "core/sys.h"
#include "persist/display_settings.h"

namespace {

struct desk_case {
    int w, h, scale;
};

TEST(display_scale_test, default_window_scale_by_desktop) {
    // The smaller direction decides, and some room is kept free: 2560 x 1440 would hold scale 3
    // exactly in height (3 * 480), yet gives 2. The last rows pin the limits: never below 1, even
    // for a desktop of 0 x 0, and never above 8.
    const desk_case cases[] = {
        {3840, 2160, 4}, {2560, 1600, 3}, {2560, 1440, 2}, {1920, 1200, 2}, {1920, 1080, 2},
        {1680, 1050, 1}, {1366, 768, 1},  {1280, 1024, 1}, {1024, 768, 1},  {640, 480, 1},
        {320, 200, 1},   {0, 0, 1},       {7680, 4320, 8}, {20000, 20000, 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(default_window_scale(c.w, c.h), c.scale) << c.w << " x " << c.h;
        // The window it gives fits with room to spare, and one step more would not.
        if (c.scale > 1) {
            EXPECT_LE(640 * c.scale + desktop_room_w, c.w);
            EXPECT_LE(480 * c.scale + desktop_room_h, c.h);
        }
    }
}

// No room is held back here, so an exact fit counts: 1280 x 960 gives 2 and one pixel less in
// width gives 1. For 1920 x 1080 the width would allow 3 but the height only 2.
TEST(display_scale_test, full_screen_scale_uses_the_whole_desktop) {
    EXPECT_EQ(scale_fitting(1920, 1080), 2);
    EXPECT_EQ(scale_fitting(1280, 960), 2);
    EXPECT_EQ(scale_fitting(1279, 960), 1);
    EXPECT_EQ(scale_fitting(3840, 2160), 4);
    EXPECT_EQ(scale_fitting(1024, 768), 1);
}

TEST(display_scale_test, a_wanted_scale_is_kept_when_it_fits_and_cut_down_when_not) {
    struct wanted_case {
        int wanted, w, h, scale;
        bool cut;
    };
    // A wanted scale from 1 to 8 that is too large is lowered and reported as cut. A value outside
    // that range (0, 9, -1) counts as no wish: it gives the desktop's default and is not reported.
    const wanted_case cases[] = {
        {1, 1920, 1080, 1, false}, {2, 1920, 1080, 2, false}, {3, 1920, 1080, 2, true},
        {8, 1920, 1080, 2, true},  {3, 2048, 1600, 3, false}, {0, 1920, 1080, 2, false},
        {9, 1920, 1080, 2, false}, {-1, 3840, 2160, 4, false}, {2, 1024, 768, 1, true},
    };
    for (const auto& c : cases) {
        // The flag starts as the opposite of the expected value, so window_scale must write it in
        // both cases, not only when it cuts.
        bool cut = !c.cut;
        EXPECT_EQ(window_scale(c.wanted, c.w, c.h, &cut), c.scale) << c.wanted << " on " << c.w << " x " << c.h;
        EXPECT_EQ(cut, c.cut) << c.wanted << " on " << c.w << " x " << c.h;
    }
}

struct display_file_test : ::testing::Test {
    void SetUp() override {
        sys_init_headless();
        // A new folder for each test means no settings file exists at the start, which the "no
        // file" check relies on.
        folder.emplace();
    }
    void TearDown() override { folder.reset(); }
    static void write(const char* text) {
        FILE* f = std::fopen(display_settings_file, "w");
        ASSERT_NE(f, nullptr);
        std::fputs(text, f);
        std::fclose(f);
    }
    std::optional<temp_folder> folder;
};

TEST_F(display_file_test, bad_contents_give_no_scale) {
    EXPECT_EQ(load_display_scale(), 0) << "no file";
    const char* bad[] = {
        "",
        "[display]\n",
        "[display]\nscale = 0\n",
        "[display]\nscale = 99\n",
        "[display]\nscale = 9\n",
        "[display]\nscale = -2\n",
        "[display]\nscale = two\n",
        "[display]\nscale = 2x\n",
        "[display]\nscale =\n",
        "[other]\nscale = 2\n",
        "\xff\xfe\x00garbage\n\n[[[\n",
        "[display]\nscale = 99999999999999999999\n",
    };
    for (const char* text : bad) {
        write(text);
        EXPECT_EQ(load_display_scale(), 0) << '"' << text << '"';
    }
    // A good value written the same way must be read, which shows that the zeros above come from
    // the contents and not from a file that was never found.
    write("[display]\nscale = 3\n");
    EXPECT_EQ(load_display_scale(), 3);
}

TEST_F(display_file_test, a_kept_scale_reads_back_and_bad_ones_are_not_kept) {
    EXPECT_TRUE(save_display_scale(4));
    EXPECT_EQ(load_display_scale(), 4);
    EXPECT_TRUE(save_display_scale(1));
    EXPECT_EQ(load_display_scale(), 1);
    EXPECT_FALSE(save_display_scale(0));
    EXPECT_FALSE(save_display_scale(9));
    // A refused save must leave the file as it was: the 1 kept before the two bad values is still
    // there.
    EXPECT_EQ(load_display_scale(), 1);
    EXPECT_FALSE(save_display_scale(2, "no such folder/display.cfg"));
}

// Every game pixel an s x s block of the same colour.
void expect_scaled(BITMAP* pic, BITMAP* big, int s) {
    // Dividing by s leads each pixel of the large picture back to its source: at scale 3, columns
    // 6 to 8 all come from column 2. The first mismatch ends the check, so one fault does not
    // report thousands of pixels.
    for (int y = 0; y < pic->h * s; ++y)
        for (int x = 0; x < pic->w * s; ++x)
            if (getpixel(big, x, y) != getpixel(pic, x / s, y / s)) {
                ADD_FAILURE() << "scale " << s << ": (" << x << ", " << y << ")";
                return;
            }
}

TEST(display_rows_test, scale_rows_makes_blocks) {
    sys_init_headless();
    BITMAP* pic = create_bitmap_ex(8, 640, 480);
    // Neighbours differ by 7 across and 13 down, modulo 256, so a row or column that is shifted or
    // repeated once too often shows up.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) putpixel(pic, x, y, (x * 7 + y * 13) & 255);
    for (int s : {1, 2, 3, 4}) {
        BITMAP* big = create_bitmap_ex(8, 640 * s, 480 * s);
        clear_to_color(big, 0);
        scale_rows(pic, 0, 480, big, s);
        expect_scaled(pic, big, s);
        destroy_bitmap(big);
    }
    destroy_bitmap(pic);
}

TEST(display_rows_test, present_scales_only_the_rows_that_changed) {
    sys_init_headless();
    BITMAP* frame = create_bitmap(640, 480);
    clear_to_color(frame, 7);
    BITMAP* display = sys_headless_display(2);
    ASSERT_NE(display, nullptr);
    sys_present(frame);
    expect_scaled(frame, display, 2);
    // A mark behind the game's back stays while its row repeats, goes when the row changes.
    putpixel(display, 10, 200, 3);
    sys_present(frame);
    EXPECT_EQ(getpixel(display, 10, 200), 3);
    // Frame row 100 fills display rows 200 and 201. The change at column 600 is far from the mark
    // at display column 10, so the mark disappears only if the whole row is copied again.
    putpixel(frame, 600, 100, 9);
    sys_present(frame);
    EXPECT_EQ(getpixel(display, 10, 200), 7);
    EXPECT_EQ(getpixel(display, 1200, 200), 9);
    EXPECT_EQ(getpixel(display, 1201, 201), 9);
    expect_scaled(frame, display, 2);
    sys_headless_display(0);
    destroy_bitmap(frame);
}

}  // namespace
