// Rules of play that no other test pins down: what the level reset keeps, the front layer that
// never blocks, an enemy with an odd facing, deadly tiles in levels where nothing else kills,
// and the action keys that still act after the first action of a tick.
#include <allegro.h>
#include <gtest/gtest.h>

#include <optional>

#include "game/stages.h"
#include "game/startup.h"
#include "core/state.h"
#include "level/level.h"
#include "game/progress.h"
#include "persist/savegame.h"
#include "player_fixture.h"
#include "world/enemy.h"
#include "world/items.h"
#include "level_fixture.h"
#include "world_fixture.h"

namespace {


}  // namespace

// Each field gets a value that differs from the one clear_var is expected to give it, such as
// star_x 431 against 420 or fall_speed 3 against 2, so a field the reset misses cannot pass by
// chance.
TEST(core_state, level_reset_keeps_the_run_and_restarts_the_level) {
    reset_world();
    player1.x = 77, player1.y = 88, mapc = {500, 64};
    player1.score = 4321, player1.lives = 7, player1.energy = 1, player1.save_tokens = 2;
    player1.time = 55, player1.invincible = 1, player1.invincible_time = 4, player1.blink = 12;
    player1.walking = 1, player1.direction = 1, player1.bonus = 1, player1.room = room_kind::bonus_taken;
    player1.max_jump = 111, player1.gems = 6, player1.switch1 = player1.switch2 = player1.switch3 = 1;
    player1.jump_height = 40, player1.jump_count = 17, player1.fall_speed = 3, player1.jump_state = 2;
    player1.frame = 25;
    numberofparticles = 3;
    for (auto& p : particle) p.life = 9;
    star_id = 1, star_width = 10, star_x = 431, starcounter = 5;
    // Three records are filled but two are counted, so the third shows that the reset goes by
    // numberofenemies and not by the size of the array.
    numberofenemies = 2;
    for (int i = 0; i < 3; ++i) enemies[i].step_count = 5;

    clear_var();

    // The old position must equal the one set before the call, so a level start has to place the
    // hero and the view first and call clear_var after that.
    EXPECT_EQ(player1.oldx, 77);
    EXPECT_EQ(player1.oldy, 88);
    EXPECT_EQ(player1.oldmapx, 500);
    EXPECT_EQ(player1.oldmapy, 64);
    EXPECT_EQ(player1.max_jump, 75) << "the jump item lasts one level";
    EXPECT_EQ(player1.gems, 0);
    EXPECT_EQ(player1.switch1 + player1.switch2 + player1.switch3, 0);
    EXPECT_EQ(player1.jump_height, 5);
    EXPECT_EQ(player1.jump_count, 0);
    EXPECT_EQ(player1.fall_speed, 2);
    EXPECT_EQ(player1.jump_state, 0);
    EXPECT_EQ(player1.frame, 0);
    EXPECT_EQ(numberofparticles, 0);
    for (const auto& p : particle) EXPECT_EQ(p.life, 0);
    EXPECT_EQ(star_id, 0);
    EXPECT_EQ(star_width, 32);
    EXPECT_EQ(star_x, 420);
    EXPECT_EQ(starcounter, 0);
    EXPECT_EQ(enemies[0].step_count, 0);
    EXPECT_EQ(enemies[1].step_count, 0);
    EXPECT_EQ(enemies[2].step_count, 5) << "records beyond the count are not in use";
    // What carries over from level to level.
    EXPECT_EQ(player1.score, 4321);
    EXPECT_EQ(player1.lives, 7);
    EXPECT_EQ(player1.energy, 1) << "the level change does not restore energy";
    EXPECT_EQ(player1.save_tokens, 2);
    EXPECT_EQ(player1.time, 55);
    EXPECT_EQ(player1.invincible, 1);
    EXPECT_EQ(player1.invincible_time, 4);
    EXPECT_EQ(player1.blink, 12);
    EXPECT_EQ(player1.walking, 1);
    EXPECT_EQ(player1.direction, 1);
    EXPECT_EQ(player1.bonus, 1);
    EXPECT_EQ(player1.room, room_kind::bonus_taken);
}

