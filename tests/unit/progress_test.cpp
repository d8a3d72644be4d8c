// What follows a level or a life: the choice of the next level, the time tally, the death
// fall with its respawn or game over, and a long run of transfers at a constant depth.
#include <allegro.h>
#include <malloc.h>

#include <optional>

#include "game/stages.h"
#include "game/loop.h"
#include "game/startup.h"
#include "core/state.h"
#include "core/sys.h"
#include "level/level.h"
#include "game/progress.h"
#include "sound/sound.h"
#include "common_fixture.h"
#include "level_fixture.h"

namespace {


}  // namespace

// Main level n is datafile object n - 1, so finishing level n names object n. The save room is
// object 12 and the bonus levels start at 13. The random number wraps after six values: 5 gives 13
// + 5 = 18, while 6 is back at 13. Object -1 goes with the outcomes that load no level.
TEST(progress_choice, next_level_choice_as_a_table) {
    struct {
        int room, tokens, level, random;
        LEVEL_CHOICE::kind_t kind;
        int object;
    } cases[] = {
        {0, 0, 1, 0, LEVEL_CHOICE::main_level, 1},    // level 1 done: object 1 is level 2
        {0, 0, 10, 0, LEVEL_CHOICE::main_level, 10},  // level 10 done: level 11
        {0, 0, 11, 0, LEVEL_CHOICE::ending, -1},
        {0, 2, 4, 0, LEVEL_CHOICE::main_level, 4},
        {0, 3, 4, 0, LEVEL_CHOICE::save_room, 12},
        {0, 3, 11, 0, LEVEL_CHOICE::save_room, 12},   // three tokens after level 11
        {2, 0, 4, 0, LEVEL_CHOICE::bonus_level, 13},
        {2, 3, 4, 5, LEVEL_CHOICE::bonus_level, 18},  // bonus first, the tokens wait
        {2, 0, 4, 6, LEVEL_CHOICE::bonus_level, 13},
        {2, 0, 11, 2, LEVEL_CHOICE::bonus_level, 15},
        {1, 3, 4, 0, LEVEL_CHOICE::main_level, 4},    // leaving the save room: no second visit
        {1, 0, 11, 0, LEVEL_CHOICE::ending, -1},      // the save room after level 11
        {1, 3, 1, 0, LEVEL_CHOICE::menu, -1},         // the save room of "Load game" or after level 1
        {3, 0, 1, 0, LEVEL_CHOICE::menu, -1},         // a custom level
        {3, 3, 5, 0, LEVEL_CHOICE::menu, -1},
    };
    // The rows also fix the order of the rules. A pending bonus (room 2) wins over three tokens
    // and over the end of the game, and three tokens win over the ending, so after level 11 the
    // save room comes first and the ending only on leaving it.
    for (const auto& c : cases) {
        LEVEL_CHOICE got = choose_next(static_cast<room_kind>(c.room), c.tokens, c.level, c.random);
        EXPECT_EQ(got.kind, c.kind) << c.room << " " << c.tokens << " " << c.level;
        EXPECT_EQ(got.object, c.object) << c.room << " " << c.tokens << " " << c.level;
    }
}

// The count includes zero, so 40 seconds pay 41 points and 1000 becomes 1041. Starting on a whole
// second keeps the one-second timer from firing during the count and taking a point away.
TEST(progress_next_level, forty_seconds_left_give_41_points_and_three_sounds) {
    playing(2, 3);
    align_to_second();
    player1.time = 40;
    player1.score = 1000;
    auto next = transfer_of(next_level);
    ASSERT_EQ(next, stage::play);
    EXPECT_EQ(player1.score, 1041);
    EXPECT_EQ(player1.time, player1.time_limit) << "the next level's own time";
    EXPECT_EQ(sound_count[8], 3);
    EXPECT_EQ(numberoflevels, 4);
    EXPECT_EQ(player1.room, room_kind::normal);
    EXPECT_EQ(player1.bonus, 0);
}

TEST(progress_next_level, a_timer_second_during_the_count_costs_a_point) {
    playing(2, 3);
    align_to_second();
    // A tick is 5 ms, so 190 ticks are 950 ms. The timer then fires while the count runs and
    // removes one second from it, leaving 40 points; the number of sounds stays at three.
    sys_advance_ticks(190);  // 50 ms before the one-second timer
    player1.time = 40;
    ASSERT_EQ(transfer_of(next_level), stage::play);
    EXPECT_EQ(player1.score, 40);
    EXPECT_EQ(sound_count[8], 3);
}

