// The logic tick of play: star pulse, invincibility blink, the end of a life or level, and the
// bonus level's scrolling view with its ground test.
#include <ostream>
#include <string>

#include "spine_fixture.h"

namespace {

// A failed ASSERT leaves only this helper, not the test that called it, so the caller's checks
// still run after the tick reported here.
void ticks(int n, int& scroll) {
    for (int i = 0; i < n; ++i) ASSERT_EQ(run_tick(scroll), tick_end::none) << "tick " << i;
}
// Starts with a fresh scroll on each call. Tests that follow the moving view over several calls
// pass their own, since the view moves on every second tick and the count must carry over.
void ticks(int n) {
    int scroll = 0;
    ticks(n, scroll);
}

}  // namespace

// A step changes the width by 2 and x by 1 the other way, which keeps the star centred. Fifteen
// steps take 32 down to 2 and x from 420 to 435; fifteen more undo it. star_id is 0 while it
// shrinks and 1 while it grows.
TEST(spine_tick, star_steps_every_fourteen_ticks_and_pulses_between_32_and_2) {
    spine_level();
    ticks(13);
    EXPECT_EQ(star_width, 32);
    EXPECT_EQ(star_x, 420);
    ticks(1);  // tick 14: first step
    EXPECT_EQ(star_width, 30);
    EXPECT_EQ(star_x, 421);
    EXPECT_EQ(starcounter, 0);
    ticks(14 * 14);  // 15 steps in all: narrowest, turns to growing
    EXPECT_EQ(star_width, 2);
    EXPECT_EQ(star_x, 435);
    EXPECT_EQ(star_id, 1);
    ticks(14);
    EXPECT_EQ(star_width, 4);
    EXPECT_EQ(star_x, 434);
    ticks(14 * 14);  // 30 steps: back to the full star, shrinking again
    EXPECT_EQ(star_width, 32);
    EXPECT_EQ(star_x, 420);
    EXPECT_EQ(star_id, 0);
    ticks(14);
    EXPECT_EQ(star_width, 30);
}

TEST(spine_tick, star_pulse_never_set_up_by_a_level_load_stays_in_range) {
    spine_level();
    // As at program start, before any clear_var (the save room entered from the menu).
    star_width = star_x = star_id = starcounter = 0;
    // Forty steps, more than the 30 of a full pulse, so both turning points are passed.
    for (int i = 0; i < 14 * 40; ++i) {
        ASSERT_EQ(run_tick(), tick_end::none);
        // The width is still the 0 set above until the first step, on the tick with i = 13; from
        // there it must be in range.
        if (i < 13) continue;  // no step yet
        ASSERT_GE(star_width, 2) << "tick " << i;
        ASSERT_LE(star_width, 32) << "tick " << i;
    }
}

TEST(spine_tick, invincible_hero_is_shown_ten_ticks_and_hidden_twenty_five) {
    spine_level();
    player1.invincible = 1;
    player1.invincible_time = 2;
    std::string pattern;
    for (int i = 0; i < 70; ++i) {
        ASSERT_EQ(run_tick(), tick_end::none);
        // Judged after the tick has counted: the first tick gives blink 1, so 1 to 9 are shown, 10
        // to 34 hidden, and the 35th tick wraps to 0, the tenth shown one.
        pattern += player1.blink >= 10 ? '-' : '#';  // the frame after this tick hides the hero
    }
    const std::string period = std::string(9, '#') + std::string(25, '-') + "#";
    EXPECT_EQ(pattern, period + period);
    EXPECT_EQ(player1.invincible, 1);
}

TEST(spine_tick, invincibility_ends_when_its_time_drops_below_zero_and_blink_stays) {
    spine_level();
    player1.invincible = 1;
    player1.blink = 19;
    // Calling the tick directly lets no virtual time pass, so the one-second timer cannot change
    // this value between the checks.
    player1.invincible_time = 0;
    ticks(1);
    EXPECT_EQ(player1.invincible, 1) << "0 seconds left is still invincible";
    EXPECT_EQ(player1.blink, 20);
    player1.invincible_time = -1;
    ticks(1);
    EXPECT_EQ(player1.invincible, 0);
    EXPECT_EQ(player1.blink, 21) << "the tick that ends it still counts the blink";
    ticks(5);
    EXPECT_EQ(player1.blink, 21);
}

// Neither clock stops at 0. The tests for the end of a life and of invincibility look for a value
// below zero, so the timer has to be able to go there.
TEST(spine_tick, game_timer_counts_down_both_clocks_and_cycle_counter_adds_a_tick) {
    spine_level();
    player1.time = 0;
    player1.invincible_time = 0;
    cycles = 0;
    game_timer();
    EXPECT_EQ(player1.time, -1);
    EXPECT_EQ(player1.invincible_time, -1);
    cycle_counter();
    cycle_counter();
    EXPECT_EQ(cycles, 2);
}

