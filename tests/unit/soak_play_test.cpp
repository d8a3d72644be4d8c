// Long play through the real dispatcher, in virtual time: an hour of ticks through level
// changes, deaths, game overs, bonus levels, the save room and the ending keeps the memory in
// use and the depth of the frame loop where they were; a long pause costs no level time and
// brings no burst of ticks afterwards.
#include <allegro.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "game/stages.h"
#include "game/loop.h"
#include "game/startup.h"
#include "core/state.h"
#include "core/sys.h"
#include "level/level.h"
#include "screens/scores.h"
#include "persist/savegame.h"
#include "sound/sound.h"
#include "spine_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_ASAN 1
#endif
#endif
#ifdef SOAK_ASAN
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

constexpr long ticks_per_second = 200;
constexpr long hour_of_ticks = 3600 * ticks_per_second;  // 720,000

// Heap bytes in use (the sanitizer's allocator replaces malloc's in a sanitizer build).
size_t heap_in_use() {
#ifdef SOAK_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// Size and resident set of the process, in pages.
void statm(long& size, long& resident) {
    size = resident = -1;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) size = resident = -1;
        std::fclose(f);
    }
}

// The start of a run, as after the program's start-up: the menu over its backdrop.
void fresh_run() {
    sys_input_hook = nullptr;
    transfer_hook = nullptr;
    sys_draw_frames = false;
    clear_keys();
    set_default_highscore();
    std::memset(save_slot, 0, sizeof save_slot);
    player1.bonus = 0;
    player1.room = room_kind::normal;
    player1.lives = 3;
    player1.score = 0;
    player1.save_tokens = 0;
    numberoflevels = 1;
    load_map_from_file(levelobj::menu_backdrop);
    clear_var();
    start_values();
}

// ---- The hour of play ----------------------------------------------------------------------

struct memory_use {
    size_t heap = 0;
    long size = 0, resident = 0;
    long samples = 0;
    void sample() {
        long sz, res;
        statm(sz, res);
        heap = std::max(heap, heap_in_use());
        size = std::max(size, sz);
        resident = std::max(resident, res);
        ++samples;
    }
};

// What the script does in each visit of a main level, in turn. Five visits give four level
// advances and one death, so a run of three lives reaches the ending before its game over.
enum class act { next_level, bonus, death, save_room, next_level2, count };

struct soak_state {
    stage current = stage::menu;
    long steps = 0;             // 5 ms steps of virtual time since the run began
    long steps_in_stage = 0;
    int main_visits = 0;        // entries into main levels so far
    act plan = act::next_level;
    // What the run passed through.
    long plays = 0, menus = 0, endings = 0, bonus_levels = 0, save_rooms = 0, game_overs = 0;
    long deaths = 0, saves = 0, resumes = 0;
    int32_t lives_at_entry = 3;
    bool in_save_room = false;
    // Depth and memory.
    const void* frame = nullptr;
    bool frame_moved = false;
    bool frame_taken = false;
    // Largest use seen at play entries in the first and in the second half of the hour,
    // after a warm-up in which every kind of stage has run. A leak, however small per
    // transfer, adds up over the hundreds of transfers and lifts the second half's peak.
    memory_use first_half, second_half;
};

soak_state soak;

constexpr long act_after = 2000;     // 10 s into a level
constexpr long stuck_after = 30000;  // 150 s in one stage: press on with C

// Puts the hero's test point in the middle of save point 1.
void hero_on_save_point() {
    const SAVE_POINT& p = save_points[0];
    player1.x = (p.x1 + p.x2) / 2 - 16;
    player1.y = (p.y1 + p.y2) / 2 - 20;
    player1.jump_state = 0;
}