TEST(progress_next_level, time_already_below_zero_still_gives_one_point) {
    playing(2, 3);
    align_to_second();
    // Even a count with nothing left pays once, the same extra point that makes 5 seconds worth 6.
    // It ends before a sound is due.
    player1.time = -1;
    ASSERT_EQ(transfer_of(next_level), stage::play);
    EXPECT_EQ(player1.score, 1);
    EXPECT_EQ(sound_count[8], 0);
}

// Each row sets up the state before next_level and lists what must remain after it. Tokens survive
// on the way into a bonus level or the save room and drop to 0 when the next main level starts.
// The level number rises only with a main level, so the two detours can still tell where to go on.
TEST(progress_next_level, transfers_and_the_state_they_leave) {
    ASSERT_EQ(init_headless(), 0);
    struct {
        const char* what;
        int room, bonus, tokens, level;
        stage next;
        int room_after, bonus_after, tokens_after, level_after;
        int object;  // the level loaded, -1 when not a level of play
    } cases[] = {
        {"main level", 0, 0, 1, 3, stage::play, 0, 0, 0, 4, 3},
        {"bonus item", 2, 0, 3, 3, stage::play, 0, 1, 3, 3, -2},
        {"three tokens", 0, 0, 3, 3, stage::play, 1, 0, 3, 3, 12},
        {"bonus level, then the save room", 0, 1, 3, 3, stage::play, 1, 0, 3, 3, 12},
        {"bonus level, then the next level", 0, 1, 2, 3, stage::play, 0, 0, 0, 4, 3},
        {"leaving the save room", 1, 0, 3, 3, stage::play, 0, 0, 0, 4, 3},
        {"last level", 0, 0, 0, 11, stage::ending, 0, 0, 0, 11, -1},
        {"bonus level after the last", 0, 1, 0, 11, stage::ending, 0, 1, 0, 11, -1},
        {"custom level", 3, 0, 0, 1, stage::menu, 0, 0, 0, 1, 11},
        {"save room of Load game", 1, 0, 0, 1, stage::menu, 0, 0, 0, 1, 11},
    };
    for (const auto& c : cases) {
        // The room, bonus flag and tokens are set after playing, on top of the state it prepares.
        // The object loaded here is 0 in every row, because the choice depends on the level number
        // and not on the map in memory.
        playing(0, c.level);
        player1.room = static_cast<room_kind>(c.room);
        player1.bonus = int16_t(c.bonus);
        player1.save_tokens = c.tokens;
        align_to_second();
        player1.time = 5;
        player1.score = 7;
        EXPECT_EQ(transfer_of(next_level), c.next) << c.what;
        EXPECT_EQ(player1.room, static_cast<room_kind>(c.room_after)) << c.what;
        EXPECT_EQ(player1.bonus, c.bonus_after) << c.what;
        EXPECT_EQ(player1.save_tokens, c.tokens_after) << c.what;
        EXPECT_EQ(numberoflevels, c.level_after) << c.what;
        // -2 marks a bonus level, which is picked at random, so no single object can be expected.
        // Traits of the loaded level are checked instead: no gems needed and at least 60 columns.
        if (c.object == -2) {
            EXPECT_EQ(player1.gems_needed, 0) << c.what << ": a bonus level";
            EXPECT_GE(ax, 60) << c.what;
        } else if (c.object >= 0) {
            // Loading a map overwrites the_string and ax, so the name and width left by the
            // transfer are copied first. The expected object is then loaded and must give the same
            // pair.
            const std::string name = the_string;
            const int32_t width = ax;
            ASSERT_EQ(load_map_from_file(c.object), 0);
            EXPECT_EQ(name, the_string) << c.what;
            EXPECT_EQ(width, ax) << c.what;
        }
        // Going to the menu resets the score to 0, so the tally can be checked only on the other
        // rows.
        if (c.next != stage::menu) {
            EXPECT_EQ(player1.score, c.room == 1 ? 7 : 7 + 6) << c.what << ": 6 points for 5 seconds, none in the save room";
        }
        if (c.next == stage::menu) {
            EXPECT_EQ(player1.lives, 3) << c.what;
            EXPECT_EQ(player1.score, 0) << c.what;
        }
    }
}

