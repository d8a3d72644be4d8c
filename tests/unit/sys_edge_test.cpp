// The platform edge: frames copied to the screen row by row where they changed (anything drawn
// straight onto the screen forces a whole copy), and the file selector keeping its own keys.
#include <gtest/gtest.h>
#include <allegro.h>
#include "core/sys.h"

namespace {

struct present_test : ::testing::Test {
    BITMAP* frame = nullptr;
    void SetUp() override {
        sys_init_headless();
        frame = create_bitmap(640, 480);
        clear_to_color(frame, 7);
        clear_to_color(sys_screen(), 0);
    }
    void TearDown() override { destroy_bitmap(frame); }
};

TEST_F(present_test, unchanged_rows_are_not_copied_again) {
    sys_present(frame);
    EXPECT_EQ(getpixel(screen, 10, 100), 7);
    // Paint the screen behind the game's back (the global, not sys_screen): a repeated
    // frame leaves it, since its rows did not change.
    putpixel(screen, 10, 100, 3);
    sys_present(frame);
    EXPECT_EQ(getpixel(screen, 10, 100), 3);
    // A change in that row copies the whole row again.
    putpixel(frame, 600, 100, 9);
    sys_present(frame);
    EXPECT_EQ(getpixel(screen, 10, 100), 7);
    EXPECT_EQ(getpixel(screen, 600, 100), 9);
}

TEST_F(present_test, drawing_straight_on_the_screen_forces_a_whole_copy) {
    sys_present(frame);
    putpixel(sys_screen(), 20, 200, 5);  // a text drawn straight on the screen, say
    sys_present(frame);
    EXPECT_EQ(getpixel(screen, 20, 200), 7);
}

TEST_F(present_test, a_palette_change_forces_a_whole_copy) {
    sys_present(frame);
    putpixel(screen, 30, 300, 5);
    PALETTE pal;
    get_palette(pal);
    sys_set_palette(pal);
    sys_present(frame);
    EXPECT_EQ(getpixel(screen, 30, 300), 7);
}

TEST_F(present_test, every_changed_run_of_rows_arrives) {
    sys_present(frame);
    for (int y : {0, 1, 2, 240, 479}) putpixel(frame, 5, y, 11);
    sys_present(frame);
    for (int y = 0; y < 480; ++y)
        EXPECT_EQ(getpixel(screen, 5, y), (y <= 2 || y == 240 || y == 479) ? 11 : 7) << "row " << y;
}

}  // namespace

namespace {

TEST(file_selector, the_escape_that_cancels_it_is_not_left_for_the_menu) {
    sys_init_headless();
    char path[500] = "custom levels/";
    sys_file_select_answer = nullptr;
    key[KEY_ESC] = 1;  // held while the selector was cancelled
    EXPECT_EQ(sys_file_select("Load file", path, "LEV", sizeof path), 0);
    EXPECT_EQ(key[KEY_ESC], 0);
    EXPECT_STREQ(path, "custom levels/");
}

}  // namespace
