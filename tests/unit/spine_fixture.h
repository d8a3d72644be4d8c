// Set-up of the spine tests: the headless platform, a flat test level in memory with the hero
// standing on its floor, and a way to run one tick and see which transfer it made.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "common_fixture.h"
#include "game/stages.h"
#include "game/loop.h"
#include "game/startup.h"
#include "core/state.h"
#include "core/sys.h"

// The floor row of the test level: the hero at screen y 200 stands on it (bottom row 238).
constexpr int floor_row = 7;
constexpr int hero_x = 100, hero_y = 200;

inline void spine_level(int width = 40, int height = 30) {
    blank_level(width, height);
    for (int c = 0; c < width; ++c) map[floor_row][c] = 1;
    background = defobj::first_backdrop;  // a full-screen picture, so each frame covers the last
    reset_hero();
    player1.x = hero_x;
    player1.y = hero_y;
    numberoflevels = 1;
    clear_var();
    init_player();
    clear_keys();
    sys_input_hook = nullptr;
    sys_draw_frames = false;
    sys_take_focus_lost();
}

// What one tick did about the end of a life or level.
enum class tick_end { none, level_ended, life_lost };

// Runs one tick. A transfer is caught here as the dispatcher would catch it; a lost life is
// told from an ended level by the life it cost.
inline tick_end run_tick(int& scroll, std::optional<stage>* entered = nullptr) {
    const int32_t lives = player1.lives;
    try {
        game_tick(scroll);
    } catch (stage_transfer& t) {
        if (entered) *entered = t.next;
        return player1.lives < lives ? tick_end::life_lost : tick_end::level_ended;
    }
    return tick_end::none;
}

inline tick_end run_tick() {
    int scroll = 0;
    return run_tick(scroll);
}
