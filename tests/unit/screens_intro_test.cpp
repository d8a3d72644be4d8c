#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <cstring>
#include <vector>

#include "render_fixture.h"
#include "screens/intro.h"

using namespace rtest;

namespace {

// Ticks and rests of an intro that nobody skips: the first walk takes 434 ticks (433 steps
// from -150 to 283 and the tick that finds it there), then 0.5 s, "KIPO", 1.6 s, the second
// walk of 293 ticks to 576 and 0.3 s.
constexpr long first_walk_ticks = 434;
constexpr long second_walk_ticks = 293;
constexpr long whole_intro_ms = (first_walk_ticks + second_walk_ticks) * 5 + 500 + 1600 + 300;
constexpr long second_walk_step = first_walk_ticks + (500 + 1600) / 5;

struct intro_case : scene_data {
    intro_case() { clear_keys(); }
    ~intro_case() { clear_keys(); }
};

}  // namespace

TEST(screens_intro, walks_in_shows_the_title_and_walks_off_at_one_pixel_a_tick) {
    intro_case c;
    int kipo_white = -1, studio_white = -1, hero_seen = -1, texts_in_second_walk = -1;
    std::vector<int> x_at;
    input_script script([&](long step) {
        if (step == 100 || step == 300) x_at.push_back(player1.x);
        if (step == 200) studio_white = count_colour(sys_screen(), 220, 50, 56, 8, white);
        if (step == first_walk_ticks + 100 + 50) kipo_white = count_colour(sys_screen(), 269, 185, 32, 8, white);
        if (step == second_walk_step + 100) {
            texts_in_second_walk = count_colour(sys_screen(), 0, 0, 640, 480, white);
            hero_seen = count_colour(sys_screen(), player1.x, player1.y, 32, 40, hero_colour);
        }
        if (step > 100000) throw script_timeout{};
    });
    const long t0 = sys_virtual_ms();
    EXPECT_EQ(prolog(), 0);
    EXPECT_EQ(sys_virtual_ms() - t0, whole_intro_ms);
    EXPECT_EQ(player1.x, 576);
    EXPECT_EQ(player1.y, 220);
    EXPECT_EQ(player1.walking, 0);
    ASSERT_EQ(x_at.size(), 2u);
    EXPECT_EQ(x_at[1] - x_at[0], 200);  // one pixel per tick, however many frames
    EXPECT_GT(studio_white, 0);
    EXPECT_GT(kipo_white, 0);
    EXPECT_EQ(texts_in_second_walk, 0);
    EXPECT_GT(hero_seen, 0);
}

TEST(screens_intro, any_key_in_the_first_walk_ends_the_intro_at_once) {
    intro_case c;
    input_script script([](long step) {
        if (step == 100) sys_simulate_keypress(KEY_SPACE << 8 | ' ');
    });
    const long t0 = sys_virtual_ms();
    prolog();
    EXPECT_LE(sys_virtual_ms() - t0, 101 * 5);
    EXPECT_LT(player1.x, -40);
    // The studio name and "Presents" are still on the screen.
    EXPECT_GT(count_colour(sys_screen(), 220, 50, 56, 8, white), 0);
    EXPECT_GT(count_colour(sys_screen(), 260, 100, 64, 8, white), 0);
}

TEST(screens_intro, in_the_second_walk_only_escape_ends_it) {
    {
        intro_case c;
        input_script script([](long step) {
            if (step == second_walk_step + 20) {
                sys_simulate_keypress(KEY_SPACE << 8 | ' ');
                key[KEY_SPACE] = 1;
            }
        });
        const long t0 = sys_virtual_ms();
        prolog();
        EXPECT_EQ(sys_virtual_ms() - t0, whole_intro_ms);
        EXPECT_EQ(player1.x, 576);
    }
    {
        intro_case c;
        input_script script([](long step) {
            if (step == second_walk_step + 20) key[KEY_ESC] = 1;
        });
        const long t0 = sys_virtual_ms();
        prolog();
        EXPECT_LT(sys_virtual_ms() - t0, (second_walk_step + 25) * 5);
        EXPECT_LT(player1.x, 576 - 200);
        EXPECT_GT(player1.x, 283);
    }
}

#include "core/flow.h"
#include "persist/hiscore.h"
#include "screens/credits.h"

namespace {

// The ending types 78 + 40 + 3 characters at 150 ms and rests 1 + 0.5 + 2 s: 21.65 s.
constexpr long typing_steps = ((78 + 40 + 3) * 150 + 1000 + 500 + 2000) / 5;

struct ending_case : intro_case {
    HIGHSCORE_ENTRY saved[7];
    ending_case() {
        std::memcpy(saved, highscore, sizeof saved);
        for (HIGHSCORE_ENTRY& e : highscore) e.points = 1000;  // a score of 0 does not enter
        player1.score = 0;
    }
    ~ending_case() { std::memcpy(highscore, saved, sizeof saved); }
};

}  // namespace

TEST(screens_ending, types_the_message_fireworks_until_a_key_then_credits_and_the_menu) {
    ending_case c;
    // The bursts land where the random generator says: a state left by earlier tests could
    // put a spark over the hero, so the test starts it from a known seed.
    std::srand(1);
    numberofparticles = 8;  // bursts left from the last level count toward the ten
    int most_bursts = 0, typed_second_line = -1, end_text = -1, hero = -1, sparks = -1;
    long credits_from = -1;
    input_script script([&](long step) {
        if (step > 5) most_bursts = std::max(most_bursts, static_cast<int>(numberofparticles));
        if (step == (78 * 150 + 1000 + 40 * 150) / 5)
            typed_second_line = count_colour(sys_screen(), 10, 45, 320, 8, white);
        if (step == typing_steps + 100) {
            BITMAP* s = sys_screen();
            end_text = count_colour(s, 245, 240, 15 * 8, 8, white);
            hero = count_colour(s, 320, 410, 32, 40, hero_colour);
            sparks = count_colour(s, 0, 0, 640, 480, white) - end_text -
                     count_colour(s, 0, 30, 640, 23, white);
            sys_simulate_keypress(KEY_SPACE << 8 | ' ');
        }
        if (credits_from < 0 && credits[0].y != credits[0].start_y) credits_from = step;
        if (step > 200000) throw script_timeout{};
    });
    EXPECT_EQ(transfer_of(epilog), stage::menu);
    EXPECT_EQ(most_bursts, 10);
    EXPECT_GT(typed_second_line, 0);
    EXPECT_GT(end_text, 0);
    EXPECT_EQ(hero, 32 * 40);
    EXPECT_GT(sparks, 0);
    EXPECT_GE(credits_from, typing_steps + 100);
    EXPECT_LE(credits_from, typing_steps + 105);
}

TEST(screens_ending, a_key_pressed_while_typing_ends_the_fireworks_at_the_first_tick) {
    ending_case c;
    numberofparticles = 0;
    long credits_from = -1;
    input_script script([&](long step) {
        if (step == 100) sys_simulate_keypress(KEY_SPACE << 8 | ' ');
        if (credits_from < 0 && credits[0].y != credits[0].start_y) credits_from = step;
        if (step > 200000) throw script_timeout{};
    });
    EXPECT_EQ(transfer_of(epilog), stage::menu);
    EXPECT_GE(credits_from, typing_steps);
    EXPECT_LE(credits_from, typing_steps + 6);
}