// The end of a life or level, one case per row.
struct end_case {
    const char* what;
    int32_t y, energy, time;
    int16_t bonus;
    // As the rows below use it: 0 a normal level, 1 the save room, 2 bonus item taken, 3 a custom
    // level.
    int32_t room;
    tick_end expected;
};

// GoogleTest finds this by the argument's type and prints the row's name in a failure instead of
// its raw bytes.
void PrintTo(const end_case& c, std::ostream* os) { *os << c.what; }

class spine_end : public ::testing::TestWithParam<end_case> {};

TEST_P(spine_end, decides_by_fall_energy_and_time) {
    ASSERT_EQ(init_headless(), 0) << sys_last_message;
    const end_case& c = GetParam();
    spine_level();
    // Set after spine_level, which puts the hero back to its starting state and would undo these.
    player1.y = c.y;
    player1.energy = c.energy;
    player1.time = c.time;
    player1.bonus = c.bonus;
    player1.room = static_cast<room_kind>(c.room);
    std::optional<stage> entered;
    int scroll = 0;
    EXPECT_EQ(run_tick(scroll, &entered), c.expected) << c.what;
    // A tick without a transfer leaves entered empty. Both a lost life and an ended level go back
    // to play.
    if (c.expected != tick_end::none) {
        EXPECT_EQ(entered, stage::play) << c.what;
    }
}

// The first rows stand in pairs on either side of a limit: y 440 and 441, energy 0 and -1, time 0
// and -1. In a bonus level the same three causes end the level without costing a life, and in the
// save room none of them ends anything.
INSTANTIATE_TEST_SUITE_P(
    cases, spine_end,
    ::testing::Values(
        end_case{"bottom row at 479", 440, 3, 10, 0, 0, tick_end::none},
        end_case{"bottom row reaches 480", 441, 3, 10, 0, 0, tick_end::life_lost},
        end_case{"energy 0 is alive", hero_y, 0, 10, 0, 0, tick_end::none},
        end_case{"energy -1", hero_y, -1, 10, 0, 0, tick_end::life_lost},
        end_case{"time 0 is alive", hero_y, 3, 0, 0, 0, tick_end::none},
        end_case{"time -1", hero_y, 3, -1, 0, 0, tick_end::life_lost},
        end_case{"bonus item taken is a normal level", hero_y, 3, -1, 0, 2, tick_end::life_lost},
        end_case{"custom level", 441, 3, 10, 0, 3, tick_end::life_lost},
        end_case{"bonus level: fall", 441, 3, 10, 1, 0, tick_end::level_ended},
        end_case{"bonus level: energy", hero_y, -1, 10, 1, 0, tick_end::level_ended},
        end_case{"bonus level: time", hero_y, 3, -1, 1, 0, tick_end::level_ended},
        end_case{"save room: fall", 441, 3, 10, 0, 1, tick_end::none},
        end_case{"save room: energy", hero_y, -1, 10, 0, 1, tick_end::none},
        end_case{"save room: time", hero_y, 3, -1, 0, 1, tick_end::none}));

TEST(spine_tick, save_room_goes_on_with_its_clock_below_zero) {
    spine_level();
    player1.room = room_kind::save_room;
    player1.time = -50;
    ticks(100);
    EXPECT_EQ(player1.time, -50);
    // 100 ticks hold 7 whole steps of 14, and 32 - 7 * 2 = 18.
    EXPECT_EQ(star_width, 18) << "the tick went on after the end test";
}

TEST(spine_bonus, view_advances_a_pixel_every_two_ticks_and_the_hero_keeps_its_place) {
    spine_level(40);  // the view stops at 32 * 40 - 642 = 638
    player1.bonus = 1;
    int scroll = 0;
    ticks(1, scroll);
    EXPECT_EQ(mapc.x, 0);
    EXPECT_EQ(player1.x, hero_x);
    ticks(1, scroll);
    EXPECT_EQ(mapc.x, 1);
    // x is a place on the screen, so it drops by one for each pixel the view moves; mapc.x + x,
    // the place in the level, stays 100.
    EXPECT_EQ(player1.x, hero_x - 1);
    ticks(98, scroll);
    EXPECT_EQ(mapc.x, 50);
    EXPECT_EQ(mapc.x + player1.x, hero_x);
    EXPECT_EQ(player1.jump_state, 0);
}

