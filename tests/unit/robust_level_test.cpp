// Level files with hero and camera positions far outside any map. Play adds the camera to the
// hero, the hero to its sprite size, and the sprite clipper does the same: a start at y
// -2147483648 crashed the first frame, a camera at 2147483647 overflowed the first tick.
// Such files are refused like any other bad level; the whole 16-bit range still plays.
#include <gtest/gtest.h>

#include <climits>

#include "game/stages.h"
#include "game/loop.h"
#include "game/startup.h"
#include "level_fixture.h"
#include "level/levelfile.h"

namespace {

struct position_field {
    const char* name;
    int32_t LEVEL_FILE::*field;
};
const position_field position_fields[] = {
    {"hero x", &LEVEL_FILE::hero_x},
    {"camera x", &LEVEL_FILE::camera_x},
    {"hero y", &LEVEL_FILE::hero_y},
    {"camera y", &LEVEL_FILE::camera_y},
};

}  // namespace

TEST(robust_level, a_hero_or_camera_beyond_sixteen_bits_is_refused_and_changes_nothing) {
    sys_init_headless();
    for (const auto& f : position_fields)
        for (int32_t v : {INT32_MIN, -32769, 32768, INT32_MAX}) {
            SCOPED_TRACE(std::string(f.name) + " " + std::to_string(v));
            LEVEL_FILE lev = numbered_level(3, 2);
            lev.*f.field = v;
            const auto before = state_snapshot();
            sys_last_message[0] = 0;
            EXPECT_EQ(load_bytes(level_bytes(lev)), -1);
            EXPECT_STREQ(sys_last_message, "Could not load file");
            EXPECT_NE(std::string(level_error).find(f.name), std::string::npos) << level_error;
            // mapname names the file just tried; everything else is as it was.
            auto after = state_snapshot();
            after.file = before.file;
            EXPECT_TRUE(after == before);
        }
}

TEST(robust_level, the_sixteen_bit_edges_load_and_play_with_frames) {
    ASSERT_EQ(init_headless(), 0) << sys_last_message;
    for (const auto& f : position_fields)
        for (int32_t v : {-32768, 32767}) {
            SCOPED_TRACE(std::string(f.name) + " " + std::to_string(v));
            LEVEL_FILE lev = numbered_level(40, 20);
            for (auto& t : lev.back) t = 0;
            for (auto& t : lev.front) t = 0;
            for (int c = 0; c < 40; ++c) lev.back_at(c, 7) = 1;
            lev.background = defobj::first_backdrop;
            lev.*f.field = v;
            ASSERT_EQ(load_bytes(level_bytes(lev)), 0) << level_error;
            EXPECT_EQ(player1.x, lev.hero_x);
            EXPECT_EQ(mapc.y, lev.camera_y);
            clear_var();
            init_player();
            player1.lives = 3;
            player1.room = room_kind::normal;
            player1.bonus = 0;
            sys_draw_frames = true;
            int scroll = 0;
            try {
                for (int i = 0; i < 400; ++i) {
                    game_tick(scroll);
                    draw_frame();
                }
            } catch (const stage_transfer&) {
                // a life or the level may end: that is play too
            }
            sys_draw_frames = false;
        }
}
