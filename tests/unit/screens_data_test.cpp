// The screens and the scene against the data files the build makes.
#include <gtest/gtest.h>

#include "game/stages.h"
#include "level/level.h"
#include "render/scene.h"
#include "render_fixture.h"
#include "screens/menu.h"
#include "screens/pause.h"

using namespace rtest;

namespace {

// Starts the headless game for one test. A failed start is recorded but does not end the test,
// because a constructor cannot use the fatal ASSERT form. Keys are cleared at both ends so that
// one left down cannot leak into the next test.
struct built_data {
    built_data() {
        EXPECT_EQ(init_headless(), 0) << sys_last_message;
        clear_keys();
    }
    ~built_data() { clear_keys(); }
};

}  // namespace

TEST(screens_data, every_built_in_level_has_its_backdrop_and_tile_pictures) {
    built_data d;
    ASSERT_NE(levels, nullptr);
    for (int n = 0; n < levelobj::count; ++n) {
        ASSERT_EQ(load_map_from_file(n), 0) << "level object " << n;
        BITMAP* back = dat_bitmap(def, background);
        // Fatal, since the size checks below dereference the picture.
        ASSERT_NE(back, nullptr) << "level object " << n << " backdrop " << background;
        EXPECT_GE(back->w, screen_w);
        EXPECT_GE(back->h, screen_h);
        // Missing pictures are counted over both layers, so a bad level gives one failure with a
        // total instead of one per cell. Id 0 needs no picture and is skipped.
        int missing = 0;
        for (int r = 0; r < ay; ++r)
            for (int c = 0; c < ax; ++c)
                for (int32_t id : {map[r][c], mask[r][c]})
                    if (id != 0 && !dat_rle(tiles, id)) ++missing;
        EXPECT_EQ(missing, 0) << "level object " << n;
    }
}

TEST(screens_data, the_status_icons_and_menu_pictures_exist) {
    built_data d;
    for (int id : {tile::extra_life, tile::energy, tile::save_token, tile::switch1, tile::switch2,
                   tile::switch3, tile::jump_item})
        EXPECT_NE(dat_rle(tiles, id), nullptr) << "tile " << id;
    EXPECT_NE(dat_bitmap(def, defobj::star), nullptr);
    EXPECT_NE(dat_font(def, defobj::font), nullptr);
    EXPECT_NE(dat_bitmap(def, defobj::pointer), nullptr);
    EXPECT_NE(dat_bitmap(player, 0), nullptr);
}

TEST(screens_data, new_game_loads_the_first_level_and_starts_play) {
    built_data d;
    ASSERT_EQ(load_map_from_file(levelobj::menu_backdrop), 0);
    // Energy 0, 4 gems and 9 cycles differ from the expected 3, 0 and 0, so a value that new_game
    // leaves alone fails its check.
    player1.energy = 0;
    player1.gems = 4;
    cycles = 9;
    EXPECT_EQ(transfer_of([] { menu_run(menu_act::new_game, swap_screen, def); }), stage::play);
    EXPECT_EQ(player1.energy, 3);
    EXPECT_EQ(player1.gems, 0);
    EXPECT_EQ(cycles, 0);
    EXPECT_EQ(player1.oldx, player1.x);  // clear_var ran after the load
}

TEST(screens_data, load_game_enters_the_save_room) {
    built_data d;
    // Starts from another room, so the final check can only pass if load_game changes it.
    player1.room = room_kind::normal;
    EXPECT_EQ(transfer_of([] { menu_run(menu_act::load_game, swap_screen, def); }), stage::play);
    EXPECT_EQ(player1.room, room_kind::save_room);
}

TEST(screens_data, quit_prompt_y_returns_to_the_menu_even_with_n_down) {
    built_data d;
    for (bool with_n : {false, true}) {
        // Y from the first pass would otherwise still be down when the second prompt opens.
        clear_keys();
        player1.score = 77;
        input_script script([with_n](long step) {
            if (step == 50) {
                key[KEY_Y] = 1;
                if (with_n) key[KEY_N] = 1;  // both down: Y wins
            }
            // Ends the test if the prompt never reacts to the keys, instead of letting it loop
            // forever.
            if (step > 100000) throw script_timeout{};
        });
        EXPECT_EQ(transfer_of(esc_screen), stage::menu);
        EXPECT_EQ(player1.score, 0);  // the run was reset on the way to the menu
    }
}
