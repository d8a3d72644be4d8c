// Particle bursts: starting speeds, gravity, lifetime and retiring, drawing.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "core/rng.h"
#include "render/sprites.h"
#include "game/startup.h"
#include "core/state.h"
#include "world/particles.h"
#include "world_fixture.h"

namespace {

// Checks particle bursts from the speed of one spark up to a whole tick over the slot array.
// Fixture tests reset the world first, then fill slots by hand with create_particle or literal
// SPARKs, because the update and draw calls work on the shared particle array and
// numberofparticles. Live bursts sit in slots 1 to numberofparticles, and a retiring one is closed
// over by shifting later slots down. Positions and speeds are 16.16 fixed point, so 65536 is one
// pixel.
class particle_test : public ::testing::Test {
protected:
    void SetUp() override { reset_world(); }
};

struct speed_case {
    int r;
    int32_t want;
};

// Not derived from particle_test: spark_speed is called with nothing but r, so these cases need no
// world reset.
class spark_speed_table : public ::testing::TestWithParam<speed_case> {};

TEST_P(spark_speed_table, truncates_toward_zero) {
    EXPECT_EQ(spark_speed(GetParam().r), GetParam().want) << "r " << GetParam().r;
}

// The wanted speed is (r % 50 - 25) * 65536 / 7, multiplied before dividing. For r = 49 that is 24
// * 65536 / 7 = 224694.86, cut to 224694; r = 50 wraps round to the same speed as r = 0.
INSTANTIATE_TEST_SUITE_P(table, spark_speed_table,
                         ::testing::Values(speed_case{0, -234057},    // -25 / 7: -3.57 px
                                           speed_case{50, -234057},
                                           speed_case{25, 0},
                                           speed_case{1025, 0},
                                           speed_case{49, 224694},    // 24 / 7: 3.43 px
                                           speed_case{24, -9362},     // -1 / 7, not -9363
                                           speed_case{26, 9362},
                                           speed_case{game_rand_max, (game_rand_max % 50 - 25) * 65536 / 7}));

TEST_F(particle_test, create_draws_dx_then_dy_from_fresh_numbers) {
    PARTICLE p{};
    p.life = 77;
    seed_game_rand(1234);
    create_particle(p, 216, -3);
    // Reseeding replays the sequence create_particle has just consumed, so the loop can predict
    // each spark.
    seed_game_rand(1234);
    for (const SPARK& s : p.sparks) {
        EXPECT_EQ(s.x, 216 * 65536);
        EXPECT_EQ(s.y, -3 * 65536);
        // Two separate statements fix the order of the draws; as arguments of one call their order
        // would be unspecified.
        const int r1 = game_rand();
        const int r2 = game_rand();
        EXPECT_EQ(s.dx, spark_speed(r1));
        EXPECT_EQ(s.dy, spark_speed(r2));
    }
    EXPECT_EQ(p.life, 77);  // the slot's age is not create_particle's
    // The 30 numbers give sparks that are not all alike.
    bool differ = false;
    for (const SPARK& s : p.sparks) differ |= s.dx != p.sparks[0].dx || s.dy != p.sparks[0].dy;
    EXPECT_TRUE(differ);
}

TEST_F(particle_test, gravity_adds_a_tenth_of_a_pixel_per_tick) {
    PARTICLE p{};
    p.sparks[0] = SPARK{0, 0, 0, 0};
    p.sparks[1] = SPARK{itofix(10), itofix(20), -234057, -234057};
    int32_t last_y = 0, last_fall = 0;
    for (int n = 1; n <= 100; ++n) {
        update_particle(p);
        const int32_t fall = p.sparks[0].y - last_y;
        // A spark starting at rest does not fall in the first tick, since the position moves by
        // the old dy before gravity adds 6554 (0.1 * 65536, rounded).
        EXPECT_EQ(fall, n == 1 ? 0 : last_fall + 6554) << "tick " << n;
        last_y = p.sparks[0].y;
        last_fall = fall;
    }
    EXPECT_EQ(p.sparks[1].x, itofix(10) + 100 * -234057);
    // Gravity contributes 0 + 1 + ... + 99 = 4950 steps of 6554 over 100 ticks, again because each
    // move uses the speed from before the increment.
    EXPECT_EQ(p.sparks[1].y, itofix(20) + 100 * -234057 + 6554 * 100 * 99 / 2);
    EXPECT_EQ(p.sparks[1].dy, -234057 + 100 * 6554);
}

TEST_F(particle_test, burst_retires_in_the_tick_of_its_181st_advance) {
    numberofparticles = 1;
    create_particle(particle[1], 100, 100);
    for (int tick = 1; tick <= 180; ++tick) update_all_particles();
    EXPECT_EQ(numberofparticles, 1);
    EXPECT_EQ(particle[1].life, 180);
    update_all_particles();
    EXPECT_EQ(numberofparticles, 0);
    EXPECT_EQ(particle[1].life, 0);  // free again: slot 2's zero record moved in
    update_all_particles();
    EXPECT_EQ(particle[1].life, 0);
}

// Three bursts, the first retiring: 2 -> 1 (not advanced again), 3 -> 2 (advanced).
TEST_F(particle_test, retiring_slot_1_of_3_shifts_down) {
    numberofparticles = 3;
    for (int i = 1; i <= 3; ++i) {
        create_particle(particle[i], 10 * i, 10 * i);
        // Set after create_particle, which leaves life alone. At 180 the next advance is the
        // 181st, so slot 1 retires in this tick.
        particle[i].life = i == 1 ? 180 : i;
    }
    const PARTICLE second = particle[2];
    PARTICLE third = particle[3];
    // Advancing a copy by one step gives the sparks expected in slot 2 afterwards.
    update_particle(third);
    update_all_particles();
    EXPECT_EQ(numberofparticles, 2);
    EXPECT_EQ(particle[1].life, 2);
    EXPECT_EQ(std::memcmp(particle[1].sparks, second.sparks, sizeof second.sparks), 0);
    EXPECT_EQ(particle[2].life, 4);
    EXPECT_EQ(std::memcmp(particle[2].sparks, third.sparks, sizeof third.sparks), 0);
    EXPECT_EQ(particle[3].life, 0);
}

// The last slot takes the zero record that stands in for slot 50.
TEST_F(particle_test, retiring_slot_49_frees_it) {
    numberofparticles = 49;
    for (int i = 1; i <= 49; ++i) create_particle(particle[i], i, i);
    particle[49].life = 180;
    update_all_particles();
    EXPECT_EQ(numberofparticles, 48);
    EXPECT_EQ(particle[49].life, 0);
    // Index 14 is the last of the 15 sparks, so this looks at the far end of the record as well as
    // its life.
    EXPECT_EQ(particle[49].sparks[14].dx, 0);
    EXPECT_EQ(particle[48].life, 1);
}

TEST_F(particle_test, nothing_moves_without_live_bursts) {
    create_particle(particle[1], 5, 5);
    // A nonzero age and real speeds, so that a stray advance would change the bytes compared
    // below.
    particle[1].life = 3;
    const PARTICLE before = particle[1];
    for (int count : {0, -1}) {
        numberofparticles = count;
        update_all_particles();
        EXPECT_EQ(std::memcmp(&particle[1], &before, sizeof before), 0);
        // A negative count is left as it is, not clamped to 0.
        EXPECT_EQ(numberofparticles, count);
    }
}

// A 3 x 3 spark of colour 9 with a transparent centre, drawn at the rounded positions.
TEST_F(particle_test, draws_live_bursts_as_masked_sparks) {
    BITMAP* spark = solid_bitmap(3, 3, 9);
    putpixel(spark, 1, 1, 0);
    // The spark picture goes in as object 8, after eight empty entries.
    memdat dat({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, spark});
    BITMAP* back = create_bitmap(40, 30);
    clear_to_color(back, 4);
    numberofparticles = 1;
    for (SPARK& s : particle[1].sparks) s = SPARK{itofix(5) + 0x8000, itofix(7) + 0x7fff, 0, 0};
    // Covers columns -2 to 0 and rows 28 to 30 of a 40 x 30 bitmap, so only (0, 28) and (0, 29)
    // land on it.
    particle[1].sparks[14] = SPARK{-2 * 65536, itofix(28), 0, 0};  // clipped at the corner
    for (SPARK& s : particle[2].sparks) s = SPARK{itofix(20), itofix(20), 0, 0};  // not live
    {
        // Both globals are swapped just for this block, so swap_screen no longer points at back
        // when it is destroyed.
        const scoped_set keep_def(def, dat.get());
        const scoped_set keep_swap(swap_screen, back);
        draw_all_particles();
    }
    EXPECT_EQ(getpixel(back, 6, 7), 9);  // 5.5 rounds up to 6, 7.49998 down to 7
    EXPECT_EQ(getpixel(back, 8, 9), 9);
    EXPECT_EQ(getpixel(back, 7, 8), 4);  // the transparent centre shows the backdrop
    EXPECT_EQ(getpixel(back, 5, 7), 4);
    EXPECT_EQ(getpixel(back, 9, 7), 4);
    EXPECT_EQ(getpixel(back, 6, 10), 4);
    EXPECT_EQ(getpixel(back, 0, 29), 9);
    EXPECT_EQ(getpixel(back, 0, 28), 9);
    EXPECT_EQ(getpixel(back, 1, 28), 4);  // the clipped spark's centre
    EXPECT_EQ(getpixel(back, 20, 20), 4);
    // Without a spark object nothing is drawn.
    memdat empty({nullptr});
    // Wipes the sparks drawn above; otherwise (6, 7) would still hold 9 and the last check would
    // fail.
    clear_to_color(back, 4);
    draw_particle(particle[1], back, empty.get());
    EXPECT_EQ(getpixel(back, 6, 7), 4);
    destroy_bitmap(back);
}

}  // namespace
