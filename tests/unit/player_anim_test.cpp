// The walk cycle, the pose choice and drawing the hero into the back buffer.
#include <allegro.h>
#include <gtest/gtest.h>

#include "render/sprites.h"
#include "game/startup.h"
#include "player_fixture.h"

namespace {

// Checks the frame counters that anim_char advances, the pose that player_pose derives from them,
// and the pixels that draw_player puts into swap_screen. The first tests set fields of the global
// hero and enemies and look at the result of one or more calls. The drawing tests point the
// globals player and swap_screen at their own data and bitmap, draw once, and compare pixels.
// Those pointers must be put back afterwards, because they outlive each test.
TEST(hero_anim, walk_cycle_wraps_from_39_to_1) {
    struct frame_case {
        int16_t frame;
        int32_t walking;
        int16_t want;
    };
    // Only the exact value 39 wraps to 1; other frames just go up by one while walking. There is
    // no range check, so 32767 overflows the 16-bit field to -32768.
    const frame_case cases[] = {
        {39, 1, 1}, {38, 1, 39}, {0, 1, 1}, {20, 1, 21}, {25, 0, 25}, {39, 0, 39}, {32767, 1, -32768},
    };
    for (const frame_case& fc : cases) {
        SCOPED_TRACE(testing::Message() << fc.frame << " walking " << fc.walking);
        reset_hero_world();
        player1.frame = fc.frame;
        player1.walking = fc.walking;
        anim_char();
        EXPECT_EQ(player1.frame, fc.want);
    }
}

TEST(hero_anim, frame_never_reaches_40_over_long_walks) {
    reset_hero_world();
    player1.walking = 1;
    // The cycle is 39 ticks long, so 500 ticks make 12 full rounds and 32 steps more, ending on
    // frame 33.
    for (int t = 0; t < 500; ++t) {
        anim_char();
        ASSERT_GE(player1.frame, 1);
        ASSERT_LE(player1.frame, 39);
    }
}

TEST(hero_anim, enemies_animate_walking_or_not) {
    reset_hero_world();
    numberofenemies = 3;
    enemies[0].frame = 39;
    enemies[1].frame = 5;
    enemies[2].frame = 0;
    enemies[3].frame = 7;  // beyond the count: untouched
    anim_char();
    EXPECT_EQ(enemies[0].frame, 1);
    EXPECT_EQ(enemies[1].frame, 6);
    EXPECT_EQ(enemies[2].frame, 1);
    EXPECT_EQ(enemies[3].frame, 7);
    // The count is a global that outlives this test, so it is cleared for the ones that run later.
    numberofenemies = 0;
}

TEST(hero_anim, pose_choice) {
    struct pose_case {
        int32_t walking, jump_state;
        int16_t frame;
        int pose;
    };
    // In the air the pose is 1 whatever the frame. On the ground a standing hero has pose 0, and a
    // walking one has pose 0 up to frame 20 and pose 1 from 21.
    const pose_case cases[] = {
        {0, 0, 30, 0}, {0, 0, 1, 0}, {1, 0, 20, 0}, {1, 0, 21, 1}, {1, 0, 39, 1},
        {1, 0, 0, 0},  {0, 1, 5, 1}, {1, 2, 5, 1},  {0, 2, 0, 1},
    };
    for (const pose_case& pc : cases) {
        SCOPED_TRACE(testing::Message() << pc.walking << " " << pc.jump_state << " " << pc.frame);
        player1.walking = pc.walking;
        player1.jump_state = pc.jump_state;
        player1.frame = pc.frame;
        EXPECT_EQ(player_pose(), pc.pose);
    }
}

// Draws the hero into a cleared memory bitmap standing in for the back buffer.
struct drawing : testing::Test {
    DATAFILE* saved_player = nullptr;
    BITMAP* saved_swap = nullptr;
    DATAFILE* loaded = nullptr;
    BITMAP* target = nullptr;
    void SetUp() override {
        reset_hero_world();
        // Saved before anything can fail: a failed load ends SetUp early, but TearDown still runs
        // and restores these pointers.
        saved_player = player;
        saved_swap = swap_screen;
        loaded = load_datafile("data/player.dat");
        ASSERT_NE(loaded, nullptr) << "data/player.dat in the working directory";
        player = loaded;
        target = create_bitmap(screen_w, screen_h);
        // create_bitmap leaves the memory uninitialised, and both the pixel count and the
        // transparency check need a background of 0.
        clear(target);
        swap_screen = target;
        player1.x = 200;
        player1.y = 150;
    }
    void TearDown() override {
        // The globals are restored before the bitmap and data are freed, so they never point at
        // released memory.
        player = saved_player;
        swap_screen = saved_swap;
        if (target) destroy_bitmap(target);
        if (loaded) unload_datafile(loaded);
    }
    // Reads from loaded, not player, so it still gives the file's images if a test redirects
    // player.
    BITMAP* pose(int n) { return static_cast<BITMAP*>(loaded[n].dat); }
    int drawn_pixels() {
        int n = 0;
        for (int y = 0; y < target->h; ++y)
            for (int x = 0; x < target->w; ++x) n += getpixel(target, x, y) != 0;
        return n;
    }
};

// Pixel (i, j) of `image` lies at (x + i, y + j), or at (x + w - 1 - i, y + j) when mirrored;
// colour 0 is transparent and leaves the cleared target as it was.
void expect_image_at(BITMAP* target, BITMAP* image, int x, int y, bool mirrored) {
    int opaque = 0;
    for (int j = 0; j < image->h; ++j)
        for (int i = 0; i < image->w; ++i) {
            // For a 31 pixel wide image at x 200, mirroring puts column 0 at 230 and column 30 at
            // 200.
            const int tx = mirrored ? x + image->w - 1 - i : x + i;
            const int c = getpixel(image, i, j);
            opaque += c != 0;
            ASSERT_EQ(getpixel(target, tx, y + j), c) << "image pixel " << i << "," << j;
        }
    // A blank image would match a blank target, so at least one lit pixel is required.
    ASSERT_GT(opaque, 0);
}

TEST_F(drawing, facing_right_draws_the_pose_as_stored) {
    player1.direction = 0;
    player1.jump_state = 0;
    draw_player();
    expect_image_at(target, pose(0), 200, 150, false);
}

TEST_F(drawing, facing_left_mirrors_the_pose) {
    // Poses that are not symmetric, so that the mirror shows: the left third of pose 1 is lit.
    BITMAP* images[2] = {create_bitmap(31, 39), create_bitmap(31, 39)};
    // Pose 0 is filled with a colour that pose 1 lacks, so drawing the wrong pose cannot pass.
    clear_to_color(images[0], 3);
    clear(images[1]);
    rectfill(images[1], 0, 0, 9, 38, 7);
    putpixel(images[1], 30, 0, 9);
    DATAFILE poses[] = {{images[0], DAT_BITMAP, 0, nullptr},
                        {images[1], DAT_BITMAP, 0, nullptr},
                        {nullptr, DAT_END, 0, nullptr}};
    // player now points at a local array. loaded still owns the file's data, so TearDown frees the
    // right one.
    player = poses;
    player1.direction = 1;
    player1.jump_state = 2;  // in the air: pose 1
    draw_player();
    expect_image_at(target, images[1], 200, 150, true);
    EXPECT_EQ(getpixel(target, 200, 150), 9);
    EXPECT_EQ(getpixel(target, 230, 150), 7);
    EXPECT_EQ(getpixel(target, 200, 151), 0);  // transparent where pose 1 holds colour 0
    destroy_bitmap(images[0]);
    destroy_bitmap(images[1]);
}

TEST_F(drawing, in_the_air_the_real_pose_1_is_drawn) {
    player1.direction = 0;
    player1.jump_state = 1;
    draw_player();
    expect_image_at(target, pose(1), 200, 150, false);
}

TEST_F(drawing, another_facing_draws_nothing) {
    // Only 0 and 1 are facings that draw; any other value must leave the target untouched.
    player1.direction = 2;
    draw_player();
    EXPECT_EQ(drawn_pixels(), 0);
}

TEST_F(drawing, a_player_file_without_the_poses_draws_nothing) {
    // The end marker comes first and its data pointer is null, so drawing must stop before using
    // an image.
    DATAFILE empty[] = {{nullptr, DAT_END, 0, nullptr}};
    player = empty;
    draw_player();
    EXPECT_EQ(drawn_pixels(), 0);
}

}  // namespace
