/*
 * Puts the player globals and swap_screen in a known state, calls draw_score and reads the pixels
 * back to see what was drawn where. status_case sets the starting values, each test changes the
 * few it is about, and px and count_colour do the checking. The state is global and drawing adds
 * to what is already on the canvas, so a second draw within one test needs a clear_to_color first.
 */
#include <gtest/gtest.h>

#include "render/status.h"
#include "render_fixture.h"

using namespace rtest;

namespace {

constexpr int ground = 3;  // what lies under the status bar in these tests

struct status_case : scene_data {
    status_case() {
        player1.lives = 3;
        player1.energy = 3;
        player1.score = 120;
        player1.time = 99;
        player1.gems = 0;
        player1.gems_needed = 5;
        player1.save_tokens = 0;
        player1.switch1 = player1.switch2 = player1.switch3 = 0;
        player1.max_jump = 111;
        player1.room = room_kind::normal;
        star_x = 420;
        star_width = 32;
        clear_to_color(swap_screen, ground);
    }
    int colour(int x, int y, int w, int h, int c) { return count_colour(swap_screen, x, y, w, h, c); }
};

}  // namespace

TEST(render_status, icons_at_their_places) {
    status_case s;
    player1.save_tokens = 2;
    player1.switch1 = player1.switch2 = player1.switch3 = 1;
    draw_score();
    const struct {
        int id, x, y;
    } icons[] = {{tile::extra_life, 10, 5}, {tile::energy, 92, 5},   {tile::energy, 124, 5},
                 {tile::energy, 156, 5},    {tile::save_token, 10, 40}, {tile::switch1, 70, 40},
                 {tile::switch2, 90, 40},   {tile::switch3, 110, 40}, {tile::jump_item, 200, 5}};
    for (const auto& i : icons) EXPECT_EQ(px(swap_screen, i.x + 1, i.y + 31), i.id) << "tile " << i.id;
    // The icons stand 32 apart from 92, so a fourth would begin at 92 + 3 * 32 = 188.
    EXPECT_EQ(px(swap_screen, 188, 20), ground);  // no fourth energy icon
    EXPECT_EQ(s.colour(420, 5, 32, 32, star_colour), 32 * 32);
    // The numbers: lives, time, score, gems and tokens, in white.
    EXPECT_GT(s.colour(42, 5, 16, 8, white), 0);
    EXPECT_GT(s.colour(590, 5, 24, 8, white), 0);
    EXPECT_GT(s.colour(310, 5, 24, 8, white), 0);
    EXPECT_GT(s.colour(460, 5, 24, 8, white), 0);
    EXPECT_GT(s.colour(46, 40, 8, 8, white), 0);
}

TEST(render_status, the_save_room_hides_time_star_and_gem_count) {
    status_case s;
    player1.room = room_kind::save_room;
    draw_score();
    // The areas are larger than the drawn items, so a number or star moved by a few pixels is
    // still caught.
    EXPECT_EQ(s.colour(590, 0, 50, 40, white), 0);
    EXPECT_EQ(s.colour(400, 0, 140, 40, star_colour), 0);
    EXPECT_EQ(s.colour(460, 0, 80, 40, white), 0);
    EXPECT_GT(s.colour(42, 5, 16, 8, white), 0);   // lives
    EXPECT_GT(s.colour(310, 5, 24, 8, white), 0);  // score
    EXPECT_EQ(px(swap_screen, 100, 20), tile::energy);
}

TEST(render_status, the_star_pulses_until_the_gems_are_in) {
    status_case s;
    star_x = 435;
    star_width = 2;
    draw_score();
    // Two columns of 32 rows: 435 and 436, rows 5 to 36. The next checks pin the two corners and
    // the column just left.
    EXPECT_EQ(s.colour(420, 5, 32, 32, star_colour), 2 * 32);
    EXPECT_EQ(px(swap_screen, 435, 5), star_colour);
    EXPECT_EQ(px(swap_screen, 436, 36), star_colour);
    EXPECT_EQ(px(swap_screen, 434, 5), ground);

    // All gems in, or none needed: the star stands still at its own size at 420.
    for (int needed : {5, 0}) {
        // star_x and star_width keep their pulse values 435 and 2, so a full star at 420 shows
        // that they are ignored.
        clear_to_color(swap_screen, ground);
        player1.gems = needed == 0 ? 0 : 5;
        player1.gems_needed = needed;
        draw_score();
        EXPECT_EQ(s.colour(420, 5, 32, 32, star_colour), 32 * 32) << "needed " << needed;
    }
}

TEST(render_status, no_energy_no_icon) {
    status_case s;
    for (int e : {0, -1}) {
        clear_to_color(swap_screen, ground);
        player1.energy = e;
        draw_score();
        EXPECT_EQ(s.colour(0, 0, 640, 480, tile::energy), 0) << "energy " << e;
    }
}

TEST(render_status, jump_icon_translucent_until_the_jump_item_is_taken) {
    status_case s;
    player1.max_jump = 111;
    draw_score();
    EXPECT_EQ(px(swap_screen, 216, 20), tile::jump_item);

    clear_to_color(swap_screen, ground);
    player1.max_jump = 75;
    draw_score();
    const int blended = s.trans.data[tile::jump_item][ground];
    // If the table gave the icon's own colour, solid and blended drawing would look alike and the
    // checks below would prove nothing.
    ASSERT_NE(blended, tile::jump_item);
    EXPECT_EQ(px(swap_screen, 216, 20), blended);
    EXPECT_EQ(s.colour(200, 5, 32, 32, blended), 32 * 32);
    // The solid mode is back afterwards: a later plain fill is not blended.
    rectfill(swap_screen, 0, 100, 10, 110, 9);
    EXPECT_EQ(px(swap_screen, 5, 105), 9);
}

TEST(render_status, negative_time_and_wide_numbers_print_as_they_are) {
    status_case s;
    // Characters are 8 wide: "-1" fills the cells at 590 and 598, and the 2 of "12" the one at 50,
    // after the 1 at 42.
    player1.time = -1;
    player1.lives = 12;
    draw_score();
    // "-1": the minus sign occupies the first character cell.
    EXPECT_GT(s.colour(590, 5, 8, 8, white), 0);
    EXPECT_GT(s.colour(598, 5, 8, 8, white), 0);
    EXPECT_GT(s.colour(50, 5, 8, 8, white), 0);  // second digit of the lives
}