TEST(spine_bonus, view_stops_two_pixels_short_of_the_map_edge) {
    spine_level(40);
    player1.bonus = 1;
    // Two pixels before the stop: 4 ticks make the two steps to 638, and the 40 after them must
    // move neither the view nor the hero.
    mapc.x = 636;
    player1.x = 300;
    int scroll = 0;
    ticks(4, scroll);
    EXPECT_EQ(mapc.x, 638);
    EXPECT_EQ(player1.x, 298);
    ticks(40, scroll);
    EXPECT_EQ(mapc.x, 638);
    EXPECT_EQ(player1.x, 298);
}

TEST(spine_bonus, hero_at_the_left_edge_is_carried_until_the_view_stops) {
    spine_level(40);
    player1.bonus = 1;
    player1.x = 0;
    // Eight pixels before the stop, so 16 ticks reach it. The hero cannot go below screen x 0, so
    // its place in the level grows from 630 to 638 instead of staying.
    mapc.x = 630;
    int scroll = 0;
    ticks(16, scroll);
    EXPECT_EQ(mapc.x, 638);
    EXPECT_EQ(player1.x, 0) << "carried: its world x grew with the view";
    ticks(10, scroll);
    EXPECT_EQ(mapc.x, 638);
    EXPECT_EQ(player1.x, 0);
}

TEST(spine_bonus, no_scroll_outside_bonus_levels) {
    spine_level(40);
    int scroll = 0;
    // In a bonus level these 20 ticks would move the view by 10 pixels.
    ticks(20, scroll);
    EXPECT_EQ(mapc.x, 0);
    EXPECT_EQ(player1.x, hero_x);
}

// Ground under both feet after the keys; the hero's columns are 3 and 4 (world x 100..130).
struct ground_case {
    // Cell ids put into the floor row under each foot; an id either supports the hero or counts as
    // a gap.
    int32_t left, right;
    bool falls;
};

void PrintTo(const ground_case& c, std::ostream* os) { *os << c.left << "/" << c.right; }

class spine_ground : public ::testing::TestWithParam<ground_case> {};

TEST_P(spine_ground, standing_hero_falls_only_without_support_under_both_feet) {
    const ground_case& c = GetParam();
    spine_level(40);
    player1.bonus = 1;
    map[floor_row][3] = c.left;
    map[floor_row][4] = c.right;
    // A single tick, because the view moves on the second one; the feet are still over columns 3
    // and 4 when the ground is tested.
    ticks(1);
    EXPECT_EQ(player1.jump_state, c.falls ? 2 : 0) << c.left << " / " << c.right;
    EXPECT_EQ(player1.jump_count, 0) << "the fall starts with the count as it was";
}

// The ids lie at the edges of the ranges: 0, 100 to 186 and 204 to 220 give no support, while
// their neighbours 1, 99, 187, 203 and 221 do. One supporting foot is enough, as in 223/100.
INSTANTIATE_TEST_SUITE_P(
    ids, spine_ground,
    ::testing::Values(ground_case{0, 0, true}, ground_case{100, 186, true}, ground_case{204, 220, true},
                      ground_case{0, 1, false}, ground_case{99, 0, false}, ground_case{187, 0, false},
                      ground_case{0, 202, false}, ground_case{203, 0, false}, ground_case{221, 0, false},
                      ground_case{0, 222, false}, ground_case{223, 100, false}));

TEST(spine_ground_test, rising_hero_over_a_gap_keeps_rising) {
    spine_level(40);
    player1.bonus = 1;
    map[floor_row][3] = map[floor_row][4] = 0;
    // State 1 is rising and 2 falling. The same gap makes a standing hero fall, so the ground test
    // must leave a rising one alone.
    player1.jump_state = 1;
    player1.jump_height = 50;
    ticks(1);
    EXPECT_EQ(player1.jump_state, 1);
}

TEST(spine_ground_test, probe_outside_the_layers_reads_as_empty) {
    spine_level(40);
    player1.bonus = 1;
    // The probe lies 40 pixels below the hero's y, so mapc.y + 240 is exactly layer_size *
    // cell_pixels, the first pixel past the last row.
    mapc.y = layer_size * cell_pixels - hero_y - 40;  // the row below the feet is row 300
    ticks(1);
    EXPECT_EQ(player1.jump_state, 2);

    // Builds the level again, which also undoes the moved view and the fall from the first half.
    spine_level(40);
    player1.bonus = 1;
    // The feet are then at -100 and -70 in the level, so both columns are negative.
    mapc.x = -200;  // both feet left of column 0
    ticks(1);
    EXPECT_EQ(player1.jump_state, 2);
}