// init_player and clear_var share the work: here max_jump stays at 111 and the frame becomes 1,
// while clear_var brings max_jump back to 75 and sets frame 0. Lives stay at 0, so giving or
// taking lives is left to the code around this call.
TEST(core_state, a_new_life_restores_energy_but_not_lives) {
    reset_world();
    player1.lives = 0, player1.energy = -1, player1.invincible = 1, player1.frame = 30;
    player1.score = 99, player1.max_jump = 111;
    cycles = 12;
    init_player();
    EXPECT_EQ(player1.energy, 3);
    EXPECT_EQ(player1.invincible, 0);
    EXPECT_EQ(player1.frame, 1);
    EXPECT_EQ(cycles, 0);
    EXPECT_EQ(player1.lives, 0);
    EXPECT_EQ(player1.score, 99);
    EXPECT_EQ(player1.max_jump, 111);
}

TEST(core_state, solid_ids_in_the_front_layer_block_and_hold_nothing) {
    const int32_t solid[] = {1, 4, 50, 97, 99};
    for (int32_t id : solid) {
        SCOPED_TRACE(id);
        // Walking: the cells just ahead hold the id in mask only.
        reset_hero_world();
        fill_row(map, 12, 1);
        stand_on_row(12);
        // Rows 10 and 11 are the two cells above the floor in row 12, the height of the hero's
        // body. In map these ids would be walls; in mask the hero still takes its step to 101.
        mask[10][4] = mask[11][4] = id;
        player1.direction = 0;
        moving();
        EXPECT_EQ(player1.x, 101);
        // Falling: a row of the id in mask under the feet does not stop the fall.
        reset_hero_world();
        fill_row(mask, 8, id);
        player1.y = 180;  // feet at row 6, two rows above
        player1.jump_state = 2;
        for (int t = 0; t < 40; ++t) gravity();
        EXPECT_EQ(player1.jump_state, 2);
        // A hero resting on row 8 has its top at 32 * 8 - 39 = 217, so a y beyond 256 is reached
        // only by falling through the row.
        EXPECT_GT(player1.y, 8 * 32);
    }
}

TEST(core_enemy, an_odd_facing_walks_left_until_the_first_turn_then_right) {
    reset_world();
    for (int c = 0; c < layer_size; ++c) map[2][c] = 1;  // floor in row 2
    map[1][1] = 1;                                       // a wall in column 1
    numberofenemies = 1;
    ENEMY& e = enemies[0];
    e = ENEMY{};
    e.x = 100, e.y = 30, e.y_offset = 2, e.width = 30, e.height = 31;
    // Facing 5 is neither of the two usual values. It has to act as left while walking, and the
    // turn has to replace it with 0, after which the enemy walks right.
    e.direction = 5, e.step_delay = 1, e.sprite = 1, e.frame = 1;
    move_enemy();
    EXPECT_EQ(e.x, 98);
    EXPECT_EQ(e.direction, 5);
    int ticks = 0;
    // From 98 the enemy goes 2 pixels a tick and turns at 62, inside the wall's column (x 32 to
    // 63). That takes about 18 calls, so the limit of 100 only ends the loop when the enemy never
    // turns.
    while (e.direction == 5 && ticks < 100) {
        move_enemy();
        ++ticks;
    }
    EXPECT_EQ(e.direction, 0) << "turning from any facing but 0 sets 0";
    EXPECT_EQ(e.x, 62);
    move_enemy();
    EXPECT_EQ(e.x, 64);
}

TEST(core_death, deadly_tiles_cost_a_life_in_bonus_levels_and_the_save_room) {
    struct kind {
        const char* what;
        int16_t bonus;
        int32_t room;
    };
    // Each row sets just one of the two fields, so a rule that exempts either kind of level from
    // deadly tiles fails under its own name.
    const kind kinds[] = {{"bonus level", 1, 0}, {"save room", 0, 1}};
    for (const kind& k : kinds) {
        SCOPED_TRACE(k.what);
        reset_hero_world();
        player1.bonus = k.bonus;
        player1.room = static_cast<room_kind>(k.room);
        fill_row(map, 8, tile::floor_hazard);
        player1.y = 180;
        player1.jump_state = 2;
        // transfer_of gives the stage the code asked to change to, or nullopt when it asked for
        // none. The 40 ticks are ample for the fall from row 6 to the spikes in row 8.
        const auto next = transfer_of([] {
            for (int t = 0; t < 40; ++t) gravity();
        });
        EXPECT_EQ(next, stage::play);
        EXPECT_EQ(player1.lives, 2);
    }
}

