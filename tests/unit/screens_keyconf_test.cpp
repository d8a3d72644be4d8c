#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "render_fixture.h"
#include "screens/keyconf.h"

using namespace rtest;

TEST(screens_keyconf, a_scan_finds_the_highest_index_down) {
    headless();
    const struct {
        std::vector<int> down;
        int found;
    } cases[] = {
        {{}, -1},
        {{KEY_A}, KEY_A},
        {{KEY_A, KEY_Z}, KEY_Z},
        {{KEY_ENTER, KEY_LEFT}, std::max(KEY_ENTER, KEY_LEFT)},
        {{KEY_LEFT, KEY_ALT}, KEY_ALT},            // the modifiers lie above 114
        {{KEY_SPACE, KEY_CAPSLOCK}, KEY_CAPSLOCK},  // the last entry of the table
    };
    for (const auto& c : cases) {
        clear_keys();
        for (int k : c.down) key[k] = 1;
        EXPECT_EQ(scan_keys(), c.found);
    }
    clear_keys();
}

namespace {

// A level with a floor under the hero: row 10 of map is solid from column 0 to 30.
struct keyconf_case : scene_data {
    keyconf_case() {
        clear_keys();
        for (int c = 0; c < 30; ++c) map[10][c] = 1;
        player1.x = 100;
        player1.y = 320 - 39;  // standing: the row below the 39-pixel box is the floor
        player1.fall_speed = 2;
        player1.jump_count = 0;
        player1.jump_height = 5;
        player1.max_jump = 75;
        player1.gems = player1.gems_needed = 0;
        p1_key = {0, 0, 0};
    }
    ~keyconf_case() { clear_keys(); }
};

}  // namespace

TEST(screens_keyconf, binds_left_right_jump_in_turn_and_confirms_with_a_jump) {
    keyconf_case c;
    const int start_y = player1.y;
    int lowest_y = start_y;
    std::vector<int> facing;
    key[KEY_ENTER] = 1;  // the Enter that chose the item is not a binding
    input_script script([&](long step) {
        lowest_y = std::min(lowest_y, static_cast<int>(player1.y));
        // Each press stays down: only the binding's own clearing lets it go.
        if (step == 10) key[KEY_A] = 1;
        if (step == 20) facing.push_back(player1.direction);
        if (step == 30) key[KEY_D] = 1;
        if (step == 40) facing.push_back(player1.direction);
        if (step == 50) {
            key[KEY_W] = 1;
            key[KEY_B] = 1;  // two in one scan: the higher index wins
        }
        if (step > 20000) throw script_timeout{};
    });
    const long t0 = sys_virtual_ms();
    define_keys();
    EXPECT_EQ(p1_key.left, KEY_A);
    EXPECT_EQ(p1_key.right, KEY_D);
    EXPECT_EQ(p1_key.jump, KEY_W);
    EXPECT_EQ(facing, (std::vector<int>{1, 0}));
    EXPECT_FALSE(key[KEY_A]);
    EXPECT_FALSE(key[KEY_D]);
    // The confirmation jump rose and landed on the floor it started from, at game speed.
    EXPECT_EQ(player1.jump_state, 0);
    EXPECT_LT(lowest_y + mapc.y, start_y - 40);
    EXPECT_NEAR(player1.y + mapc.y, start_y, 3);  // on the floor, within one fall step
    EXPECT_GE(sys_virtual_ms() - t0, 250 + 50 * 5);  // the binding steps, then 50 ticks of rise
}

TEST(screens_keyconf, the_same_key_may_be_bound_twice_but_a_held_one_is_not_taken_again) {
    keyconf_case c;
    player1.direction = 0;
    long right_bound_at = -1;
    input_script script([&](long step) {
        if (step == 5) key[KEY_A] = 1;   // held from here on
        if (step == 40) key[KEY_A] = 1;  // pressed again: a new press
        if (step == 80) key[KEY_ALT] = 1;
        if (right_bound_at < 0 && step > 5 && player1.direction == 0) right_bound_at = step;
        if (step > 20000) throw script_timeout{};
    });
    define_keys();
    EXPECT_EQ(p1_key.left, KEY_A);
    EXPECT_EQ(p1_key.right, KEY_A);
    EXPECT_GE(right_bound_at, 40);  // the held A was not taken for right
    EXPECT_EQ(p1_key.jump, KEY_ALT);
}

TEST(screens_keyconf, prompts_show_over_the_scene) {
    keyconf_case c;
    std::vector<int> prompt_white;
    input_script script([&](long step) {
        if (step == 3) prompt_white.push_back(count_colour(sys_screen(), 240, 200, 80, 8, white));
        if (step == 3) prompt_white.push_back(count_colour(sys_screen(), 270, 240, 40, 8, white));
        if (step == 5) key[KEY_A] = 1;
        if (step == 10) key[KEY_B] = 1;
        if (step == 15) key[KEY_C] = 1;
        if (step > 20000) throw script_timeout{};
    });
    define_keys();
    ASSERT_EQ(prompt_white.size(), 2u);
    EXPECT_GT(prompt_white[0], 0);  // "Press key"
    EXPECT_GT(prompt_white[1], 0);  // "Left"
}

TEST(screens_keyconf, typewriter_150_ms_and_8_pixels_a_character) {
    scene_data d;
    const long t0 = sys_virtual_ms();
    touch_type(10, 30, "");
    EXPECT_EQ(sys_virtual_ms(), t0);
    EXPECT_EQ(count_colour(sys_screen(), 0, 0, 640, 480, white), 0);

    const char* line = "0123456789012345678901234567890123456789";  // 40 characters
    std::vector<int> shown;
    input_script script([&](long step) {
        // After 1 s (200 steps) the first 7 characters stand: 6 whole rests have passed.
        if (step == 200) shown.push_back(count_colour(sys_screen(), 10 + 7 * 8, 30, 8 * 33, 8, white));
    });
    touch_type(10, 30, line);
    EXPECT_EQ(sys_virtual_ms() - t0, 6000);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], 0);
    EXPECT_GT(count_colour(sys_screen(), 10 + 39 * 8, 30, 8, 8, white), 0);  // the 40th character
    EXPECT_EQ(count_colour(sys_screen(), 10 + 40 * 8, 30, 100, 8, white), 0);
}