namespace {
int32_t lowest_y, ticks_seen;
void watch_fall() {
    // Up is towards smaller y, so the minimum is the top of the rise.
    lowest_y = std::min(lowest_y, player1.y);
    ++ticks_seen;
}
}  // namespace

TEST(progress_death, the_fall_then_respawn_at_the_level_start_with_full_time) {
    playing(0, 1);
    // The start position and camera are read before the hero is moved away, since the respawn must
    // bring back exactly these four values.
    const int32_t start_x = player1.x, start_y = player1.y, cam_x = mapc.x, cam_y = mapc.y;
    // Die somewhere else, mid-jump, with a burst alive.
    player1.x = 300, player1.y = 250, mapc.x = 200;
    // Every field here gets a value that differs from its respawn value, so a field that the
    // respawn forgot would show.
    player1.jump_state = 2, player1.jump_height = 40, player1.jump_count = 17, player1.fall_speed = 3;
    player1.walking = 1, player1.direction = 1, player1.energy = -1, player1.invincible = 1;
    player1.time = 3;
    numberofparticles = 2;
    particle[1].life = 9;
    // The minimum must start from the hero's own height: a leftover smaller value from an earlier
    // run would hide the real top.
    lowest_y = player1.y;
    ticks_seen = 0;
    sys_input_hook = watch_fall;
    auto next = transfer_of(die_screen);
    // The hook is removed before the first assertion, because a failed ASSERT leaves the test at
    // once and later tests would still run the hook.
    sys_input_hook = nullptr;
    ASSERT_EQ(next, stage::play);
    EXPECT_EQ(player1.lives, 2);
    EXPECT_EQ(sound_count[2], 1);
    EXPECT_EQ(lowest_y, 250 - 2 * 55) << "rises 2 px a tick for 55 ticks";
    // Then falls 2 px a tick to 485: 55 + (485 - 140) / 2 ticks, give or take the last.
    EXPECT_GE(ticks_seen, 55 + 172);
    // From y 140 down to 485 is 345 pixels, or 172.5 ticks at 2 pixels each. With the 55 ticks of
    // the rise this gives a range of 227 to 230.
    EXPECT_LE(ticks_seen, 55 + 175);
    EXPECT_EQ(player1.x, start_x);
    EXPECT_EQ(player1.y, start_y);
    EXPECT_EQ(mapc.x, cam_x);
    EXPECT_EQ(mapc.y, cam_y);
    EXPECT_EQ(player1.jump_state, 0);
    EXPECT_EQ(player1.jump_height, 5);
    EXPECT_EQ(player1.jump_count, 0);
    EXPECT_EQ(player1.fall_speed, 2);
    EXPECT_EQ(player1.walking, 0);
    EXPECT_EQ(player1.direction, 0);
    EXPECT_EQ(player1.energy, 3);
    EXPECT_EQ(player1.invincible, 0);
    EXPECT_EQ(player1.time, player1.time_limit);
    EXPECT_EQ(numberofparticles, 0);
    // Clearing the burst only sets the particle count to 0. The array keeps its old contents, so
    // nothing may read an entry at or above the count.
    EXPECT_EQ(particle[1].life, 9);
}

