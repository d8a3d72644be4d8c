// The menu's custom-level start, which the menu table tests do not reach.
#include <gtest/gtest.h>

#include <string>

#include "game/stages.h"
#include "level_fixture.h"
#include "persist/settings.h"
#include "render_fixture.h"
#include "screens/menu.h"

using namespace rtest;

// Play reads the walk and jump keys only while the key buffer holds a press: a custom level
// started without one would leave the hero unable to move.
TEST(screens_custom, a_chosen_custom_level_starts_play_in_room_3_with_a_press_in_the_buffer) {
    scene_data d;
    const std::string path = write_temp_level(level_bytes(numbered_level(25, 16)), "audit.lev");
    const scoped_set pick(sys_file_select_answer, path.c_str());
    clear_keys();
    player1.room = room_kind::normal;
    player1.energy = 0;
    soundvolume = 204;
    musicvolume = 51;
    set_volume(0, 0);
    EXPECT_EQ(transfer_of([] { menu_run(menu_act::custom, swap_screen, def); }), stage::play);
    EXPECT_EQ(player1.room, room_kind::custom);
    EXPECT_TRUE(sys_keypressed());
    EXPECT_EQ(player1.energy, 3);  // a new life
    EXPECT_EQ(ax, 25);
    int digi = -1, midi = -1;
    get_volume(&digi, &midi);
    EXPECT_EQ(digi, 204);
    EXPECT_EQ(midi, 51);
    clear_keys();
}
