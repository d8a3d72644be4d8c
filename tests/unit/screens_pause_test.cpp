#include <gtest/gtest.h>

#include "game/stages.h"
#include "render_fixture.h"
#include "screens/pause.h"
#include "core/keytable.h"
#include "game/keys.h"

using namespace rtest;

namespace {

struct clocks_case : scene_data {
    clocks_case() {
        clear_keys();
        player1.time = 50;
        player1.invincible_time = 2;
        cycles = 7;
    }
    ~clocks_case() { clear_keys(); }
    static void expect_restored() {
        EXPECT_EQ(player1.time, 50);
        EXPECT_EQ(player1.invincible_time, 2);
        EXPECT_EQ(cycles, 7);
    }
};

}  // namespace

TEST(screens_pause, clocks_are_as_before_after_a_long_pause) {
    clocks_case c;
    clear_to_color(swap_screen, 9);
    sys_simulate_keypress(KEY_P << 8);  // the P that opened the pause is dropped
    long seen_time = 50;
    input_script script([&](long step) {
        seen_time = player1.time;
        if (step == 2000) sys_simulate_keypress(KEY_SPACE << 8 | ' ');  // 10 s of virtual time
        if (step > 100000) throw script_timeout{};
    });
    const long start = sys_virtual_ms();
    pause_game();
    EXPECT_GE(sys_virtual_ms() - start, 10000);
    EXPECT_LT(seen_time, 45);  // the timer did run meanwhile
    clocks_case::expect_restored();
    // The answer was consumed; the one press left is play's, so walking and jumping go on.
    ASSERT_TRUE(sys_keypressed());
    EXPECT_EQ(sys_readkey(), p1_key.jump << 8);
    EXPECT_FALSE(sys_keypressed());
}

TEST(screens_pause, checkerboard_and_title_into_the_back_buffer) {
    clocks_case c;
    clear_to_color(swap_screen, 9);
    input_script script([](long step) {
        if (step == 1) sys_simulate_keypress(KEY_P << 8);
    });
    pause_game();
    // Away from the text: (x + y) even is 0, odd keeps the frame.
    for (int y : {0, 1, 100, 479})
        for (int x : {0, 1, 2, 3, 638, 639}) EXPECT_EQ(px(swap_screen, x, y), (x + y) % 2 == 0 ? 0 : 9);
    EXPECT_GT(count_colour(swap_screen, 230, 240, 80, 8, white), 0);
    EXPECT_EQ(count_colour(swap_screen, 0, 0, 640, 240, white), 0);
    // And shown.
    for (int x = 0; x < 640; x += 7) ASSERT_EQ(px(sys_screen(), x, 240), px(swap_screen, x, 240));
}

TEST(screens_pause, quit_prompt_answered_n_goes_back_with_the_clocks_kept) {
    clocks_case c;
    clear_to_color(swap_screen, 9);
    clear_to_color(sys_screen(), 9);
    input_script script([](long step) {
        if (step == 10) key[KEY_SPACE] = 1;  // other keys do nothing
        if (step == 600) key[KEY_N] = 1;
        if (step > 100000) throw script_timeout{};
    });
    const long start = sys_virtual_ms();
    esc_screen();
    EXPECT_GE(sys_virtual_ms() - start, 3000);
    clocks_case::expect_restored();
    // Drawn straight on the screen; the back buffer is untouched and nothing is darkened.
    EXPECT_GT(count_colour(sys_screen(), 290, 240, 80, 8, white), 0);
    EXPECT_EQ(count_colour(sys_screen(), 0, 0, 640, 480, 0), 0);
    EXPECT_EQ(count_colour(swap_screen, 0, 0, 640, 480, 9), 640 * 480);
}

TEST(screens_pause, the_key_that_ended_the_pause_does_not_open_it_again) {
    clocks_case c;
    p1_key = {KEY_LEFT, KEY_RIGHT, KEY_ALT};
    key[KEY_P] = 1;  // P, tapped to pause, is down for many ticks
    input_script script([&](long step) {
        if (step == 50) {
            key[KEY_P] = 1;  // a second tap of P ends the pause, and is still down afterwards
            sys_simulate_keypress(KEY_P << 8);
        }
        if (step > 100000) throw script_timeout{};
    });
    const long opened = sys_virtual_ms();
    keys();
    EXPECT_GE(sys_virtual_ms() - opened, 250);  // paused until the second P
    // The next ticks with P still down: play goes on, nothing waits.
    const long at = sys_virtual_ms();
    for (int t = 0; t < 5; ++t) keys();
    EXPECT_EQ(sys_virtual_ms(), at);
    EXPECT_FALSE(key_held(KEY_P));
}

TEST(screens_pause, walking_and_jumping_go_on_after_the_pause_and_the_prompt) {
    const struct {
        const char* name;
        int opener, answer;
    } cases[] = {{"pause ended by a key", KEY_P, KEY_SPACE}, {"prompt answered N", KEY_ESC, KEY_N}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        clocks_case c;
        p1_key = {KEY_LEFT, KEY_RIGHT, KEY_ALT};
        player1.jump_state = 0;
        player1.jump_height = 5;
        player1.max_jump = 75;
        key[k.opener] = 1;
        input_script script([&](long step) {
            if (step == 20) {
                key[k.answer] = 1;
                sys_simulate_keypress(k.answer << 8);
            }
            if (step == 21) key[k.answer] = 0;
            if (step > 100000) throw script_timeout{};
        });
        keys();
        // The opener is held on through the screen and after it; Alt, which never reaches the
        // key buffer, goes down: the jump starts at once, and the screen stays closed.
        EXPECT_FALSE(key_held(k.opener));
        key[KEY_ALT] = 1;
        const long at = sys_virtual_ms();
        keys();
        EXPECT_EQ(sys_virtual_ms(), at);
        EXPECT_EQ(player1.jump_state, 1);
        EXPECT_EQ(player1.jump_height, 8);
        release_keys();
    }
}