void soak_input() {
    ++soak.steps;
    ++soak.steps_in_stage;
    // Every screen that waits for a key gets one; play never reads the buffer, so it stays
    // at one key and the queue does not grow.
    if (!sys_keypressed()) sys_simulate_keypress(KEY_ENTER << 8 | '\r');
    if (soak.current == stage::menu) {
        key[KEY_ENTER] = 1;  // "New game", the first item
        return;
    }
    if (soak.current != stage::play) return;
    if (soak.frame_taken && loop_frame != soak.frame) soak.frame_moved = true;
    if (!soak.frame_taken && loop_frame) {
        soak.frame = loop_frame;
        soak.frame_taken = true;
    }
    const long s = soak.steps_in_stage;
    if (s >= stuck_after) {
        key[KEY_C] = 1;
        return;
    }
    if (soak.in_save_room) {
        // Store the game on point 1, then resume it from there.
        if (s == act_after) {
            hero_on_save_point();
            key[KEY_S] = 1;
        } else if (s == act_after + 1) {
            key[KEY_S] = 0;
            if (player1.save_tokens == 0) ++soak.saves;
            hero_on_save_point();
            key[KEY_L] = 1;
        }
        return;
    }
    if (s != act_after) return;
    switch (soak.plan) {
    case act::next_level:
    case act::next_level2: key[KEY_C] = 1; break;
    case act::bonus:
        player1.room = room_kind::bonus_taken;  // as if the bonus item had been taken
        key[KEY_C] = 1;
        break;
    case act::death: player1.energy = -1; break;
    case act::save_room:
        player1.save_tokens = 3;
        key[KEY_C] = 1;
        break;
    case act::count: break;
    }
}

int soak_transfer(stage next) {
    release_keys();
    if (soak.current == stage::play && soak.in_save_room && player1.room == room_kind::normal && next == stage::play)
        ++soak.resumes;
    if (soak.current == stage::play && next == stage::play && player1.lives < soak.lives_at_entry)
        ++soak.deaths;
    if (soak.current == stage::play && next == stage::menu && player1.lives == 3 &&
        soak.lives_at_entry == 1)
        ++soak.game_overs;
    soak.current = next;
    soak.steps_in_stage = 0;
    switch (next) {
    case stage::menu: ++soak.menus; break;
    case stage::ending: ++soak.endings; break;
    case stage::play:
        ++soak.plays;
        soak.in_save_room = player1.room == room_kind::save_room;
        if (soak.in_save_room) ++soak.save_rooms;
        if (player1.bonus == 1) {
            ++soak.bonus_levels;
            soak.plan = act::next_level;  // a bonus level is simply ended
        } else if (!soak.in_save_room) {
            soak.plan = act(soak.main_visits++ % int(act::count));
        }
        soak.lives_at_entry = player1.lives;
        // Memory at the same point of every visit: the stage unwound, the next not started.
        if (soak.steps >= hour_of_ticks / 2) soak.second_half.sample();
        else if (soak.steps >= hour_of_ticks / 6) soak.first_half.sample();
        break;
    }
    return soak.steps >= hour_of_ticks && next == stage::play ? 1 : 0;
}

}  // namespace

TEST(soak, an_hour_of_play_keeps_memory_and_loop_depth_constant) {
    ASSERT_EQ(init_headless(), 0) << sys_last_message;
    temp_folder folder;  // the game's files (hisc.dat, save.dat) go here, not to the game folder
    fresh_run();
    soak = soak_state{};
    sys_input_hook = soak_input;
    transfer_hook = soak_transfer;
    run_stages(stage::menu);
    sys_input_hook = nullptr;
    transfer_hook = nullptr;
    clear_keys();

    const memory_use& a = soak.first_half;
    const memory_use& b = soak.second_half;
    std::printf("soak: %ld ticks, %ld plays, %ld deaths, %ld game overs, %ld bonus levels, %ld save rooms "
                "(%ld saves, %ld resumes), %ld endings, %ld menus; peak heap %zu then %zu bytes, "
                "size %ld then %ld pages, resident %ld then %ld pages\n",
                soak.steps, soak.plays, soak.deaths, soak.game_overs, soak.bonus_levels, soak.save_rooms,
                soak.saves, soak.resumes, soak.endings, soak.menus, a.heap, b.heap, a.size, b.size,
                a.resident, b.resident);
    EXPECT_GE(soak.steps, hour_of_ticks) << "an hour of virtual time";
    // It went through everything a long game passes through.
    EXPECT_GT(soak.plays, 200);
    EXPECT_GT(soak.deaths, 10);
    EXPECT_GT(soak.game_overs, 0);
    EXPECT_GT(soak.bonus_levels, 10);
    EXPECT_GT(soak.save_rooms, 10);
    EXPECT_GT(soak.saves, 10);
    EXPECT_GT(soak.resumes, 10);
    EXPECT_GT(soak.endings, 0);
    EXPECT_GT(soak.menus, 1);
    // At one depth and in constant memory.
    EXPECT_TRUE(soak.frame_taken);
    EXPECT_FALSE(soak.frame_moved) << "every frame loop starts at the same stack address";
    ASSERT_GT(a.samples, 20);
    ASSERT_GT(b.samples, 20);
    EXPECT_LE(b.heap, a.heap) << "heap in use grew over the hour";
#ifndef SOAK_ASAN
    // (The sanitizer keeps freed blocks in quarantine, so there the process grows by design.)
    EXPECT_LE(b.size, a.size) << "process size grew over the hour";
    EXPECT_LE(b.resident, a.resident) << "resident memory grew over the hour";
#endif
}

