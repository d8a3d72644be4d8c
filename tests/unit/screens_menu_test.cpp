/*
 * Runs the menu without a player: the tests write to the global key table, call menu_pass on a
 * MENU_STATE, and check the table, the marker and the returned action. Actions with effects of
 * their own go through menu_run, with the graphics mode call replaced by a recorder, while drawing
 * is checked by reading pixels after menu_draw. The last test runs the real loop, draw_menu, and
 * leaves it by an exception thrown from an input script. Keys, volumes, option_menu and fullscreen
 * are globals that outlive a test, so each test sets what it depends on, after headless() or a
 * scene_data.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/stages.h"
#include "persist/settings.h"
#include "render_fixture.h"
#include "screens/menu.h"

using namespace rtest;

namespace {

// One scripted visit to the menu. Each inner list of passes belongs to one menu_pass call, so {{D,
// U}} is two keys in one pass and {{D}, {U}} is one key in each of two.
struct menu_case {
    const char* name;
    std::vector<std::vector<int>> passes;  // keys pressed before each pass
    bool options;                          // table shown afterwards
    int selected;
    int action;  // what the last pass returned
};

// Sets keys and releases none, so a key that a pass did not handle is still down in the next one.
void press(const std::vector<int>& keys) {
    for (int k : keys) key[k] = 1;
}

const int D = KEY_DOWN, U = KEY_UP, E = KEY_ENTER, X = KEY_ESC, L = KEY_LEFT, R = KEY_RIGHT;
// A pass with no new key; it shows what menu_pass does with keys left over from the pass before.
const std::vector<int> none;

}  // namespace

TEST(screens_menu, key_sequences) {
    headless();
    const std::vector<int> to_options = {D};
    // Items count from 0: New game is 0, Options 3, Credits 5 and Exit 6 in the main table; Sound
    // is 0, Set Controls 3 and Back 4 in the options. For {{X, D}}, Escape moves the marker to 6
    // and Down then wraps it to 0, all in one pass. For {{U, E}, none}, the first pass only moves
    // to 6 and the second returns exit.
    const menu_case cases[] = {
        {"down from Exit wraps to New game", {{D}, {D}, {D}, {D}, {D}, {D}, {D}}, false, 0, menu_act::none},
        {"up from New game wraps to Exit", {{U}}, false, 6, menu_act::none},
        {"Options opens the options on Sound", {{D}, {D}, {D}, {E}}, true, 0, menu_act::none},
        {"options wrap between Sound and Back", {{D}, {D}, {D}, {E}, {U}}, true, 4, menu_act::none},
        {"options wrap from Back to Sound", {{D}, {D}, {D}, {E}, {U}, {D}}, true, 0, menu_act::none},
        {"Back returns to the main table on New game", {{D}, {D}, {D}, {E}, {U}, {E}}, false, 0, menu_act::none},
        {"Escape moves the marker to Exit", {{D}, {D}, {X}}, false, 6, menu_act::none},
        {"a second Escape asks to end the program", {{D}, {X}, {X}}, false, 6, menu_act::exit},
        {"Enter on Exit asks to end the program", {{U}, {E}}, false, 6, menu_act::exit},
        {"Escape in the options only moves to Back", {{D}, {D}, {D}, {E}, {X}, {X}, {X}}, true, 4, menu_act::none},
        {"Escape and Down in one pass: Escape first", {{X, D}}, false, 0, menu_act::none},
        {"Down and Up held: one per pass, Down first", {{D, U}}, false, 1, menu_act::none},
        {"Down and Up held: Up in the next pass", {{D, U}, none}, false, 0, menu_act::none},
        {"Up and Enter held: the marker moves first", {{U, E}}, false, 6, menu_act::none},
        {"Up and Enter held: then the new item acts", {{U, E}, none}, false, 6, menu_act::exit},
        {"Enter on Sound does nothing", {{D}, {D}, {D}, {E}, {E}}, true, 0, menu_act::none},
        {"Enter on Music does nothing", {{D}, {D}, {D}, {E}, {D}, {E}}, true, 1, menu_act::none},
        {"Enter on Credits hands out its action", {{U}, {U}, {E}}, false, 5, menu_act::credits},
        {"Enter on Set Controls", {{D}, {D}, {D}, {E}, {U}, {U}, {E}}, true, 3, menu_act::controls},
        {"Left and Right on a main item do nothing", {{D}, {L}, {R}}, false, 1, menu_act::none},
    };
    for (const menu_case& c : cases) {
        // Some cases end with a key still down, such as Enter after the single pass of {{U, E}},
        // which would otherwise act in the next case.
        clear_keys();
        // 102 is two steps of 51, away from both limits, so a stray step either way would show as
        // 51 or 153.
        soundvolume = musicvolume = 102;
        MENU_STATE st = menu_start();
        int action = menu_act::none;
        for (const auto& keys : c.passes) {
            press(keys);
            action = menu_pass(st);
        }
        EXPECT_EQ(st.table == option_menu, c.options) << c.name;
        // last is the index of the table's final item, where the marker wraps.
        EXPECT_EQ(st.last, c.options ? 4 : 6) << c.name;
        EXPECT_EQ(st.selected, c.selected) << c.name;
        EXPECT_EQ(action, c.action) << c.name;
        EXPECT_EQ(soundvolume, 102) << c.name;
        EXPECT_EQ(musicvolume, 102) << c.name;
        EXPECT_FALSE(key[KEY_ESC]) << c.name;
    }
    clear_keys();
}

// Three keys held together take three passes, because each pass clears just the key it acted on.
// Down moves the marker from 0 to 1, Up brings it back to 0, and Enter then acts on New game.
TEST(screens_menu, handled_keys_are_cleared_others_stay_down) {
    headless();
    clear_keys();
    MENU_STATE st = menu_start();
    press({D, U, E});
    menu_pass(st);
    EXPECT_FALSE(key[KEY_DOWN]);
    EXPECT_TRUE(key[KEY_UP]);
    EXPECT_TRUE(key[KEY_ENTER]);
    menu_pass(st);
    EXPECT_FALSE(key[KEY_UP]);
    EXPECT_TRUE(key[KEY_ENTER]);
    EXPECT_EQ(menu_pass(st), menu_act::new_game);
    clear_keys();
}

TEST(screens_menu, volumes_step_by_51_between_0_and_255) {
    headless();
    const struct {
        const char* name;
        int row;  // 0 Sound, 1 Music
        int start;
        int key;
        int presses;
        int end;
    } cases[] = {
        {"Sound right at 255 stays", 0, 255, KEY_RIGHT, 1, 255},
        {"Sound left at 0 stays", 0, 0, KEY_LEFT, 1, 0},
        {"Sound from 0 five rights reach 255", 0, 0, KEY_RIGHT, 5, 255},
        {"Sound six rights stop at 255", 0, 0, KEY_RIGHT, 6, 255},
        {"Sound one left from 255", 0, 255, KEY_LEFT, 1, 204},
        {"Music right at 255 stays", 1, 255, KEY_RIGHT, 1, 255},
        {"Music left at 0 stays", 1, 0, KEY_LEFT, 1, 0},
        {"Music from 0 five rights reach 255", 1, 0, KEY_RIGHT, 5, 255},
        {"Music two lefts from 153", 1, 153, KEY_LEFT, 2, 51},
        // Volumes off the steps (a game.ini may hold them): the last step stops at the limit.
        {"Sound 7 left stops at 0", 0, 7, KEY_LEFT, 1, 0},
        {"Sound 7 five rights stop at 255", 0, 7, KEY_RIGHT, 5, 255},
        {"Sound 253 right stops at 255", 0, 253, KEY_RIGHT, 1, 255},
        {"Music 100 right steps to 151", 1, 100, KEY_RIGHT, 1, 151},
        {"Music 100 two lefts stop at 0", 1, 100, KEY_LEFT, 2, 0},
        {"Music 253 right stops at 255", 1, 253, KEY_RIGHT, 1, 255},
    };
    for (const auto& c : cases) {
        clear_keys();
        soundvolume = c.row == 0 ? c.start : 102;
        musicvolume = c.row == 1 ? c.start : 102;
        // Starts the gain in agreement with the volume. The division is between integers: 102
        // gives 2 steps and 0.6, 100 gives 1 step and 0.3.
        mvolume = 0.3f * static_cast<float>(musicvolume / 51);
        const float mvolume_before = mvolume;
        const int music_before = musicvolume;
        // Starts directly on the wanted row of the options, whose last index is 4, without walking
        // there by keys.
        MENU_STATE st{option_menu, 4, c.row};
        for (int i = 0; i < c.presses; ++i) {
            // Set again before each pass, so that every round counts as a new press.
            key[c.key] = 1;
            EXPECT_EQ(menu_pass(st), menu_act::none) << c.name;
            const int32_t v = c.row == 0 ? soundvolume : musicvolume;
            // Checked after each press, since a volume could pass a limit on the way and still end
            // right.
            EXPECT_TRUE(v >= 0 && v <= 255) << c.name << ": the library takes 0..255, press " << i;
            EXPECT_GE(mvolume, 0.0f) << c.name << ": no inverted tune, press " << i;
        }
        EXPECT_EQ(c.row == 0 ? soundvolume : musicvolume, c.end) << c.name;
        EXPECT_EQ(c.row == 0 ? musicvolume : soundvolume, 102) << c.name;
        // The music gain follows the music volume, 0.3 a step; the sound row leaves it alone.
        const float expect_gain = mvolume_before + 0.3f * static_cast<float>((musicvolume - music_before) / 51);
        // Off the steps the truncated difference is no measure: 253 to 255 gives 2 / 51 = 0 steps,
        // although the volume has reached the full 5. Those cases rest on the comparison with
        // mvolume_for below.
        if (c.start % 51 == 0) {
            EXPECT_NEAR(mvolume, expect_gain, 1e-4) << c.name;
        }
        // The gain is the volume's, on the steps or off them, as a restart would read it.
        EXPECT_FLOAT_EQ(mvolume, c.row == 1 ? mvolume_for(musicvolume) : mvolume_before) << c.name;
    }
    clear_keys();
}

TEST(screens_menu, options_show_volume_dots_and_the_marker) {
    scene_data d;
    clear_keys();
    soundvolume = 153;
    musicvolume = 255;
    MENU_STATE st{option_menu, 4, 1};
    menu_draw(st, swap_screen, def);
    // One dot stands for 51 of volume: 153 lights three and 255 all five, at x = 350, 370 and so
    // on to 430. A place without a dot must show the backdrop.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(px(swap_screen, 350 + 20 * i, 105), i < 3 ? white : backdrop_colour(350 + 20 * i, 105))
            << "sound dot " << i;
        EXPECT_EQ(px(swap_screen, 350 + 20 * i, 140), white) << "music dot " << i;
        // radius 5 across, 10 down
        EXPECT_EQ(px(swap_screen, 350 + 20 * i, 149), white);
    }
    EXPECT_NE(px(swap_screen, 350, 105 + 12), white);
    // Marker at (x - 30, y + 8) of the selected item, 24 x 16.
    EXPECT_EQ(count_colour(swap_screen, 220, 133, 24, 16, marker_colour), 24 * 16);
    // The same count over the whole screen proves that the marker colour appears nowhere else.
    EXPECT_EQ(count_colour(swap_screen, 0, 0, 640, 480, marker_colour), 24 * 16);
    // The version text in the small font at (605, 465).
    EXPECT_GT(count_colour(swap_screen, 605, 465, 32, 8, white), 0);

    // No dots in the main table.
    MENU_STATE main{main_menu, 6, 6};
    // Drawn into the buffer that still holds the options, so the old dots and marker must be
    // painted over. With Exit selected, the marker's top is at 308.
    menu_draw(main, swap_screen, def);
    EXPECT_NE(px(swap_screen, 350, 105), white);
    EXPECT_NE(px(swap_screen, 430, 140), white);
    EXPECT_EQ(count_colour(swap_screen, 220, 308, 24, 16, marker_colour), 24 * 16);
}

namespace {

std::vector<int> modes_asked;
int modes_failing = 0;  // how many of the next requests fail

// Stands in for the mode call and records the card before deciding the result, so failed requests
// are listed too. As with Allegro's set_gfx_mode, 0 is success and any other value is failure.
int fake_mode(int card, int, int) {
    modes_asked.push_back(card);
    if (modes_failing > 0) {
        --modes_failing;
        return -1;
    }
    return 0;
}

// Swaps in fake_mode for the length of a scope. The initialiser of old runs before the
// constructor's body, so it keeps the previous function, which the destructor puts back.
struct mode_hook {
    int (*old)(int, int, int) = menu_set_mode;
    mode_hook() {
        menu_set_mode = fake_mode;
        modes_asked.clear();
        modes_failing = 0;
    }
    ~mode_hook() { menu_set_mode = old; }
};

}  // namespace

TEST(screens_menu, fullscreen_toggle_label_and_setting) {
    scene_data d;
    mode_hook hook;
    fullscreen = 0;
    menu_start();
    EXPECT_STREQ(option_menu[2].text, "Fullscreen: off");
    EXPECT_EQ(option_menu[2].state, 0);

    menu_run(menu_act::fullscreen, swap_screen, def);
    EXPECT_STREQ(option_menu[2].text, "Fullscreen: on");
    EXPECT_EQ(option_menu[2].state, 1);
    // On is stored as -1, not 1.
    EXPECT_EQ(fullscreen, -1);
    menu_run(menu_act::fullscreen, swap_screen, def);
    EXPECT_STREQ(option_menu[2].text, "Fullscreen: off");
    EXPECT_EQ(fullscreen, 0);
    EXPECT_EQ(modes_asked, (std::vector<int>{GFX_AUTODETECT, GFX_AUTODETECT_WINDOWED}));

    // A later activation with fullscreen on keeps the label that the toggle left.
    menu_run(menu_act::fullscreen, swap_screen, def);
    menu_start();
    EXPECT_STREQ(option_menu[2].text, "Fullscreen: on");
    // Switches back to windowed, since the label and the setting are globals that later tests
    // would see.
    menu_run(menu_act::fullscreen, swap_screen, def);
}

TEST(screens_menu, a_mode_that_cannot_be_set_falls_back_to_the_old_one) {
    scene_data d;
    mode_hook hook;
    fullscreen = 0;
    menu_start();
    // Blackens the palette first, so that the check of white at the end passes only if menu_run
    // sets the colours again.
    set_palette(black_palette);
    key[KEY_ENTER] = 1;
    // Fails the fullscreen request alone; the windowed request that follows succeeds.
    modes_failing = 1;
    menu_run(menu_act::fullscreen, swap_screen, def);
    EXPECT_EQ(modes_asked, (std::vector<int>{GFX_AUTODETECT, GFX_AUTODETECT_WINDOWED}));
    EXPECT_STREQ(option_menu[2].text, "Fullscreen: off");
    EXPECT_EQ(option_menu[2].state, 0);
    EXPECT_EQ(fullscreen, 0);
    EXPECT_FALSE(key[KEY_ENTER]);
    PALETTE now;
    get_palette(now);
    EXPECT_EQ(now[white].r, 63);  // the palette is set again after the switch
}

TEST(screens_menu, cancelled_custom_level_selector_stays_in_the_menu) {
    scene_data d;
    const scoped_set cancel(sys_file_select_answer, "");
    player1.room = room_kind::normal;
    key[KEY_ENTER] = 1;
    MENU_STATE st{main_menu, 6, 2};
    // Stages change by a thrown stage_transfer, so returning normally means the menu goes on.
    EXPECT_NO_THROW(menu_run(menu_act::custom, swap_screen, def));
    EXPECT_EQ(player1.room, room_kind::normal);
    EXPECT_EQ(st.selected, 2);
    EXPECT_FALSE(key[KEY_ENTER]);
}

TEST(screens_menu, load_game_without_a_save_room_level_stays_in_the_menu) {
    scene_data d;
    const scoped_set no_levels(levels, nullptr);  // no level object can be loaded
    player1.room = room_kind::normal;
    key[KEY_ENTER] = 1;
    EXPECT_NO_THROW(menu_run(menu_act::load_game, swap_screen, def));
    EXPECT_EQ(player1.room, room_kind::normal);
    EXPECT_FALSE(key[KEY_ENTER]);
}

// The keys are read on every pass, but the picture is composed again only when it changes:
// a still menu leaves the back buffer alone, a moved marker redraws it.
TEST(screens_menu, the_picture_is_composed_again_only_when_it_changes) {
    scene_data d;
    const scoped_set<bool> frames(sys_draw_frames, true);
    clear_keys();
    // A type of its own, so that EXPECT_THROW accepts only the script's exit from the endless
    // loop.
    struct stop_menu {};
    int kept = -1, after_key = -1, marker = -1;
    const input_script script([&](long step) {
        if (step == 10) putpixel(swap_screen, 5, 5, 77);  // drawn behind the menu's back
        if (step == 20) {
            kept = getpixel(swap_screen, 5, 5);
            key[KEY_DOWN] = 1;
        }
        if (step == 22) {
            after_key = getpixel(swap_screen, 5, 5);
            // Read from the screen, not the back buffer. The marker starts at (x - 30, y + 8), so
            // this point lies 5 across and 4 down inside it, on the item that one Down selects.
            marker = getpixel(screen, main_menu[1].x - 25, main_menu[1].y + 12);
            throw stop_menu{};
        }
    });
    EXPECT_THROW(draw_menu(swap_screen, def), stop_menu);
    EXPECT_EQ(kept, 77) << "composed again with nothing changed";
    EXPECT_NE(after_key, 77) << "not composed again after the marker moved";
    EXPECT_EQ(marker, marker_colour) << "the moved marker did not reach the screen";
    clear_keys();
}
