// The gamepad read into the key table: its controls as held keys, its presses as presses in the
// key buffer, in play, the pause, the quit prompt and the menus; pad.ini.
#include <gtest/gtest.h>

#include <vector>

#include "core/keytable.h"
#include "core/pad.h"
#include "game/keys.h"
#include "persist/pad_settings.h"
#include "render_fixture.h"
#include "screens/keyconf.h"
#include "screens/menu.h"
#include "screens/scores.h"

using namespace rtest;

namespace {

PAD_RECORD with_axis(int axis, int pos) {
    PAD_RECORD r{};
    r.axis[axis] = pos;
    return r;
}

PAD_RECORD with_button(int b) {
    PAD_RECORD r{};
    r.button[b] = true;
    return r;
}

std::vector<int> held_list(const PAD_HELD& h) {
    std::vector<int> out;
    for (int c = 0; c < pad_controls; ++c)
        if (h.held[c]) out.push_back(c);
    return out;
}

}  // namespace

TEST(pad, controls_held_from_a_reading) {
    const PAD_CONFIG c = default_pad_config;  // dead zone 40
    const struct {
        const char* name;
        PAD_RECORD pad;
        std::vector<int> held;
    } cases[] = {
        {"at rest", PAD_RECORD{}, {}},
        {"stick left past the dead zone", with_axis(c.stick_x, -41), {pad_left}},
        {"stick left inside the dead zone", with_axis(c.stick_x, -40), {}},
        {"stick right past the dead zone", with_axis(c.stick_x, 128), {pad_right}},
        {"stick right inside the dead zone", with_axis(c.stick_x, 30), {}},
        {"stick down", with_axis(c.stick_y, 90), {pad_down}},
        {"d-pad left", with_axis(c.dpad_x, -128), {pad_left}},
        {"d-pad right", with_axis(c.dpad_x, 128), {pad_right}},
        {"d-pad up", with_axis(c.dpad_y, -128), {pad_up}},
        {"button 0 jumps", with_button(c.jump), {pad_jump}},
        {"button 1", with_button(c.back), {pad_back}},
        {"Start", with_button(c.start), {pad_start}},
        {"Back", with_button(c.select), {pad_select}},
        {"another button does nothing", with_button(3), {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(held_list(pad_held(k.pad, c)), k.held);
    }
    // Axes and buttons are whatever pad.ini names; a number outside the record is none.
    PAD_CONFIG other = c;
    other.jump = 2;
    other.stick_x = 3;
    other.start = pad_buttons;
    PAD_RECORD r = with_button(2);
    r.axis[3] = -100;
    r.button[c.start] = true;
    EXPECT_EQ(held_list(pad_held(r, other)), (std::vector<int>{pad_left, pad_jump}));
}

TEST(pad, presses_are_key_presses_and_held_controls_press_once) {
    headless();
    clear_keys();
    const PAD_KEYS play = pad_keys(pad_use::play, CONTROLS{KEY_LEFT, KEY_RIGHT, KEY_W});
    PAD_HELD h{};
    h.held[pad_right] = h.held[pad_jump] = true;
    pad_feed(h, play);
    EXPECT_TRUE(key_held(KEY_RIGHT));
    EXPECT_TRUE(key_held(KEY_W));
    ASSERT_TRUE(sys_keypressed());
    EXPECT_EQ(sys_readkey() >> 8, KEY_RIGHT);
    EXPECT_EQ(sys_readkey() >> 8, KEY_W);
    // Held on: no new press, and an entry a rule released stays released.
    key_release(KEY_W);
    pad_feed(h, play);
    EXPECT_FALSE(sys_keypressed());
    EXPECT_FALSE(key_held(KEY_W));
    EXPECT_TRUE(key_held(KEY_RIGHT));
    // Let go: the entries the pad set are clear.
    pad_feed(PAD_HELD{}, play);
    EXPECT_FALSE(key_held(KEY_RIGHT));
    // A control that went down in play and comes up in a menu clears what it set in play.
    h = PAD_HELD{};
    h.held[pad_select] = true;
    pad_feed(h, play);
    EXPECT_TRUE(key_held(KEY_ESC));
    pad_feed(PAD_HELD{}, pad_keys(pad_use::prompt, p1_key));
    EXPECT_FALSE(key_held(KEY_ESC));
}

namespace {

// A tick of play with the pad as the frame loop reads it.
void pad_play_tick() {
    pad_tick(pad_use::play);
    keys();
}

struct pad_play : scene_data {
    pad_play() {
        clear_keys();
        p1_key = {KEY_LEFT, KEY_RIGHT, KEY_ALT};
        player1.time = 50;
        for (int c = 0; c < 30; ++c) map[10][c] = 1;  // a floor under the hero
        player1.x = 100;
        player1.y = 320 - 39;
        player1.fall_speed = 2;
        player1.jump_height = 5;
        player1.max_jump = 75;
        pad_fake_plugged = true;
    }
};

}  // namespace

TEST(pad, start_pauses_and_resumes) {
    pad_play p;
    pad_fake.button[pad_config.start] = true;
    input_script script([](long step) {
        if (step == 30) pad_fake.button[pad_config.start] = false;
        if (step == 60) pad_fake.button[pad_config.start] = true;  // held on after the pause
        if (step > 100000) throw script_timeout{};
    });
    const long t0 = sys_virtual_ms();
    pad_play_tick();
    EXPECT_GE(sys_virtual_ms() - t0, 60 * 5);  // paused until Start went down again
    EXPECT_LT(sys_virtual_ms() - t0, 70 * 5);
    const long t1 = sys_virtual_ms();
    for (int t = 0; t < 10; ++t) pad_play_tick();
    EXPECT_EQ(sys_virtual_ms(), t1);  // Start held on does not pause again
    // The stick walks at once after the pause.
    pad_fake.axis[pad_config.stick_x] = 100;
    const int32_t x = player1.x;
    pad_play_tick();
    EXPECT_EQ(player1.x, x + 1);
}

TEST(pad, back_opens_the_quit_prompt_and_button_1_answers_no) {
    pad_play p;
    pad_fake.button[pad_config.select] = true;
    input_script script([](long step) {
        if (step == 20) pad_fake.button[pad_config.back] = true;
        if (step > 100000) throw script_timeout{};
    });
    const long t0 = sys_virtual_ms();
    pad_play_tick();
    EXPECT_GE(sys_virtual_ms() - t0, 20 * 5);
    const long t1 = sys_virtual_ms();
    for (int t = 0; t < 10; ++t) pad_play_tick();
    EXPECT_EQ(sys_virtual_ms(), t1);  // Back held on does not open the prompt again
}

TEST(pad, button_0_in_the_quit_prompt_answers_yes) {
    pad_play p;
    pad_fake.button[pad_config.select] = true;
    input_script script([](long step) {
        if (step == 20) pad_fake.button[pad_config.jump] = true;
        if (step > 100000) throw script_timeout{};
    });
    EXPECT_EQ(transfer_of([] { pad_play_tick(); }), stage::menu);
}

TEST(pad, the_d_pad_moves_the_menu_marker_and_the_buttons_are_enter_and_escape) {
    headless();
    clear_keys();
    pad_fake_plugged = true;
    MENU_STATE st = menu_start();
    int last_action = menu_act::none;
    // One pad reading and one pass of the menu.
    auto pass = [&](PAD_RECORD r) {
        pad_fake = r;
        pad_tick(pad_use::menu);
        last_action = menu_pass(st);
    };
    const PAD_RECORD rest{}, down = with_axis(pad_config.dpad_y, 128), up = with_axis(pad_config.dpad_y, -128);
    for (int i = 0; i < 20; ++i) pass(down);  // held: one step
    EXPECT_EQ(st.selected, 1);
    pass(rest);
    pass(down);
    pass(rest);
    pass(down);
    pass(rest);
    EXPECT_EQ(st.selected, 3);  // Options
    pass(with_button(pad_config.jump));
    EXPECT_EQ(st.table, option_menu);
    EXPECT_EQ(st.selected, 0);
    pass(rest);
    pass(with_button(pad_config.back));  // Escape: to Back
    EXPECT_EQ(st.selected, 4);
    pass(rest);
    pass(up);
    EXPECT_EQ(st.selected, 3);
    pass(rest);
    pass(with_axis(pad_config.stick_y, 100));  // the stick too
    EXPECT_EQ(st.selected, 4);
    pass(rest);
    pass(with_button(pad_config.jump));
    EXPECT_EQ(st.table, main_menu);
    pass(rest);
    pass(up);  // New game to Exit
    pass(rest);
    EXPECT_EQ(st.selected, 6);
    pass(with_button(pad_config.jump));
    EXPECT_EQ(last_action, menu_act::exit);
}

TEST(pad, key_configuration_takes_keys_only) {
    pad_play p;  // the confirmation jump lands on its floor
    // The menu saw the d-pad held right and button 0 (Enter on "Set Controls").
    pad_fake = with_axis(pad_config.dpad_x, 128);
    pad_fake.button[pad_config.jump] = true;
    pad_tick(pad_use::menu);
    ASSERT_TRUE(key_held(KEY_RIGHT));
    input_script script([](long step) {
        if (step == 10) pad_fake.button[pad_config.start] = true;  // pad presses while it waits
        if (step == 20) key[KEY_A] = 1;
        if (step == 30) key[KEY_D] = 1;
        if (step == 40) key[KEY_S] = 1;
        if (step > 20000) throw script_timeout{};
    });
    define_keys();
    EXPECT_EQ(p1_key.left, KEY_A);
    EXPECT_EQ(p1_key.right, KEY_D);
    EXPECT_EQ(p1_key.jump, KEY_S);
}

TEST(pad, settings_from_pad_ini) {
    const struct {
        const char* text;
        PAD_CONFIG want;
    } cases[] = {
        {"", default_pad_config},
        {"jump = 2\nback=3\nstart = 9\nselect = 8\n", {0, 1, 6, 7, 2, 3, 8, 9, 40}},
        {"stick_x = 3\r\nstick_y = 4\r\ndpad_x = 10\ndpad_y = 11\ndead_zone = 64\n", {3, 4, 10, 11, 0, 1, 6, 7, 64}},
        {"# jump = 5\njump = x\njump = -1\njump = 32\nstart = 7 8\nnoise\nfire = 2\n", default_pad_config},
        {"dead_zone = 128\nstick_x = 16\n  jump =  4  ", {0, 1, 6, 7, 4, 1, 6, 7, 40}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        PAD_CONFIG got = default_pad_config;
        pad_settings_from_text(k.text, got);
        const int g[] = {got.stick_x, got.stick_y, got.dpad_x, got.dpad_y, got.jump, got.back, got.select, got.start, got.dead_zone};
        const int w[] = {k.want.stick_x, k.want.stick_y, k.want.dpad_x, k.want.dpad_y, k.want.jump, k.want.back,
                         k.want.select, k.want.start, k.want.dead_zone};
        EXPECT_EQ(std::vector<int>(g, g + 9), std::vector<int>(w, w + 9));
    }
}

TEST(pad, a_pad_button_leaves_the_high_score_table) {
    scene_data s;
    clear_keys();
    pad_fake_plugged = true;
    input_script script([](long step) {
        if (step == 20) pad_fake.button[pad_config.back] = true;
        if (step > 20000) throw script_timeout{};
    });
    const long t0 = sys_virtual_ms();
    display_highscore(swap_screen, def);
    EXPECT_GE(sys_virtual_ms() - t0, 20 * 5);
    EXPECT_FALSE(key_held(KEY_ESC));  // button 1 was Escape, and it does not reach the menu
}