// ---- A long pause ----------------------------------------------------------------------------

namespace {

constexpr long pause_steps = 10 * 60 * ticks_per_second;  // ten minutes
constexpr long pause_at = 1000;                           // 5 s into the level

// The ticks are counted by the view of a bonus level, which moves one pixel every two ticks;
// the level is wide enough that it never reaches the end in this test, even after a burst of
// a few thousand ticks.
struct pause_state {
    long steps_in_play = 0;
    int phase = 0;  // 0 playing, 1 pausing, 2 the second after, 3 done
    long paused_for = 0, steps_after = 0;
    int32_t time_before = 0, cycles_before = 0, view_before = 0;
    int32_t lowest_time_seen = 0;
    int32_t time_after = 0, cycles_after = 0, view_after = 0;
    int32_t time_a_second_later = 0, view_a_second_later = 0;
};

pause_state ps;

void pause_input() {
    ++ps.steps_in_play;
    const long second_phase = (sys_virtual_ms() / 5) % ticks_per_second;
    switch (ps.phase) {
    case 0:
        // Mid-second, so that no timer second falls between this step and the pause.
        if (ps.steps_in_play >= pause_at && second_phase == ticks_per_second / 2) {
            ps.time_before = player1.time;
            ps.cycles_before = cycles;
            ps.view_before = mapc.x;
            key[KEY_P] = 1;
            ps.phase = 1;
        }
        break;
    case 1:
        key[KEY_P] = 0;  // released once the pause is up
        if (++ps.paused_for <= pause_steps) ps.lowest_time_seen = std::min(ps.lowest_time_seen, player1.time.load());
        if (ps.paused_for == pause_steps) sys_simulate_keypress(KEY_SPACE << 8 | ' ');
        if (ps.paused_for > pause_steps) {
            // The first step after the pause returned and its tick ended.
            ps.time_after = player1.time;
            ps.cycles_after = cycles;
            ps.view_after = mapc.x;
            ps.phase = 2;
        }
        break;
    case 2:
        if (++ps.steps_after == ticks_per_second) {
            ps.time_a_second_later = player1.time;
            ps.view_a_second_later = mapc.x;
            ps.phase = 3;
            if (dp) stop_music();  // as every routine that leaves play does
            enter(stage::menu);
        }
        break;
    default: break;
    }
}

}  // namespace

TEST(soak, a_ten_minute_pause_keeps_the_level_clock_and_brings_no_burst) {
    ASSERT_EQ(init_headless(), 0) << sys_last_message;
    temp_folder folder;
    fresh_run();
    spine_level(layer_size, 30);  // a flat floor the whole width
    player1.bonus = 1;
    player1.time = player1.time_limit = 1000;
    ps = pause_state{};
    ps.lowest_time_seen = INT32_MAX;
    sys_input_hook = pause_input;
    transfer_hook = [](stage) { return 1; };
    const long start = sys_virtual_ms();
    run_stages(stage::play);
    sys_input_hook = nullptr;
    transfer_hook = nullptr;
    clear_keys();

    ASSERT_EQ(ps.phase, 3);
    EXPECT_GE(sys_virtual_ms() - start, pause_steps * 5) << "the pause lasted ten minutes";
    EXPECT_LT(ps.lowest_time_seen, ps.time_before - 500) << "the timer ran on during the pause";
    EXPECT_EQ(ps.time_after, ps.time_before) << "the level clock is where it was";
    EXPECT_EQ(ps.cycles_after, ps.cycles_before) << "the ticks due are as before the pause";
    // The tick that opened the pause ran once: at most one pixel of view.
    EXPECT_LE(ps.view_after - ps.view_before, 1) << "a burst of ticks after the pause";
    EXPECT_GE(ps.view_after - ps.view_before, 0);
    // The next virtual second runs 200 ticks: 100 pixels of view, one second off the clock.
    EXPECT_EQ(ps.view_a_second_later - ps.view_after, 100);
    EXPECT_EQ(ps.time_a_second_later, ps.time_before - 1);
}