TEST(progress_death, the_last_life_shows_game_over_waits_for_a_key_and_returns_to_the_menu) {
    for (int room : {0, 3}) {
        playing(4, 5);
        player1.lives = 1;
        player1.room = static_cast<room_kind>(room);
        player1.score = 0;  // below every table entry: no name to type
        // The key comes only after the keyboard buffer was emptied.
        sys_simulate_keypress(KEY_Q << 8 | 'q');
        // A lambda without captures is needed for the plain hook pointer, so it can reach only
        // static storage. The initial value is assigned on its own line because a static
        // initialiser would run just for the first room.
        static long pressed_at;
        pressed_at = -1;
        sys_input_hook = [] {
            // pressed_at also serves as a flag: once it holds a time, the space key is not sent
            // again.
            if (!sys_keypressed() && pressed_at < 0) {
                pressed_at = sys_virtual_ms();
                sys_simulate_keypress(KEY_SPACE << 8 | ' ');
            }
        };
        auto next = transfer_of(die_screen);
        sys_input_hook = nullptr;
        ASSERT_EQ(next, stage::menu) << room;
        EXPECT_FALSE(sys_keypressed()) << "the key was read";
        // "Game Over" in white, straight on the screen.
        BITMAP* s = sys_screen();
        int white = makecol(255, 255, 255), lit = 0;
        // The letters are looked for by counting white pixels in a box, so the test does not
        // depend on the exact shape of the font.
        for (int y = 240; y < 280; ++y)
            for (int x = 255; x < 420; ++x) lit += getpixel(s, x, y) == white;
        EXPECT_GT(lit, 20) << room;
        EXPECT_EQ(player1.lives, 3);
        EXPECT_EQ(player1.score, 0);
        EXPECT_EQ(numberoflevels, 1);
        EXPECT_EQ(player1.room, room_kind::normal);
        EXPECT_STREQ(mapname, "custom levels/");
        ASSERT_EQ(load_map_from_file(levelobj::menu_backdrop), 0);
    }
}

namespace {

// The long run: every play stage is left at once, by a lost life or a finished level in turn.
long soak_count;
// The first non-null loop_frame is kept and each later one compared with it. If stages called each
// other instead of returning, the frame loop would start deeper on the stack and the address would
// move.
const void* soak_frame;
bool soak_frame_moved;
size_t heap_at_2000, heap_at_end;
bool soak_wrong_stage;
long soak_deaths, soak_changes;

// uordblks counts the bytes now allocated through malloc, so blocks already freed do not count as
// growth.
size_t heap_in_use() { return mallinfo2().uordblks; }

// Called at each transfer. It judges the stage that just ended, then prepares the next one; a
// non-zero result ends run_stages.
int soak_hook(stage next) {
    ++soak_count;
    if (next != stage::play) soak_wrong_stage = true;
    if (loop_frame) {
        if (!soak_frame) soak_frame = loop_frame;
        if (loop_frame != soak_frame) soak_frame_moved = true;
    }
    if (soak_count == 2000) heap_at_2000 = heap_in_use();
    if (soak_count >= 10000 || soak_wrong_stage) {
        heap_at_end = heap_in_use();
        return 1;
    }
    // A death took a life; a level change kept them all.
    if (soak_count > 1) (player1.lives == 99 ? soak_deaths : soak_changes)++;
    // Lives go back to 100 each time, so at the next call 99 can only mean a death.
    player1.lives = 100;
    player1.energy = -1;  // the first tick ends this life or level
    if (soak_count % 2) {
        player1.bonus = 1;  // a bonus level ends through next_level
        player1.time = 0;   // a short tally
        // Odd counts give levels 2, 4, 6, 8 and 10. Level 11 is never finished here, because that
        // would lead to the ending and stop the run.
        numberoflevels = int(1 + soak_count % 10);
    } else {
        player1.bonus = 0;
        player1.room = room_kind::normal;
    }
    return 0;
}

}  // namespace

TEST(progress_soak, ten_thousand_level_changes_and_deaths_at_one_depth_and_constant_memory) {
    playing(0, 1);
    soak_count = soak_deaths = soak_changes = 0;
    soak_frame = nullptr;
    soak_frame_moved = soak_wrong_stage = false;
    player1.energy = -1;
    transfer_hook = soak_hook;
    run_stages(stage::play);
    transfer_hook = nullptr;
    EXPECT_EQ(soak_count, 10000);
    // Calls 2 to 9999 each judge one stage, 9998 in all, and the two kinds alternate, so each gets
    // 4999. The first call has no stage behind it and the last returns before counting.
    EXPECT_EQ(soak_deaths, 4999);
    EXPECT_EQ(soak_changes, 4999);
    EXPECT_FALSE(soak_wrong_stage) << "only play stages in this run";
    EXPECT_NE(soak_frame, nullptr);
    EXPECT_FALSE(soak_frame_moved) << "the frame loop always starts at the same depth";
    // Calls 2000 and 10000 both follow a bonus stage set to level 10, since 1999 and 9999 end in
    // the same digit. The two readings are therefore taken with the same level loaded and can be
    // compared exactly.
    EXPECT_EQ(heap_at_end, heap_at_2000) << "memory in use grew over 8000 transfers";
}
