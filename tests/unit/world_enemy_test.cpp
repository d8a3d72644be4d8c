// Enemies: step timing, the probe column and rows, turning, and the hit test.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "render/sprites.h"
#include "game/startup.h"
#include "core/state.h"
#include "world/enemy.h"
#include "world/particles.h"
#include "world_fixture.h"

namespace {

// A floor of solid blocks along row 2 (pixels 64..95), across the whole layer.
void lay_floor(int32_t id = 1) {
    // Every column is filled, so a probe that lands anywhere inside the layer finds ground. A case
    // that wants a hole, or another kind of ground, overwrites single tiles afterwards.
    for (int c = 0; c < layer_size; ++c) map[2][c] = id;
}

// An enemy standing on the floor of row 2: T = 32, T + height = 63 (the last pixel row
// above the floor).
ENEMY walker(int32_t x, int32_t width, int32_t direction, int32_t delay = 1) {
    ENEMY e{};
    e.x = x;
    e.y = 30;
    e.y_offset = 2;
    e.width = width;
    e.height = 31;
    e.direction = direction;
    // With the default delay of 1 an enemy steps on each move_enemy() call. The one-step table
    // relies on this, since it makes a single call and expects an effect at once.
    e.step_delay = delay;
    e.frame = 1;
    e.sprite = 1;
    return e;
}

class enemy_test : public ::testing::Test {
protected:
    // The zeroed enemy table matters: several tests below fill in only position and size and rely
    // on y_offset and the other fields being 0.
    void SetUp() override { reset_world(); }
};

TEST_F(enemy_test, step_delay_counts_from_the_level_reset) {
    lay_floor();
    numberofenemies = 3;
    enemies[0] = walker(64, 30, 0, 3);
    enemies[1] = walker(128, 30, 0, 0);
    enemies[2] = walker(192, 30, 0, -1);
    // The stale count must be wiped by clear_var(). The first step is expected at tick 3, which
    // only works if counting starts from 0 and not from 7.
    for (int i = 0; i < 3; ++i) enemies[i].step_count = 7;  // left over from an earlier level
    clear_var();
    std::vector<int> steps;
    for (int tick = 1; tick <= 10; ++tick) {
        const int32_t before = enemies[0].x;
        move_enemy();
        // Only ticks that move the enemy are recorded. With a delay of 3, ten ticks give steps at
        // 3, 6 and 9, each of 2 pixels, so x goes 64, 66, 68, 70.
        if (enemies[0].x != before) steps.push_back(tick);
    }
    EXPECT_EQ(steps, (std::vector<int>{3, 6, 9}));
    EXPECT_EQ(enemies[0].x, 64 + 3 * 2);
    EXPECT_EQ(enemies[1].x, 128);  // a delay of 0 never matches
    EXPECT_EQ(enemies[2].x, 192);
}

struct step_case {
    const char* what;
    ENEMY start;
    std::function<void()> level;  // tiles besides the floor of row 2
    // A step either moves or turns, never both: x changes by 2 with the direction kept, or x stays
    // and only the direction changes.
    int32_t want_x, want_direction;
};

class enemy_step : public enemy_test, public ::testing::WithParamInterface<step_case> {};

TEST_P(enemy_step, one_step) {
    const step_case& c = GetParam();
    lay_floor();
    // The case's tiles go in after the floor. lay_floor() writes all of row 2, so a tile placed
    // there by ground() would be lost if the two calls were swapped.
    c.level();
    numberofenemies = 1;
    enemies[0] = c.start;
    move_enemy();
    EXPECT_EQ(enemies[0].x, c.want_x) << c.what;
    EXPECT_EQ(enemies[0].direction, c.want_direction) << c.what;
}

// one_step calls level() without checking it, and an empty std::function would throw, so cases
// without extra tiles pass this instead.
void none() {}
// Put id at (row, column) of map.
std::function<void()> at(int r, int c, int32_t id) {
    // The write is delayed on purpose. The table is built before the tests run, and reset_world()
    // blanks the level before each one, so a tile set right here would be gone. The captures are
    // copies because the lambda outlives this call.
    return [=] { map[r][c] = id; };
}
// Replace the floor under column c.
std::function<void()> ground(int c, int32_t id) { return at(2, c, id); }

// A walker at x 70 and 30 wide has its right edge at 100, which is column 3 (pixels 96..127); one
// walking left from 96 probes column 3 too. Its head is in row 1 and its ground in row 2. Tile 99
// turns it in either place: it blocks at the head and does not carry as ground. Direction 0 turns
// to 1, while 1 and 5 both turn to 0.
INSTANTIATE_TEST_SUITE_P(
    table, enemy_step,
    ::testing::Values(
        step_case{"right, open way", walker(70, 30, 0), none, 72, 0},
        step_case{"right probes the column beyond its right edge (pixel 100)", walker(70, 30, 0),
                  at(1, 3, 1), 70, 1},
        step_case{"right does not probe the column of its left edge", walker(70, 30, 0),
                  at(1, 2, 1), 72, 0},
        step_case{"left probes the column of its own left edge", walker(96, 30, 1), at(1, 3, 1),
                  96, 0},
        step_case{"left does not probe the column before its left edge", walker(96, 30, 1),
                  at(1, 2, 1), 94, 1},
        step_case{"a wall at the head row turns it", walker(70, 30, 0), at(1, 3, 99), 70, 1},
        step_case{"scenery at the head row does not", walker(70, 30, 0), at(1, 3, 150), 72, 0},
        step_case{"direction 5 walks left", walker(96, 30, 5), none, 94, 5},
        step_case{"direction 5 turns to 0", walker(96, 30, 5), at(1, 3, 1), 96, 0},
        step_case{"ground 0 turns", walker(70, 30, 0), ground(3, 0), 70, 1},
        step_case{"ground 99 turns", walker(70, 30, 0), ground(3, 99), 70, 1},
        step_case{"ground 100 turns", walker(70, 30, 0), ground(3, 100), 70, 1},
        step_case{"ground 184 turns", walker(70, 30, 0), ground(3, 184), 70, 1},
        step_case{"ground 185 turns", walker(70, 30, 0), ground(3, 185), 70, 1},
        step_case{"ground 186 turns", walker(70, 30, 0), ground(3, 186), 70, 1},
        step_case{"ground 204 turns", walker(70, 30, 0), ground(3, 204), 70, 1},
        step_case{"ground 217 turns", walker(70, 30, 0), ground(3, 217), 70, 1},
        step_case{"ground 97 carries", walker(70, 30, 0), ground(3, 97), 72, 0},
        step_case{"ground 98 carries", walker(70, 30, 0), ground(3, 98), 72, 0},
        step_case{"ground 187 carries", walker(70, 30, 0), ground(3, 187), 72, 0},
        step_case{"ground 202 carries", walker(70, 30, 0), ground(3, 202), 72, 0},
        step_case{"ground 203 carries", walker(70, 30, 0), ground(3, 203), 72, 0},
        step_case{"only the leading column's ground counts", walker(70, 30, 0), ground(2, 0), 72,
                  0},
        step_case{"right at the layer edge: column 300 reads as a wall",
                  walker(layer_size * 32 - 30, 30, 0), none, layer_size * 32 - 30, 1},
        step_case{"left at x -32: column -1 reads as a wall", walker(-32, 30, 1), none, -32, 0},
        step_case{"left at x -2 still probes column 0", walker(-2, 30, 1), none, -4, 1}),
    [](const ::testing::TestParamInfo<step_case>& i) { return "case" + std::to_string(i.index); });

// Feet against floor row k = 2 (pixel 64): walkable only while T + height <= 32k - 1.
TEST_F(enemy_test, feet_row_against_the_floor) {
    lay_floor();
    numberofenemies = 2;
    enemies[0] = walker(70, 30, 0);
    enemies[1] = walker(70, 30, 0);
    enemies[1].height = 32;  // T + height = 64: the floor's top row is at its feet
    // Four calls make the second enemy turn 0, 1, 0, 1, 0, so it ends facing as it began; its
    // unchanged x is what shows that it never walked. The first enemy takes four 2-pixel steps,
    // from 70 to 78.
    for (int i = 0; i < 4; ++i) move_enemy();
    EXPECT_EQ(enemies[0].x, 78);
    EXPECT_EQ(enemies[1].x, 70);  // turns at every step without moving
    EXPECT_EQ(enemies[1].direction, 0);
}

// Probes above the top and below the bottom of the layers read as a wall.
TEST_F(enemy_test, probes_beyond_the_top_and_bottom_rows) {
    numberofenemies = 2;
    enemies[0] = walker(70, 30, 0);
    // The top at -40 divides by 32 to row -1, while the feet at -40 + 31 = -9 round toward zero to
    // row 0. That makes row 1 the ground row, and with a tile laid there only the head probe is
    // left to turn this enemy.
    enemies[0].y = -40;  // head row -1
    enemies[0].y_offset = 0;
    map[1][3] = 1;  // ground for it
    enemies[1] = walker(70, 30, 0);
    // The feet are at 9568 + 31 = 9599, still row 299, so only the ground probe leaves the layers.
    // No floor is laid in this test: what carries the enemy is the out-of-range row itself.
    enemies[1].y = 299 * 32;  // feet in row 299, ground row 300 beyond the layers
    enemies[1].y_offset = 0;
    move_enemy();
    EXPECT_EQ(enemies[0].direction, 1);
    EXPECT_EQ(enemies[0].x, 70);
    EXPECT_EQ(enemies[1].direction, 0);  // a wall below carries it
    EXPECT_EQ(enemies[1].x, 72);
}

TEST_F(enemy_test, walks_to_the_floor_edge_and_back) {
    for (int c = 2; c <= 5; ++c) map[2][c] = 1;  // floor pixels 64..191
    numberofenemies = 1;
    enemies[0] = walker(64, 30, 0);
    // The extremes start where the first position replaces them: 0 lies below the starting x of
    // 64, and 1 << 30 above any x reached here.
    int32_t max_x = 0, min_x = 1 << 30;
    // A full round trip is 50 steps each way plus a turn at each end, 102 calls, so 400 calls
    // reach both ends several times. Going right, the last step starts with the edge at 190, still
    // column 5; going left, it starts at x 64, still column 2.
    for (int t = 0; t < 400; ++t) {
        move_enemy();
        max_x = std::max(max_x, enemies[0].x);
        min_x = std::min(min_x, enemies[0].x);
    }
    // It steps while the probe column still has floor, so its box overhangs each end by the
    // last 2-pixel step: the right edge reaches pixel 192, the left edge pixel 62.
    EXPECT_EQ(max_x + 30, 192);
    EXPECT_EQ(min_x, 62);
}

// The hero at world (100, 100): L 100, R 130, Tp 100, Bp 137.
struct hit_case {
    const char* what;
    // The enemy's box in world pixels: left edge, width, top edge and height. The right edge is ex
    // + ew and the bottom edge et + eh.
    int32_t ex, ew, et, eh;
    bool hit;
    int32_t camx = 0, camy = 0;
};

class enemy_hit : public enemy_test, public ::testing::WithParamInterface<hit_case> {};

TEST_P(enemy_hit, hit_test) {
    const hit_case& c = GetParam();
    mapc = {c.camx, c.camy};
    // The hero's position is relative to the camera and the enemy's is not. Subtracting the camera
    // keeps the hero at world (100, 100) in every row; with the camera at (64, 32) player1 holds
    // (36, 68).
    player1.x = 100 - c.camx;
    player1.y = 100 - c.camy;
    numberofenemies = 1;
    enemies[0] = ENEMY{};
    enemies[0].x = c.ex;
    enemies[0].width = c.ew;
    // The top is split between y and y_offset, so a hit test that ignored the offset would be 5
    // pixels off and fail the rows that check an exact edge.
    enemies[0].y = c.et - 5;
    enemies[0].y_offset = 5;
    enemies[0].height = c.eh;
    // An odd starting value tells the two outcomes apart: a hit must leave 2 here, and a miss must
    // leave the -3 untouched.
    player1.invincible_time = -3;
    sound_log sounds;
    collision_with_enemy();
    if (c.hit) {
        EXPECT_EQ(player1.energy, 2) << c.what;
        EXPECT_EQ(player1.invincible, 1) << c.what;
        EXPECT_EQ(player1.invincible_time, 2) << c.what;
        EXPECT_EQ(sounds.played(), std::vector<int>{2}) << c.what;
    } else {
        EXPECT_EQ(player1.energy, 3) << c.what;
        EXPECT_EQ(player1.invincible, 0) << c.what;
        EXPECT_EQ(player1.invincible_time, -3) << c.what;
        EXPECT_TRUE(sounds.played().empty()) << c.what;
    }
}

// Across, one of the hero's edges (100 or 130) must lie strictly between the enemy's edges:
// 90..110 contains 100 and hits, 100..110 only touches it and misses, and 105..125 contains
// neither. Down, touching counts: a top at 137 hits and 138 misses, a bottom at 90 + 10 = 100 hits
// and 89 + 10 = 99 misses. In the last row the enemy covers the hero's screen position (36, 68),
// so comparing without the camera would wrongly hit.
INSTANTIATE_TEST_SUITE_P(
    table, enemy_hit,
    ::testing::Values(hit_case{"left edge inside", 90, 20, 100, 37, true},
                      hit_case{"right edge inside", 125, 10, 100, 37, true},
                      hit_case{"left edge exactly on eL", 100, 10, 100, 37, false},
                      hit_case{"left edge exactly on eR", 80, 20, 100, 37, false},
                      hit_case{"right edge exactly on eL", 130, 10, 100, 37, false},
                      hit_case{"right edge exactly on eR", 120, 10, 100, 37, false},
                      hit_case{"narrow enemy between the hero's edges", 105, 20, 100, 37, false},
                      hit_case{"bottom edge exactly on eT", 90, 20, 137, 10, true},
                      hit_case{"top edge exactly on eB", 90, 20, 90, 10, true},
                      hit_case{"top edge exactly on eT, bottom below", 90, 20, 100, 10, true},
                      hit_case{"bottom edge exactly on eB, top above", 90, 20, 127, 10, true},
                      hit_case{"one row below the hero", 90, 20, 138, 10, false},
                      hit_case{"one row above the hero", 90, 20, 89, 10, false},
                      hit_case{"enemy taller than the hero, hero edges inside", 90, 20, 50, 200,
                               true},
                      hit_case{"world position with the camera moved", 90, 20, 100, 37, true, 64,
                               32},
                      hit_case{"the hero's screen position alone does not hit", 30, 20, 68, 10,
                               false, 64, 32}),
    [](const ::testing::TestParamInfo<hit_case>& i) { return "case" + std::to_string(i.index); });

TEST_F(enemy_test, two_enemies_cost_one_point) {
    player1.x = player1.y = 100;
    numberofenemies = 2;
    for (int i = 0; i < 2; ++i) {
        enemies[i].x = 90 + 20 * i;
        enemies[i].width = 20;
        enemies[i].y = 100;
        enemies[i].height = 37;
    }
    sound_log sounds;
    collision_with_enemy();
    EXPECT_EQ(player1.energy, 2);
    EXPECT_EQ(sounds.played(), std::vector<int>{2});
    collision_with_enemy();  // still invincible next tick
    EXPECT_EQ(player1.energy, 2);
}

TEST_F(enemy_test, invincible_hero_is_not_hit) {
    player1.x = player1.y = 100;
    player1.invincible = 1;
    // The box below, 90..110 across, is one that hits a vulnerable hero, so only the flag prevents
    // it here. The 7 must also survive, because the hit test does not count the time down.
    player1.invincible_time = 7;
    numberofenemies = 1;
    enemies[0].x = 90;
    enemies[0].width = 20;
    enemies[0].y = 100;
    enemies[0].height = 37;
    sound_log sounds;
    collision_with_enemy();
    EXPECT_EQ(player1.energy, 3);
    EXPECT_EQ(player1.invincible_time, 7);
    EXPECT_TRUE(sounds.played().empty());
}

// Drawing: kind 1 is a 4 x 2 image, colour 10 with its left column 11 (frame 1) and colour
// 20 with its left column 21 (frame 2); objects 0 and 1 (the hero) are 1 x 1.
struct draw_case {
    const char* what;
    int32_t sprite, frame, direction;
    int want_left, want_right;  // colours at the image's left and right column; 0 = nothing
};

class enemy_draw : public enemy_test, public ::testing::WithParamInterface<draw_case> {};

BITMAP* two_tone(int body, int edge) {
    BITMAP* b = solid_bitmap(4, 2, body);
    // The differing left column makes the image asymmetric, which is what lets a test see
    // mirroring: unmirrored it shows edge on the left and body on the right, mirrored the reverse.
    vline(b, 0, 0, 1, edge);
    return b;
}

TEST_P(enemy_draw, draws_kind_frame_and_facing) {
    const draw_case& c = GetParam();
    // A kind's images are objects 2 * kind and 2 * kind + 1, so kind 1 uses objects 2 and 3. Kind
    // 2 has object 4 but no object 5, which gives the table a kind whose second image is missing.
    memdat dat({solid_bitmap(1, 1, 5), solid_bitmap(1, 1, 5), two_tone(10, 11), two_tone(20, 21),
                solid_bitmap(4, 2, 30)});
    BITMAP* back = create_bitmap(64, 48);
    clear(back);
    const scoped_set keep_player(player, dat.get());
    const scoped_set keep_swap(swap_screen, back);
    // The camera is far from the origin, so an enemy drawn at its world position would miss the 64
    // x 48 picture. Here 1010 - 1000 = 10 and 515 + 5 - 500 = 20.
    mapc = {1000, 500};
    numberofenemies = 1;
    enemies[0] = ENEMY{};
    enemies[0].x = 1010;
    enemies[0].y = 515;
    enemies[0].y_offset = 5;  // screen (10, 20)
    enemies[0].sprite = c.sprite;
    enemies[0].frame = c.frame;
    enemies[0].direction = c.direction;
    draw_enemy();
    // The 4 x 2 image covers columns 10..13 and rows 20..21. The first two checks read opposite
    // corners, the other three the pixels just outside, which must still hold the cleared 0.
    EXPECT_EQ(getpixel(back, 10, 20), c.want_left) << c.what;
    EXPECT_EQ(getpixel(back, 13, 21), c.want_right) << c.what;
    EXPECT_EQ(getpixel(back, 9, 20), 0) << c.what;
    EXPECT_EQ(getpixel(back, 14, 20), 0) << c.what;
    EXPECT_EQ(getpixel(back, 10, 22), 0) << c.what;
    destroy_bitmap(back);
}

// Frames up to 20 use the first image and 21 onwards the second. Mirroring swaps the expected
// pair, 11, 10 becoming 10, 11, and applies to directions 1 and 5 alike.
INSTANTIATE_TEST_SUITE_P(
    table, enemy_draw,
    ::testing::Values(draw_case{"frame 1, facing right", 1, 1, 0, 11, 10},
                      draw_case{"frame 20 still the first image", 1, 20, 0, 11, 10},
                      draw_case{"frame 21 the second image", 1, 21, 0, 21, 20},
                      draw_case{"facing left is mirrored", 1, 1, 1, 10, 11},
                      draw_case{"direction 5 is mirrored too", 1, 39, 5, 20, 21},
                      draw_case{"a kind the datafile lacks draws nothing", 50, 1, 0, 0, 0},
                      draw_case{"a kind with only its first image", 2, 30, 0, 0, 0},
                      draw_case{"a negative kind draws nothing", -1, 1, 0, 0, 0}),
    [](const ::testing::TestParamInfo<draw_case>& i) { return "case" + std::to_string(i.index); });

}  // namespace