TEST(core_progress, the_open_exit_and_the_skip_key_end_a_level_alike) {
    struct route {
        const char* what;
        void (*end)();
    };
    const route routes[] = {
        {"open exit", [] { get_item(tile::exit_open); }},
        {"skip key", [] {
             // The key goes down inside the route, so the open exit is tried without it. It is
             // cleared after the transfer, or it would still be down for later tests.
             key[KEY_C] = 1;
             keys();
         }},
    };
    for (const route& r : routes) {
        SCOPED_TRACE(r.what);
        playing(2, 3);
        align_to_second();
        player1.time = 40;
        player1.score = 1000;
        reset_sound_counts();
        const auto next = transfer_of(r.end);
        key[KEY_C] = 0;
        EXPECT_EQ(next, stage::play);
        // Both routes must pay the same time bonus: with 40 on the clock the score gains 41, one
        // more than the time, from 1000 to 1041.
        EXPECT_EQ(player1.score, 1041);
        EXPECT_EQ(sound_count[8], 3);
        EXPECT_EQ(numberoflevels, 4);
        EXPECT_EQ(player1.room, room_kind::normal);
    }
}

// The save room's keys, with the data files loaded and save.dat written in a folder of its own.
struct core_keys : testing::Test {
    std::optional<temp_folder> folder;
    // save_slot is shared by the whole program, so its contents are copied before anything else in
    // SetUp and put back in TearDown. Otherwise slots written here would leak into later tests.
    SAVE_SLOT kept[save_slots];
    void SetUp() override {
        std::copy(std::begin(save_slot), std::end(save_slot), kept);
        playing(levelobj::save_room, 1);
        folder.emplace();
        player1.x = 150, player1.y = 110;  // (166, 130) lies in save point 1
        // The save and load keys depend on where the hero stands. If this fails, the test body is
        // skipped, but TearDown still runs and restores the slots.
        ASSERT_EQ(save_point_under_hero(), 1);
    }
    void TearDown() override {
        clear_keys();
        folder.reset();
        std::copy(std::begin(kept), std::end(kept), save_slot);
    }
};

TEST_F(core_keys, skip_key_still_acts_in_a_tick_that_saved) {
    player1.room = room_kind::save_room;
    player1.save_tokens = 3;
    // The slot is emptied first, so used being 1 afterwards proves that this tick wrote it.
    save_slot[0] = SAVE_SLOT{};
    // Both keys are down in one call of keys(): the save must be finished before the skip leaves
    // the room, since nothing after the transfer runs in that call.
    key[KEY_S] = key[KEY_C] = 1;
    reset_sound_counts();
    // Leaving the save room reached from the menu (level 1) goes back to the menu.
    EXPECT_EQ(transfer_of(keys), stage::menu);
    EXPECT_EQ(sound_count[5], 1);
    EXPECT_EQ(save_slot[0].used, 1);
}

TEST_F(core_keys, load_key_resumes_only_in_the_save_room) {
    save_slot[0] = SAVE_SLOT{1, 3, 2, 500, 4};
    // The key stays down for both calls and the slot stays the same; only the room differs, so the
    // room alone decides whether the load happens. The unchanged level and score after the first
    // call show that nothing was read in.
    key[KEY_L] = 1;
    player1.room = room_kind::normal;
    EXPECT_EQ(transfer_of(keys), std::nullopt);
    EXPECT_EQ(numberoflevels, 1);
    EXPECT_EQ(player1.score, 0);
    player1.room = room_kind::save_room;
    EXPECT_EQ(transfer_of(keys), stage::play);
    EXPECT_EQ(numberoflevels, 5);
}
