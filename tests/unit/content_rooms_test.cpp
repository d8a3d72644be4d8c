// The two built-in rooms that are not played for points: the save room (levels object 12) must
// carry the hero on each of its three fixed save points and let it get there from its start;
// the menu backdrop (object 11) must let the key configuration's demonstration jump land.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "replay.h"
#include "game/stages.h"
#include "game/loop.h"
#include "core/state.h"
#include "core/sys.h"
#include "level/level.h"
#include "persist/savegame.h"
#include "player/gravity.h"

namespace {

// The landing rule of a falling hero: what its feet rest on.
bool supports(int32_t id) { return !(id == 0 || (id >= 100 && id <= 186) || (id >= 204 && id <= 220)); }
// What stops the hero sideways (the walking rule).
bool blocks(int32_t id) { return !(id <= 0 || (id >= 100 && id <= 202)); }

int32_t back_at_pixel(int32_t x, int32_t y) { return layer_at(map, cell_of(y), cell_of(x), 0); }

// Loads a built-in room as play would enter it, with the keys of a first run and one press in
// the key buffer (the menu's Enter), so that the walk keys act.
void enter_room(int object, int room) {
    ASSERT_TRUE(replay_init());
    std::memset(map, 0, sizeof map);
    std::memset(mask, 0, sizeof mask);
    ASSERT_EQ(load_map_from_file(object), 0);
    ASSERT_EQ(level_error[0], 0) << level_error;
    replay_begin(4, false);  // a save room entered after level 4, so its door leads to level 5
    player1.room = static_cast<room_kind>(room);
}

struct standing {
    int32_t x, y;  // screen position of a hero that stands on a floor
};

// Every screen position whose test point lies in the area of save point k and where a hero
// fits and stands on a floor of the loaded room (feet one to two pixels above the floor row,
// as a landing leaves them).
std::vector<standing> standing_places(int k) {
    const SAVE_POINT& p = save_points[k - 1];
    std::vector<standing> out;
    for (int32_t y = p.y1 - 20; y <= p.y2 - 20; ++y)
        for (int32_t x = p.x1 - 16; x <= p.x2 - 16; ++x) {
            const int32_t wx = x + mapc.x, wy = y + mapc.y;
            const int32_t below = wy + 38 + 2;  // the feet row one fall step ahead
            if (cell_of(below) == cell_of(wy + 38)) continue;  // not resting right above a cell top
            if (!supports(back_at_pixel(wx, below)) && !supports(back_at_pixel(wx + 30, below))) continue;
            bool fits = true;
            for (int dy : {0, 19, 38})
                for (int dx : {0, 30}) fits = fits && !blocks(back_at_pixel(wx + dx, wy + dy));
            if (fits) out.push_back({x, y});
        }
    return out;
}

// Runs ticks of play with the keys held as given; returns the stage entered if a tick left
// the room.
std::optional<stage> play(const std::vector<replay_step>& steps) {
    int scroll = 0;
    bool left = false, right = false, jump = false;
    for (const replay_step& s : steps)
        for (int n = 0; n < s.ticks; ++n) {
            // Presses and releases only, as a keyboard delivers them.
            if (s.left != left) key[p1_key.left] = (left = s.left);
            if (s.right != right) key[p1_key.right] = (right = s.right);
            if (s.jump != jump) key[p1_key.jump] = (jump = s.jump);
            sys_advance_ticks(1);
            try {
                game_tick(scroll);
            } catch (stage_transfer& t) {
                return t.next;
            }
            cycles -= 1;
        }
    return std::nullopt;
}

TEST(save_room, a_floor_carries_the_hero_on_every_save_point) {
    enter_room(levelobj::save_room, 1);
    ASSERT_EQ(ax, 20);
    ASSERT_EQ(ay, 15);
    ASSERT_EQ(mapc.x, 0);
    ASSERT_EQ(mapc.y, 0);
    for (int k = 1; k <= 3; ++k) {
        const std::vector<standing> places = standing_places(k);
        ASSERT_FALSE(places.empty()) << "save point " << k << " has no floor to stand on";
        // Dropped there, the hero lands at once and stays on the point.
        const standing s = places[places.size() / 2];
        player1.x = s.x;
        player1.y = s.y;
        player1.jump_state = 2;
        player1.jump_count = 0;
        player1.fall_speed = 2;
        ASSERT_FALSE(play({{100, false, false, false}}).has_value());
        EXPECT_EQ(player1.jump_state, 0) << "save point " << k;
        EXPECT_EQ(player1.y, s.y) << "save point " << k;
        EXPECT_EQ(save_point_under_hero(), k);
    }
}

TEST(save_room, each_save_point_is_reached_from_the_start) {
    struct route {
        int point;
        std::vector<replay_step> steps;
    };
    // R, J and L as held in each run of ticks: up onto point 2's ledge from the courtyard; on
    // from there by the left step up to point 1; by the right step up to point 3.
    const std::vector<replay_step> to_point2 = {
        {200, false, true, false}, {30, false, true, true}, {20, false, true, false}, {100, false, false, false}};
    std::vector<replay_step> to_point1 = to_point2;
    for (replay_step s : std::vector<replay_step>{{60, true, false, false},
                                                  {30, true, false, true},
                                                  {70, true, false, false},
                                                  {20, false, false, false},
                                                  {30, false, false, true},
                                                  {120, false, false, false},
                                                  {40, false, true, false},
                                                  {20, false, false, false}})
        to_point1.push_back(s);
    const std::vector<replay_step> to_point3 = {{360, false, true, false}, {30, false, true, true},
                                                {40, false, true, false},  {100, false, false, false},
                                                {30, false, false, true},  {120, false, false, false},
                                                {20, false, true, false},  {10, false, false, false}};
    const route routes[] = {{2, to_point2}, {1, to_point1}, {3, to_point3}};
    for (const route& r : routes) {
        enter_room(levelobj::save_room, 1);
        EXPECT_EQ(save_point_under_hero(), 0) << "the hero starts on a save point";
        ASSERT_FALSE(play(r.steps).has_value()) << "the way to point " << r.point << " left the room";
        EXPECT_EQ(player1.jump_state, 0) << "point " << r.point;
        EXPECT_EQ(save_point_under_hero(), r.point);
    }
}

// The door is open although the room holds no gems: walking right along the courtyard leaves
// the room for the level after the one finished before it.
TEST(save_room, its_door_leads_on) {
    enter_room(levelobj::save_room, 1);
    EXPECT_EQ(player1.gems_needed, 0);
    const std::optional<stage> left = play({{800, false, true, false}});
    ASSERT_TRUE(left.has_value()) << "the door was not reached";
    EXPECT_EQ(*left, stage::play);
    EXPECT_EQ(numberoflevels, 5);
    EXPECT_EQ(player1.room, room_kind::normal);
}

// The key configuration ends with the hero jumping once (a rise of 50 ticks) over the menu's
// backdrop: it must land where it took off, touching no item and no hazard on its way.
TEST(menu_backdrop, the_demonstration_jump_lands_where_it_took_off) {
    enter_room(levelobj::menu_backdrop, 0);
    static int32_t back_before[layer_size][layer_size], front_before[layer_size][layer_size];
    std::memcpy(back_before, map, sizeof map);
    std::memcpy(front_before, mask, sizeof mask);
    const int32_t y0 = player1.y;
    player1.jump_state = 1;
    player1.jump_height = 50;
    int ticks = 0;
    try {
        while (ticks < 2000) {
            gravity();
            ++ticks;
            if (player1.jump_state == 0 || player1.y >= screen_h) break;
        }
    } catch (stage_transfer&) {
        FAIL() << "the demonstration jump met a hazard";
    }
    EXPECT_EQ(player1.jump_state, 0) << "the hero never landed";
    EXPECT_NEAR(player1.y, y0, 2) << "the hero landed elsewhere";
    EXPECT_EQ(std::memcmp(back_before, map, sizeof map), 0) << "the jump collected something";
    EXPECT_EQ(std::memcmp(front_before, mask, sizeof mask), 0) << "the jump collected something";
}

// The menu's texts stand in x 220..450, y 90..330 and "v1.1" at (605, 465): nothing of the
// backdrop's cast stands in front of them.
TEST(menu_backdrop, hero_and_enemies_keep_clear_of_the_menu_texts) {
    enter_room(levelobj::menu_backdrop, 0);
    struct box {
        int64_t x1, y1, x2, y2;  // screen pixels, inclusive
    };
    const box texts[] = {{220, 90, 450, 330}, {605, 465, 639, 479}};
    auto clear_of = [&](const box& b) {
        for (const box& t : texts)
            if (b.x1 <= t.x2 && t.x1 <= b.x2 && b.y1 <= t.y2 && t.y1 <= b.y2) return false;
        return true;
    };
    EXPECT_TRUE(clear_of({player1.x, player1.y, player1.x + 31, player1.y + 39}));
    for (int i = 0; i < numberofenemies; ++i) {
        const ENEMY& e = enemies[i];
        const int64_t x = int64_t(e.x) - mapc.x, y = int64_t(e.y) + e.y_offset - mapc.y;
        EXPECT_TRUE(clear_of({x, y, x + e.width - 1, y + e.height - 1})) << "enemy " << i;
    }
}

}  // namespace