namespace {

// With the game's own player datafile: every kind it holds draws, the first kind past it
// draws nothing.
TEST_F(enemy_test, game_datafile_kinds) {
    // This has to come first: the loop below counts the objects of the datafile it loads into
    // player.
    ASSERT_EQ(init_headless(), 0);
    int kinds = 0;
    while (dat_bitmap(player, 2 * (kinds + 1) + 1)) ++kinds;
    // Without at least one kind the loop would test only the missing one, and the test would pass
    // without having drawn anything.
    ASSERT_GE(kinds, 1);
    BITMAP* back = create_bitmap(64, 64);
    const scoped_set keep_swap(swap_screen, back);
    numberofenemies = 1;
    for (int kind = 1; kind <= kinds + 1; ++kind) {
        // The picture is wiped for each kind, so the pixel count belongs to that kind alone. For
        // the kind past the last, leftovers would look like a drawing.
        clear(back);
        enemies[0] = ENEMY{};
        enemies[0].x = 16;
        enemies[0].y = 16;
        enemies[0].sprite = kind;
        enemies[0].frame = 1;
        draw_enemy();
        int drawn = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) drawn += getpixel(back, x, y) != 0;
        if (kind <= kinds)
            EXPECT_GT(drawn, 0) << "kind " << kind;
        else
            EXPECT_EQ(drawn, 0) << "kind " << kind;
    }
    destroy_bitmap(back);
}

}  // namespace
