// The keyboard pass of play: the key-buffer condition of the movement keys and the order
// of the action keys.
#include <gtest/gtest.h>

#include <optional>

#include "game/stages.h"
#include "game/startup.h"
#include "player_fixture.h"
#include "screens/screenshot.h"

namespace {

// The action keys open screens that draw into the back buffer and read the palette and the
// font, so these tests run with the data files loaded, in a folder of their own.
struct keys_test : testing::Test {
    std::optional<temp_folder> folder;
    void SetUp() override {
        init_headless();
        ASSERT_NE(swap_screen, nullptr);
        ASSERT_NE(def, nullptr) << "data/def.dat in the working directory";
        folder.emplace();
        reset_hero_world();
        fill_row(map, 12, 1);
        stand_on_row(12);
    }
    void TearDown() override {
        sys_input_hook = nullptr;
        clear_keys();  // a key a test left held (P among them) would open a screen in the next test
        folder.reset();
    }
};

// An input hook that would end any wait for a key, and counts how often time passed.
int idle_ticks = 0;
void press_every_tick() {
    ++idle_ticks;
    sys_simulate_keypress(KEY_SPACE << 8 | ' ');
}

TEST_F(keys_test, movement_keys_act_only_while_the_buffer_holds_a_press) {
    key[p1_key.right] = 1;
    key[p1_key.jump] = 1;
    keys();
    EXPECT_EQ(player1.x, 100);
    EXPECT_EQ(player1.walking, 0);
    EXPECT_EQ(player1.jump_state, 0);
    EXPECT_EQ(player1.jump_height, 5);

    press_once();
    keys();
    EXPECT_EQ(player1.x, 101);
    EXPECT_EQ(player1.walking, 1);
    EXPECT_EQ(player1.jump_state, 1);
    EXPECT_EQ(player1.jump_height, 8);
    EXPECT_TRUE(sys_keypressed());  // play never reads the buffer

    sys_clear_keybuf();  // as a screen that reads keys leaves it
    keys();
    EXPECT_EQ(player1.x, 101);
    EXPECT_EQ(player1.walking, 0);
    EXPECT_EQ(player1.jump_height, 8);
}

TEST_F(keys_test, jump_build_up_stops_at_the_first_value_reaching_max_jump) {
    struct build_case {
        int32_t max_jump, top;
    };
    const build_case cases[] = {{75, 77}, {111, 113}};
    for (const build_case& bc : cases) {
        SCOPED_TRACE(bc.max_jump);
        reset_hero_world();
        player1.max_jump = bc.max_jump;
        press_once();
        key[p1_key.jump] = 1;
        for (int t = 0; t < 60; ++t) keys();
        EXPECT_EQ(player1.jump_height, bc.top);
    }
}

TEST_F(keys_test, screenshot_and_pause_together_take_only_the_screenshot) {
    const int32_t before = screenshot;
    press_once();
    idle_ticks = 0;
    sys_input_hook = press_every_tick;
    key[KEY_PRTSCR] = key[KEY_P] = 1;
    keys();
    EXPECT_EQ(screenshot, before + 1);
    EXPECT_EQ(key[KEY_PRTSCR], 0);
    EXPECT_EQ(idle_ticks, 0);       // no screen waited for a key
    EXPECT_TRUE(sys_keypressed());  // the pause would have emptied the buffer
    EXPECT_TRUE(std::filesystem::exists("scr_" + std::to_string(before) + ".bmp"));
}

TEST_F(keys_test, save_key_needs_the_save_room_and_three_tokens) {
    struct save_case {
        int32_t room, tokens;
        int plays;
    };
    const save_case cases[] = {{0, 3, 0}, {2, 3, 0}, {1, 2, 0}, {1, 0, 0}, {1, 3, 1}};
    for (const save_case& sc : cases) {
        SCOPED_TRACE(testing::Message() << "room " << sc.room << " tokens " << sc.tokens);
        player1.room = static_cast<room_kind>(sc.room);
        player1.save_tokens = sc.tokens;
        key[KEY_S] = 1;
        std::filesystem::remove("save.dat");
        const sound_log sounds;
        keys();
        EXPECT_EQ(sounds.of(5), sc.plays);
        EXPECT_EQ(std::filesystem::exists("save.dat"), sc.plays == 1);
    }
}

TEST_F(keys_test, load_key_away_from_the_save_points_does_nothing) {
    player1.room = room_kind::save_room;
    player1.x = 10;
    player1.y = 10;
    key[KEY_L] = 1;
    EXPECT_NO_THROW(keys());
    EXPECT_EQ(player1.room, room_kind::save_room);
}

TEST_F(keys_test, skip_key_is_examined_after_a_screenshot) {
    const int32_t before = screenshot;
    key[KEY_PRTSCR] = key[KEY_C] = 1;
    EXPECT_THROW(keys(), stage_transfer);
    EXPECT_EQ(screenshot, before + 1);
}

TEST_F(keys_test, quit_key_is_examined_after_a_screenshot) {
    const int32_t before = screenshot;
    key[KEY_PRTSCR] = key[KEY_ESC] = key[KEY_Y] = 1;  // Y answers the quit prompt
    try {
        keys();
        ADD_FAILURE() << "the quit prompt did not leave play";
    } catch (const stage_transfer& t) {
        EXPECT_EQ(t.next, stage::menu);
    }
    EXPECT_EQ(screenshot, before + 1);
}

}  // namespace
