/*
 * Takes screenshots in a temporary folder, then reads the files back both as raw BMP headers and
 * through load_bitmap. The global screenshot counter holds the next number to try, so each test
 * resets it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "render_fixture.h"
#include "screens/screenshot.h"

using namespace rtest;

namespace {

// Joins little-endian bytes from the highest down: 80 02 00 00 in hex becomes 0x280, which is 640.
int32_t le(const unsigned char* p, int bytes) {
    int32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

}  // namespace

TEST(screens_screenshot, numbered_from_the_first_free_number_each_8_bit_640_by_480_with_the_palette) {
    scene_data d;
    temp_folder dir;  // the pictures go to the working directory
    {
        FILE* old = std::fopen("scr_0.bmp", "wb");  // from an earlier run: kept, its number passed over
        std::fputs("old", old);
        std::fclose(old);
    }
    // Number 0 is taken on disk, so the two calls write 1 and 2 and leave the counter at 3.
    screenshot = 0;
    clear_to_color(swap_screen, 0);
    putpixel(swap_screen, 10, 20, 17);
    key[KEY_PRTSCR] = 1;
    sys_last_message[0] = 0;
    take_screenshot();
    EXPECT_FALSE(key[KEY_PRTSCR]);
    // A different pixel tells the second picture from the first.
    putpixel(swap_screen, 10, 20, 18);
    take_screenshot();
    EXPECT_EQ(screenshot, 3);
    EXPECT_STREQ(sys_last_message, "");

    FILE* kept = std::fopen("scr_0.bmp", "rb");
    ASSERT_NE(kept, nullptr);
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, kept), 3u);
    std::fclose(kept);
    EXPECT_STREQ(text, "old");

    for (int n : {1, 2}) {
        const std::string name = "scr_" + std::to_string(n) + ".bmp";
        FILE* f = std::fopen(name.c_str(), "rb");
        ASSERT_NE(f, nullptr) << name;
        // 54 bytes are the 14-byte file header and the 40-byte info header, with width at 18,
        // height at 22 and bits per pixel at 28.
        unsigned char h[54];
        ASSERT_EQ(std::fread(h, 1, sizeof h, f), sizeof h);
        std::fclose(f);
        EXPECT_EQ(h[0], 'B');
        EXPECT_EQ(h[1], 'M');
        EXPECT_EQ(le(h + 18, 4), 640);
        EXPECT_EQ(le(h + 22, 4), 480);
        EXPECT_EQ(le(h + 28, 2), 8);

        PALETTE pal;
        // Without this, load_bitmap may convert the picture to the current colour depth, and its
        // palette indices would be lost.
        set_color_conversion(COLORCONV_NONE);
        BITMAP* b = load_bitmap(name.c_str(), pal);
        set_color_conversion(COLORCONV_TOTAL);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(bitmap_color_depth(b), 8);
        EXPECT_EQ(getpixel(b, 10, 20), n == 1 ? 17 : 18);
        EXPECT_EQ(getpixel(b, 11, 20), 0);
        EXPECT_EQ(pal[white].r, 63);
        EXPECT_EQ(pal[17].b, d.pal[17].b);
        destroy_bitmap(b);
    }
    EXPECT_EQ(access("scr_3.bmp", F_OK), -1);
}

TEST(screens_screenshot, a_picture_that_cannot_be_written_is_reported_and_nothing_is_left) {
    scene_data d;
    temp_folder dir;
    screenshot = 0;
    // Declared after the folder, so it ends before the folder is removed.
    const no_room_for_files full;
    sys_last_message[0] = 0;
    key[KEY_PRTSCR] = 1;
    take_screenshot();
    EXPECT_FALSE(key[KEY_PRTSCR]);
    EXPECT_STREQ(sys_last_message, "Could not save screenshot");
    EXPECT_EQ(access("scr_0.bmp", F_OK), -1) << "an empty picture was left";
}
