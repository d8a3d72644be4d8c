// Jumping, falling and landing, tick by tick, with the keyboard pass building the jump.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/pad.h"
#include "game/stages.h"
#include "player_fixture.h"

namespace {

constexpr int until_landing = -1;

struct jump_run {
    int32_t apex = 0;      // pixels above the take-off
    int land_tick = -1;    // tick of the landing, counted from the tick the key went down
    int32_t rest_y = 0;    // world y after landing
    std::vector<int> dy;   // world y change of every tick from tick 0 to the landing tick
};

enum class jump_by { key, pad };

// The jump key (or the pad's button 0) goes down in tick 0 and is held for `hold` keyboard
// passes (or until the landing releases it). Ticks run gravity first and the keyboard pass
// last; the pad is read into the key table right before it, as the frame loop does.
jump_run run_jump(int32_t max_jump, int hold, int max_ticks = 1000, jump_by by = jump_by::key) {
    player1.max_jump = max_jump;
    if (by == jump_by::key) press_once();  // a pad press is a press in the key buffer itself
    pad_fake_plugged = by == jump_by::pad;
    auto hold_jump = [&](bool down) {
        if (by == jump_by::key) key[p1_key.jump] = down ? 1 : 0;
        else pad_fake.button[pad_config.jump] = down;
    };
    jump_run out;
    const int32_t take_off = world_y();
    int32_t top = take_off, last = take_off;
    if (hold == until_landing) hold_jump(true);
    for (int t = 0; t < max_ticks; ++t) {
        gravity();
        anim_char();
        top = std::min(top, world_y());
        out.dy.push_back(world_y() - last);
        last = world_y();
        if (t > 0 && player1.jump_state == 0) {
            out.land_tick = t;
            break;
        }
        if (hold != until_landing) hold_jump(t < hold);
        pad_tick(pad_use::play);
        keys();
    }
    out.apex = take_off - top;
    out.rest_y = world_y();
    return out;
}

// The world y change of each of `n` ticks, tick t being `tick(t)`.
template <class tick_fn>
std::vector<int> y_steps(int n, tick_fn tick) {
    std::vector<int> dy;
    for (int t = 0; t < n; ++t) {
        const int32_t before = world_y();
        tick(t);
        dy.push_back(world_y() - before);
    }
    return dy;
}

// Flat solid ground in row 12, open air above; the hero rests on it at world y 345.
void flat_ground() {
    reset_hero_world();
    fill_row(map, 12, 1);
    stand_on_row(12);
}

void hero_tick_with_pad() {
    gravity();
    anim_char();
    pad_tick(pad_use::play);
    keys();
}

struct jump_case {
    int32_t max_jump;
    int hold;
    int32_t apex;
    int land_tick;
};

const jump_case jump_table[] = {
    {75, 1, 14, 13},    {111, 1, 14, 13},   {75, 2, 20, 18},    {111, 2, 20, 18},
    {75, 5, 38, 33},    {111, 5, 38, 33},   {75, 10, 68, 61},   {111, 10, 68, 61},
    {75, 15, 98, 88},   {111, 15, 98, 88},  {75, 20, 106, 108}, {111, 20, 108, 109},
    {75, until_landing, 113, 124},          {111, until_landing, 167, 184},
};

TEST(hero_jump, table_of_hold_lengths) {
    for (const jump_case& jc : jump_table) {
        SCOPED_TRACE(testing::Message() << "max_jump " << jc.max_jump << " hold " << jc.hold);
        flat_ground();
        const jump_run r = run_jump(jc.max_jump, jc.hold);
        EXPECT_EQ(r.apex, jc.apex);
        EXPECT_EQ(r.land_tick, jc.land_tick);
        EXPECT_EQ(player1.jump_height, 5);
        EXPECT_EQ(player1.fall_speed, 2);
        EXPECT_EQ(player1.jump_count, 0);
    }
}

TEST(hero_jump, the_pads_button_0_jumps_as_the_jump_key_does) {
    for (const jump_case& jc : jump_table) {
        SCOPED_TRACE(testing::Message() << "max_jump " << jc.max_jump << " hold " << jc.hold);
        flat_ground();
        pad_feed_reset();
        const jump_run r = run_jump(jc.max_jump, jc.hold, 1000, jump_by::pad);
        EXPECT_EQ(r.apex, jc.apex);
        EXPECT_EQ(r.land_tick, jc.land_tick);
        EXPECT_EQ(player1.jump_height, 5);
    }
    // Held on after the landing, the button does not start another jump until pressed anew.
    flat_ground();
    run_jump(75, until_landing, 1000, jump_by::pad);
    for (int t = 0; t < 50; ++t) hero_tick_with_pad();
    EXPECT_EQ(player1.jump_state, 0);
    pad_fake.button[pad_config.jump] = false;
    hero_tick_with_pad();
    pad_fake.button[pad_config.jump] = true;
    hero_tick_with_pad();
    EXPECT_EQ(player1.jump_state, 1);
}

TEST(hero_jump, full_jump_profile_and_rest_two_pixels_higher) {
    flat_ground();
    const int32_t take_off = world_y();
    const jump_run r = run_jump(75, until_landing);
    const std::vector<std::pair<int, int>> expected = {
        {0, 1}, {-2, 50}, {-1, 13}, {0, 13}, {2, 30}, {3, 17}, {0, 1}};
    EXPECT_EQ(runs(r.dy), expected);
    EXPECT_EQ(r.rest_y, take_off - 2);
}

TEST(hero_jump, tap_profile) {
    flat_ground();
    const jump_run r = run_jump(75, 1);
    // Seven ticks up, one in which the last step up and the first step down cancel, then 3 px.
    const std::vector<std::pair<int, int>> expected = {{0, 1}, {-2, 7}, {0, 1}, {3, 4}, {0, 1}};
    EXPECT_EQ(runs(r.dy), expected);
}

TEST(hero_jump, key_held_while_falling_does_nothing) {
    reset_hero_world();
    player1.jump_state = 2;
    player1.jump_height = 20;
    press_once();
    key[p1_key.jump] = 1;
    keys();
    EXPECT_EQ(player1.jump_state, 2);
    EXPECT_EQ(player1.jump_height, 20);
}

TEST(hero_jump, landing_with_the_key_held_does_not_jump_again) {
    flat_ground();
    run_jump(75, until_landing);
    ASSERT_EQ(player1.jump_state, 0);
    EXPECT_EQ(key[p1_key.jump], 0);
    const int32_t rest = world_y();
    for (int t = 0; t < 50; ++t) hero_tick();
    EXPECT_EQ(player1.jump_state, 0);
    EXPECT_EQ(world_y(), rest);
    key[p1_key.jump] = 1;  // pressed again
    hero_tick();
    EXPECT_EQ(player1.jump_state, 1);
    EXPECT_EQ(player1.jump_height, 8);
}

struct spring_case {
    int32_t max_jump;
    int hold;
    int32_t apex;
};

TEST(hero_jump, spring_block_launches_higher_with_sound_13_once) {
    const spring_case cases[] = {
        {75, 1, 300}, {75, until_landing, 399}, {111, 1, 264}, {111, until_landing, 417}};
    for (const spring_case& sc : cases) {
        SCOPED_TRACE(testing::Message() << "max_jump " << sc.max_jump << " hold " << sc.hold);
        // A tall map: the camera follows the hero up and down.
        reset_hero_world(20, 40);
        fill_row(map, 35, 1);
        map[35][3] = map[35][4] = tile::spring;
        mapc.y = 700;
        stand_on_row(35);
        const sound_log sounds;
        const jump_run r = run_jump(sc.max_jump, sc.hold, 2000);
        EXPECT_EQ(r.apex, sc.apex);
        EXPECT_GT(r.land_tick, 0);
        EXPECT_EQ(sounds.of(13), 1);
    }
}

TEST(hero_jump, a_spring_in_mask_is_no_spring) {
    flat_ground();
    mask[12][3] = mask[12][4] = tile::spring;
    const sound_log sounds;
    EXPECT_EQ(run_jump(75, 1).apex, 14);
    EXPECT_EQ(sounds.of(13), 0);
}

TEST(hero_fall, step_off_a_ledge) {
    reset_hero_world();
    fill_row(map, 4, 1, 0, 4);  // a ledge ending at x 159
    player1.x = 159;
    stand_on_row(4);
    press_once();
    key[p1_key.right] = 1;
    keys();
    key[p1_key.right] = 0;
    ASSERT_EQ(player1.x, 160);
    EXPECT_EQ(player1.jump_state, 2);
    EXPECT_EQ(player1.jump_count, 103);
    const std::vector<int> dy = y_steps(105, [](int) { hero_tick(); });
    const std::vector<std::pair<int, int>> expected = {{2, 99}, {3, 6}};
    EXPECT_EQ(runs(dy), expected);
}

TEST(hero_fall, fall_with_jump_count_0) {
    reset_hero_world();
    player1.y = 50;
    player1.jump_state = 2;
    const std::vector<int> dy = y_steps(10, [](int) { gravity(); });
    const std::vector<std::pair<int, int>> expected = {{2, 1}, {3, 9}};
    EXPECT_EQ(runs(dy), expected);
}

// A rising hero whose head is 2 px below row 1 (pixels 32..63).
void rising_under_row_1(int32_t id) {
    reset_hero_world();
    fill_row(map, 1, id);
    player1.y = 64;
    player1.jump_state = 1;
    player1.jump_height = 41;
    player1.jump_count = 10;
}

TEST(hero_fall, head_bump) {
    const int32_t ceilings[] = {1, tile::floor_hazard, tile::exit_closed};
    for (int32_t id : ceilings) {
        SCOPED_TRACE(id);
        rising_under_row_1(id);
        const std::vector<int> dy = y_steps(130, [](int t) {
            gravity();
            if (t == 0) {
                EXPECT_EQ(player1.jump_state, 2);
            }
        });
        // 2 px down in the bump tick, 124 more of 2 px, then 3 px.
        const std::vector<std::pair<int, int>> expected = {{2, 125}, {3, 5}};
        EXPECT_EQ(runs(dy), expected);
    }
}

TEST(hero_fall, head_passes_scenery_and_platforms) {
    const int32_t open[] = {150, 190, tile::ceiling_hazard};
    for (int32_t id : open) {
        SCOPED_TRACE(id);
        rising_under_row_1(id);
        gravity();
        EXPECT_EQ(player1.jump_state, 1);
        EXPECT_EQ(player1.y, 62);
    }
}

TEST(hero_fall, ceiling_hazard_kills_in_the_tick_after_the_head_enters_it) {
    rising_under_row_1(tile::ceiling_hazard);
    gravity();
    ASSERT_EQ(player1.y, 62);
    const sound_log sounds;
    EXPECT_THROW(gravity(), stage_transfer);
    EXPECT_EQ(sounds.of(2), 1);  // the death sequence ran
}

TEST(hero_fall, ceiling_hazard_in_mask_kills_too) {
    rising_under_row_1(0);
    mask[2][3] = tile::ceiling_hazard;  // the row of the hero's top edge
    const sound_log sounds;
    EXPECT_THROW(gravity(), stage_transfer);
    EXPECT_EQ(sounds.of(2), 1);
}

TEST(hero_fall, top_of_the_map_turns_the_rise_into_a_fall) {
    reset_hero_world();
    player1.y = 2;
    player1.jump_state = 1;
    player1.jump_height = 50;
    player1.jump_count = 10;
    gravity();
    // y went to 0: jump_count 133, and the first falling step in the same tick.
    EXPECT_EQ(player1.jump_state, 2);
    EXPECT_EQ(player1.jump_count, 132);
    EXPECT_EQ(player1.y, 2);
    EXPECT_EQ(player1.fall_speed, 2);
}

struct camera_case {
    int32_t state, y, camera_y;
    int32_t want_y, want_camera_y;
};

TEST(hero_fall, vertical_camera) {
    // ay 40: the camera moves down until 32 * 40 - 482 = 798.
    const camera_case cases[] = {
        {1, 240, 100, 240, 98}, {1, 241, 100, 239, 100}, {1, 240, 1, 240, 0},
        {1, 240, 0, 238, 0},    {2, 240, 100, 240, 102}, {2, 239, 100, 241, 100},
        {2, 240, 797, 240, 799}, {2, 240, 798, 242, 798},
    };
    for (const camera_case& cc : cases) {
        SCOPED_TRACE(testing::Message() << cc.state << " " << cc.y << " " << cc.camera_y);
        reset_hero_world(20, 40);
        mapc.y = cc.camera_y;
        player1.y = cc.y;
        player1.jump_state = cc.state;
        player1.jump_height = cc.state == 1 ? 50 : 5;
        player1.jump_count = cc.state == 1 ? 10 : 0;
        gravity();
        EXPECT_EQ(player1.y, cc.want_y);
        EXPECT_EQ(mapc.y, cc.want_camera_y);
    }
}

TEST(hero_fall, one_way_platform_from_below_and_from_above) {
    // A platform in row 8 (pixels 256..287) over the ground of row 12.
    struct platform_case {
        int32_t max_jump;
        int32_t apex;
        int32_t surface;  // last pixel row above the cell the hero lands on
    };
    // 75: the apex leaves the feet inside the platform, so the hero falls through it onto
    // the ground; 111: the feet come down on it from the row above.
    const platform_case cases[] = {{75, 113, 12 * 32 - 1}, {111, 167, 8 * 32 - 1}};
    for (const platform_case& pc : cases) {
        SCOPED_TRACE(pc.max_jump);
        flat_ground();
        fill_row(map, 8, 190);
        const jump_run r = run_jump(pc.max_jump, until_landing);
        ASSERT_GT(r.land_tick, 0);
        EXPECT_EQ(r.apex, pc.apex);  // the head went up through the platform unhindered
        const int32_t bottom = world_y() + 38;
        EXPECT_LE(bottom, pc.surface);
        EXPECT_GE(bottom, pc.surface - 2);
    }
}

TEST(hero_fall, the_tick_that_ends_a_rise_probes_from_where_it_began) {
    // The feet start the tick in the top row of a platform (row 8 from 256). The last step
    // up lifts them above it, but the falling probes still see them inside: no landing.
    reset_hero_world();
    fill_row(map, 8, 190);
    player1.y = 256 - 38;
    player1.jump_state = 1;
    player1.jump_height = 10;
    player1.jump_count = 9;
    gravity();
    EXPECT_EQ(player1.jump_state, 2);
    EXPECT_EQ(player1.y, 256 - 38);  // 2 px up, then 2 px down
}

TEST(hero_fall, what_the_feet_land_on) {
    struct land_case {
        int32_t id;
        bool lands;
    };
    const land_case cases[] = {
        {1, true},    {tile::spring, true},        {99, true},  {150, false},
        {186, false}, {190, true},                 {tile::ceiling_hazard, true},
        {tile::exit_closed, true},                 {-7, true},
    };
    for (const land_case& lc : cases) {
        SCOPED_TRACE(lc.id);
        reset_hero_world();
        fill_row(map, 8, lc.id);
        player1.y = 180;  // bottom at 218, row 6: the feet come down from above
        player1.jump_state = 2;
        for (int t = 0; t < 40 && player1.jump_state == 2; ++t) gravity();
        EXPECT_EQ(player1.jump_state == 0, lc.lands);
        if (lc.lands) {
            EXPECT_LE(world_y() + 38, 255);
            EXPECT_GE(world_y() + 38, 253);
        }
    }
}

TEST(hero_fall, floor_hazard_lets_the_hero_sink_in_and_kills) {
    const bool in_mask[] = {false, true};
    for (bool front : in_mask) {
        SCOPED_TRACE(front);
        reset_hero_world();
        fill_row(front ? mask : map, 8, tile::floor_hazard);
        player1.y = 180;
        player1.jump_state = 2;
        const sound_log sounds;
        int ticks = 0;
        EXPECT_THROW(
            {
                for (; ticks < 40; ++ticks) gravity();
            },
            stage_transfer);
        EXPECT_GT(ticks, 0);
        EXPECT_EQ(sounds.of(2), 1);
    }
}

TEST(hero_fall, item_ahead_of_the_feet_in_map_holds_the_fall_in_mask_does_not) {
    const bool in_mask[] = {false, true};
    for (bool front : in_mask) {
        SCOPED_TRACE(front);
        reset_hero_world();
        player1.y = 185;  // bottom 223 in row 6, feet ahead at 225 in row 7
        player1.jump_state = 2;
        (front ? mask : map)[7][3] = tile::gem;
        const sound_log sounds;
        gravity();
        EXPECT_EQ(player1.gems, 1);
        EXPECT_EQ(sounds.of(12), 1);
        EXPECT_EQ((front ? mask : map)[7][3], 0);
        EXPECT_EQ(player1.y, front ? 187 : 185);
        gravity();
        EXPECT_EQ(player1.gems, 1);
        EXPECT_GT(player1.y, front ? 187 : 185);
    }
}

TEST(hero_fall, item_at_the_head_is_collected_once_and_holds_the_rise) {
    rising_under_row_1(0);
    map[1][4] = tile::points10;  // under the right edge (x 130)
    gravity();
    EXPECT_EQ(player1.score, 10);
    EXPECT_EQ(map[1][4], 0);
    EXPECT_EQ(player1.y, 64);
    EXPECT_EQ(player1.jump_count, 11);
    gravity();
    EXPECT_EQ(player1.score, 10);
    EXPECT_EQ(player1.y, 62);
}

TEST(hero_fall, closed_exit_is_an_item_once_all_gems_are_in) {
    reset_hero_world();
    player1.gems_needed = player1.gems = 2;
    player1.y = 185;
    player1.jump_state = 2;
    map[7][3] = tile::exit_closed;
    gravity();
    EXPECT_EQ(map[7][3], 0);
    EXPECT_EQ(player1.y, 185);
}

TEST(hero_fall, probes_at_the_layer_edge_read_empty) {
    // The right edge lies in column 300, just past the layer: in memory that is column 0
    // of the next row, which holds a block here. It must not be read as ground.
    reset_hero_world(layer_size, layer_size);
    mapc.x = 8970;
    player1.x = 620;  // world x 9590; right edge 9620
    player1.y = 180;
    player1.jump_state = 2;
    for (int r = 0; r < layer_size; ++r) map[r][0] = 1;
    for (int t = 0; t < 40; ++t) gravity();
    EXPECT_EQ(player1.jump_state, 2);

    // The bottom rows of a full-height level: the feet probes reach row 300 and the spring
    // test row 301; they read empty, and nothing is written there.
    // Rows 0 and 1 of mask hold a block and a spring: a read past the end of map that
    // strayed into them would land the hero or launch it.
    reset_hero_world(layer_size, layer_size);
    fill_row(mask, 0, 1);
    fill_row(mask, 1, tile::spring);
    mapc.y = cell_pixels * layer_size - 482;
    player1.y = 442;  // bottom row 9598, feet ahead in row 300
    player1.jump_state = 2;
    gravity();
    EXPECT_EQ(player1.y, 444);
    player1.jump_state = 1;
    player1.jump_height = 50;
    player1.jump_count = 0;
    const sound_log sounds;
    gravity();
    EXPECT_EQ(sounds.of(13), 0);
}

}  // namespace
