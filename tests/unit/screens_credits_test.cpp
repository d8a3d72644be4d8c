#include <gtest/gtest.h>

#include <vector>

#include "render/scene.h"
#include "render_fixture.h"
#include "screens/credits.h"

using namespace rtest;

namespace {

// What the still background of the roll is: the scene of the loaded level.
BITMAP* scene_copy() {
    BITMAP* b = create_bitmap(640, 480);
    draw_screen();
    blit(swap_screen, b, 0, 0, 0, 0, 640, 480);
    return b;
}

int differing(BITMAP* a, BITMAP* b, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < 640; ++x)
            if (getpixel(a, x, y) != getpixel(b, x, y)) ++n;
    return n;
}

}  // namespace

TEST(screens_credits, the_roll_ends_by_itself_after_1261_passes) {
    scene_data d;
    clear_keys();
    const long t0 = sys_virtual_ms();
    show_credits(swap_screen, def);
    EXPECT_EQ(sys_virtual_ms() - t0, 1261 * 20);  // one 20 ms rest per pass
    for (const CREDIT_LINE& row : credits) EXPECT_EQ(row.y, row.start_y) << row.text;
}

TEST(screens_credits, text_only_in_the_window_and_escape_ends_the_pass) {
    scene_data d;
    clear_keys();
    BITMAP* still = scene_copy();
    BITMAP* shown = create_bitmap(640, 480);
    std::vector<int> row0_y;
    input_script script([&](long step) {
        // Step 4k ends pass k. During pass 100 Escape goes down.
        if (step == 4 * 11) blit(sys_screen(), shown, 0, 0, 0, 0, 640, 480);  // after pass 11
        if (step == 4 * 11) row0_y.push_back(credits[0].y);
        if (step == 4 * 99 + 2) key[KEY_ESC] = 1;
    });
    const long t0 = sys_virtual_ms();
    show_credits(swap_screen, def);
    EXPECT_EQ(sys_virtual_ms() - t0, 100 * 20);  // Escape ends the roll at the end of its pass
    EXPECT_FALSE(key[KEY_ESC]);
    for (const CREDIT_LINE& row : credits) EXPECT_EQ(row.y, row.start_y) << row.text;

    // After 11 passes row 0 stands at y 359 and has not been drawn inside the window yet.
    ASSERT_EQ(row0_y.size(), 1u);
    EXPECT_EQ(row0_y[0], 359);
    EXPECT_EQ(differing(shown, still, 0, 480), 0);

    // The last picture (pass 100): row 0 at y 271 and row 1 at 311 inside the window, row 2
    // at 371 below it; outside rows 160..359 only the background.
    BITMAP* last = sys_screen();
    EXPECT_EQ(differing(last, still, 0, 160), 0);
    EXPECT_EQ(differing(last, still, 360, 480), 0);
    EXPECT_GT(count_colour(last, 220, 271, 8 * 7, 8, white), 0);
    EXPECT_GT(count_colour(last, 218, 311, 8 * 16, 8, white), 0);
    EXPECT_EQ(count_colour(last, 0, 160, 640, 271 - 160, white), count_colour(still, 0, 160, 640, 111, white));
    destroy_bitmap(still);
    destroy_bitmap(shown);
}

TEST(screens_credits, a_second_roll_shows_the_same_as_the_first) {
    scene_data d;
    clear_keys();
    std::vector<BITMAP*> pictures;
    input_script script([&](long step) {
        if (step == 4 * 150) {
            BITMAP* b = create_bitmap(640, 480);
            blit(sys_screen(), b, 0, 0, 0, 0, 640, 480);
            pictures.push_back(b);
            key[KEY_ESC] = 1;
        }
    });
    show_credits(swap_screen, def);
    input_script::step = 0;
    show_credits(swap_screen, def);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_GT(count_colour(pictures[0], 0, 160, 640, 200, white), 0);
    EXPECT_EQ(differing(pictures[0], pictures[1], 0, 480), 0);
    for (BITMAP* b : pictures) destroy_bitmap(b);
}

// Every row fits the 640-pixel screen in the game's own font (def.dat's), with a margin of 10
// at the right.
TEST(screens_credits, every_row_fits_the_screen) {
    sys_init_headless();
    set_color_conversion(COLORCONV_NONE);
    DATAFILE* game_def = load_datafile("data/def.dat");
    ASSERT_NE(game_def, nullptr);
    FONT* f = dat_font(game_def, defobj::font);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f, font) << "the game's font, not the library's";
    for (const CREDIT_LINE& row : credits) {
        EXPECT_GE(row.x, 0) << row.text;
        EXPECT_LE(row.x + text_length(f, row.text), 630) << row.text;
    }
    unload_datafile(game_def);
}
