// Screens and persistence against cases that the other tests do not reach: volumes read from
// game.ini off the menu's steps.
#include <gtest/gtest.h>

#include "persist/settings.h"
#include "render_fixture.h"
#include "screens/menu.h"

using namespace rtest;

TEST(audit_menu, a_volume_off_the_steps_stays_in_the_librarys_range) {
    headless();
    const struct {
        const char* what;
        int row;  // 0 Sound, 1 Music
        int start;
        int key;
        int presses;
        int end;
    } cases[] = {
        {"Sound 7 left stops at 0", 0, 7, KEY_LEFT, 1, 0},
        {"Sound 7 four rights then one more stops at 255", 0, 7, KEY_RIGHT, 5, 255},
        {"Sound 253 right stops at 255", 0, 253, KEY_RIGHT, 1, 255},
        {"Music 100 right steps to 151", 1, 100, KEY_RIGHT, 1, 151},
        {"Music 100 two lefts stop at 0", 1, 100, KEY_LEFT, 2, 0},
        {"Music 253 right stops at 255", 1, 253, KEY_RIGHT, 1, 255},
    };
    for (const auto& c : cases) {
        clear_keys();
        soundvolume = c.row == 0 ? c.start : 102;
        musicvolume = c.row == 1 ? c.start : 102;
        mvolume = mvolume_for(musicvolume);
        MENU_STATE st{option_menu, 4, c.row};
        for (int i = 0; i < c.presses; ++i) {
            key[c.key] = 1;
            menu_pass(st);
            const int32_t v = c.row == 0 ? soundvolume : musicvolume;
            EXPECT_GE(v, 0) << c.what << " press " << i;
            EXPECT_LE(v, 255) << c.what << " press " << i;
            EXPECT_GE(mvolume, 0.0f) << c.what << " press " << i;  // no inverted tune
        }
        EXPECT_EQ(c.row == 0 ? soundvolume : musicvolume, c.end) << c.what;
    }
    clear_keys();
}

#include <string>

#include "core/flow.h"
#include "level_fixture.h"

// Play reads the walk and jump keys only while the key buffer holds a press: a custom level
// started without one would leave the hero unable to move.
TEST(audit_menu, a_chosen_custom_level_starts_play_in_room_3_with_a_press_in_the_buffer) {
    scene_data d;
    const std::string path = write_temp_level(level_bytes(numbered_level(25, 16)), "audit.lev");
    const scoped_set pick(sys_file_select_answer, path.c_str());
    clear_keys();
    player1.room = 0;
    player1.energy = 0;
    soundvolume = 204;
    musicvolume = 51;
    set_volume(0, 0);
    EXPECT_EQ(transfer_of([] { menu_run(menu_act::custom, swap_screen, def); }), stage::play);
    EXPECT_EQ(player1.room, 3);
    EXPECT_TRUE(sys_keypressed());
    EXPECT_EQ(player1.energy, 3);  // a new life
    EXPECT_EQ(ax, 25);
    int digi = -1, midi = -1;
    get_volume(&digi, &midi);
    EXPECT_EQ(digi, 204);
    EXPECT_EQ(midi, 51);
    clear_keys();
}
