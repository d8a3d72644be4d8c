// Walking: the camera that follows from the middle column, side probes, pick-ups, ledges.
#include <gtest/gtest.h>

#include "player_fixture.h"

namespace {

// The hero standing on solid ground in row 12 of a level `cols` wide.
void on_ground(int32_t cols = 60) {
    reset_hero_world(cols, 15);
    fill_row(map, 12, 1);
    stand_on_row(12);
}

struct step_case {
    int32_t x, camera_x, direction, bonus;
    int32_t want_x, want_camera_x;
};

TEST(hero_walk, camera_follows_from_exactly_the_middle_column) {
    // 60 columns: the camera goes up to 32 * 60 - 642 = 1278.
    const step_case cases[] = {
        {319, 0, 0, 0, 320, 0},       {320, 0, 0, 0, 320, 1},       {321, 0, 0, 0, 322, 0},
        {320, 1277, 0, 0, 320, 1278}, {320, 1278, 0, 0, 321, 1278}, {609, 1278, 0, 0, 610, 1278},
        {610, 1278, 0, 0, 610, 1278}, {321, 1278, 1, 0, 320, 1278}, {320, 1278, 1, 0, 320, 1277},
        {320, 1, 1, 0, 320, 0},       {320, 0, 1, 0, 319, 0},       {2, 0, 1, 0, 1, 0},
        {1, 0, 1, 0, 1, 0},           {320, 100, 0, 1, 321, 100},   {320, 100, 1, 1, 319, 100},
    };
    for (const step_case& sc : cases) {
        SCOPED_TRACE(testing::Message() << "x " << sc.x << " camera " << sc.camera_x << " dir "
                                        << sc.direction << " bonus " << sc.bonus);
        on_ground();
        player1.x = sc.x;
        mapc.x = sc.camera_x;
        player1.direction = static_cast<int16_t>(sc.direction);
        player1.bonus = static_cast<int16_t>(sc.bonus);
        moving();
        EXPECT_EQ(player1.x, sc.want_x);
        EXPECT_EQ(mapc.x, sc.want_camera_x);
        EXPECT_EQ(player1.walking, 1);
        EXPECT_EQ(player1.jump_state, 0);
    }
}

TEST(hero_walk, walking_right_from_300_reaches_320_then_scrolls) {
    on_ground();
    player1.x = 300;
    press_once();
    key[p1_key.right] = 1;
    for (int t = 0; t < 50; ++t) hero_tick();
    EXPECT_EQ(player1.x, 320);
    EXPECT_EQ(mapc.x, 30);
    EXPECT_EQ(player1.direction, 0);
}

TEST(hero_walk, both_keys_step_right_then_left_and_face_left) {
    on_ground();
    press_once();
    key[p1_key.right] = key[p1_key.left] = 1;
    keys();
    EXPECT_EQ(player1.x, 100);
    EXPECT_EQ(player1.direction, 1);
    EXPECT_EQ(player1.walking, 1);

    // A wall right ahead refuses the right step; the left one is taken.
    map[10][4] = 1;  // column of world x 128..159, the row of the hero's middle
    player1.x = 97;  // right edge at 127
    keys();
    EXPECT_EQ(player1.x, 96);
}

TEST(hero_walk, a_refused_step_still_animates) {
    const int32_t walls[] = {1, 99, tile::ceiling_hazard, tile::floor_hazard, tile::exit_closed,
                             tile::exit_open, 300};
    for (int32_t id : walls) {
        SCOPED_TRACE(id);
        on_ground();
        player1.x = 97;
        map[11][4] = id;  // beside the hero's feet
        press_once();
        key[p1_key.right] = 1;
        for (int t = 0; t < 3; ++t) hero_tick();
        EXPECT_EQ(player1.x, 97);
        EXPECT_EQ(player1.walking, 1);
        EXPECT_EQ(player1.frame, 3);  // advanced in the two ticks after the first keyboard pass
        EXPECT_EQ(map[11][4], id);
    }
}

TEST(hero_walk, passable_tiles_let_the_step_through) {
    const int32_t open[] = {0, 100, 150, 186, 187, 202, -5};
    for (int32_t id : open) {
        SCOPED_TRACE(id);
        on_ground();
        player1.x = 97;
        map[10][4] = map[11][4] = id;
        player1.direction = 0;
        moving();
        EXPECT_EQ(player1.x, 98);
    }
}

TEST(hero_walk, gem_in_map_ahead_is_collected_once_and_refuses_the_step) {
    on_ground();
    player1.x = 97;
    map[11][4] = tile::gem;  // the right edge's middle and bottom probes share this cell
    const sound_log sounds;
    press_once();
    key[p1_key.right] = 1;
    keys();
    EXPECT_EQ(player1.gems, 1);
    EXPECT_EQ(sounds.of(12), 1);
    EXPECT_EQ(map[11][4], 0);
    EXPECT_EQ(player1.x, 97);
    keys();
    EXPECT_EQ(player1.x, 98);
    EXPECT_EQ(player1.gems, 1);
}

TEST(hero_walk, gem_in_mask_over_scenery_is_collected_and_the_step_taken) {
    on_ground();
    player1.x = 97;
    map[10][4] = 150;
    mask[10][4] = tile::gem;
    player1.direction = 0;
    moving();
    EXPECT_EQ(player1.gems, 1);
    EXPECT_EQ(mask[10][4], 0);
    EXPECT_EQ(map[10][4], 150);
    EXPECT_EQ(player1.x, 98);
}

TEST(hero_walk, gem_in_mask_over_empty_map_is_not_touched) {
    on_ground();
    player1.x = 97;
    mask[10][4] = tile::gem;
    player1.direction = 0;
    moving();
    EXPECT_EQ(player1.gems, 0);
    EXPECT_EQ(mask[10][4], tile::gem);
    EXPECT_EQ(player1.x, 98);
}

TEST(hero_walk, a_switch_in_mask_changes_what_the_map_probe_reads) {
    // The switch opens the colour block under it, and the re-read finds the open block.
    on_ground();
    player1.x = 97;
    map[10][4] = tile::block1;
    mask[10][4] = tile::switch1;
    player1.direction = 0;
    moving();
    EXPECT_EQ(player1.switch1, 1);
    EXPECT_EQ(map[10][4], tile::block1_open);
    EXPECT_EQ(player1.x, 98);
}

TEST(hero_walk, closed_exit_is_taken_as_an_item_once_all_gems_are_in) {
    on_ground();
    player1.gems_needed = player1.gems = 0;
    player1.x = 97;
    map[10][4] = tile::exit_closed;
    player1.direction = 0;
    moving();
    EXPECT_EQ(map[10][4], 0);
    EXPECT_EQ(player1.x, 97);
}

TEST(hero_walk, step_off_a_ledge_starts_a_fall_even_if_refused) {
    // No ground at all, a wall right ahead: the step is refused, the fall starts.
    reset_hero_world();
    player1.x = 97;
    player1.y = 100;
    map[3][4] = 1;
    player1.direction = 0;
    moving();
    EXPECT_EQ(player1.x, 97);
    EXPECT_EQ(player1.jump_state, 2);
    EXPECT_EQ(player1.jump_count, 103);
    EXPECT_EQ(player1.fall_speed, 2);
}

TEST(hero_walk, what_holds_a_walking_hero) {
    struct ground_case {
        int32_t id;
        bool falls;
    };
    const ground_case cases[] = {
        {1, false},   {190, false}, {tile::ceiling_hazard, false}, {tile::exit_closed, false},
        {150, true},  {tile::floor_hazard, true}, {tile::gem, true}, {tile::bonus, true},
    };
    for (const ground_case& gc : cases) {
        SCOPED_TRACE(gc.id);
        reset_hero_world();
        map[12][4] = gc.id;
        player1.x = 128;  // both edges over column 4, before and after the step
        stand_on_row(12);
        player1.direction = 0;
        moving();
        EXPECT_EQ(player1.jump_state == 2, gc.falls);
        EXPECT_EQ(player1.x, 129);
    }
}

TEST(hero_walk, standing_test_uses_the_candidate_position) {
    // Ground under column 4 only; the hero's edges stand over columns 4 and 5, and the step
    // to x 160 puts both over column 5.
    reset_hero_world();
    map[12][4] = 1;
    player1.x = 159;
    stand_on_row(12);
    player1.direction = 0;
    moving();
    EXPECT_EQ(player1.x, 160);
    EXPECT_EQ(player1.jump_state, 2);
    EXPECT_EQ(player1.jump_count, 103);
}

TEST(hero_walk, a_rising_hero_is_not_made_to_fall) {
    reset_hero_world();
    player1.jump_state = 1;
    player1.direction = 0;
    moving();
    EXPECT_EQ(player1.jump_state, 1);
    EXPECT_EQ(player1.x, 101);
}

TEST(hero_walk, probes_at_the_layer_edge_read_safely) {
    // A camera beyond its range puts the right edge in column 300, which in memory is column 0
    // of the next row; a block there must not stop the step.
    reset_hero_world(layer_size, layer_size);
    for (int r = 0; r < layer_size; ++r) map[r][0] = 1;
    fill_row(map, 12, 1, 1, layer_size - 1);
    mapc.x = 8970;
    player1.x = 600;  // right edge of the candidate at world x 9601
    stand_on_row(12);
    player1.direction = 0;
    moving();
    EXPECT_EQ(player1.x, 601);
    EXPECT_EQ(player1.jump_state, 0);

    // At the bottom of a full-height level the standing test reads row 300: empty, so the
    // hero starts to fall; a read that strayed into mask's first row would find ground.
    reset_hero_world(layer_size, layer_size);
    fill_row(mask, 0, 1);
    mapc.y = cell_pixels * layer_size - 482;
    player1.y = 441;  // bottom row 9597 lies in row 299, the last of the layer
    player1.direction = 0;
    moving();
    EXPECT_EQ(player1.x, 101);
    EXPECT_EQ(player1.jump_state, 2);
}

}  // namespace
