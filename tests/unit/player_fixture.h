// Shared set-up of the hero tests: a blank level of known size, a hero at rest on the
// default keys, an empty key table and key buffer, and the hero's part of a logic tick.
#pragma once
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <utility>
#include <vector>

#include "common_fixture.h"
#include "game/keys.h"
#include "core/state.h"
#include "core/sys.h"
#include "player/anim.h"
#include "player/gravity.h"
#include "player/walk.h"
#include "sound/sound.h"

inline void reset_hero_world(int32_t cols = 20, int32_t rows = 15) {
    blank_level(cols, rows);
    reset_hero();
    player1.x = 100;
    player1.y = 100;
    player1.frame = 1;
    player1.jump_height = 5;
    player1.gems_needed = 10;
    clear_keys();
    sys_input_hook = nullptr;
    p1_key = {KEY_LEFT, KEY_RIGHT, KEY_ALT};
}

// Cells [c0, c1] of `row` set to `id` in a layer.
inline void fill_row(int32_t (&layer)[layer_size][layer_size], int row, int32_t id, int c0 = 0,
                     int c1 = layer_size - 1) {
    for (int c = c0; c <= c1; ++c) layer[row][c] = id;
}

// The hero at rest with its bottom row (y + 38) right above `row`.
inline void stand_on_row(int row) {
    player1.y = cell_pixels * row - 39 - mapc.y;
    player1.jump_state = 0;
}

inline int32_t world_y() { return player1.y + mapc.y; }
inline int32_t world_x() { return player1.x + mapc.x; }

// One unread press in the key buffer: play reads the walk and jump keys only then.
inline void press_once() { sys_simulate_keypress(KEY_A << 8 | 'a'); }

// The hero's part of one logic tick, in the frame loop's order.
inline void hero_tick() {
    gravity();
    anim_char();
    keys();
}

// Run lengths of a sequence: {value, count} pairs.
inline std::vector<std::pair<int, int>> runs(const std::vector<int>& v) {
    std::vector<std::pair<int, int>> out;
    for (int x : v) {
        if (!out.empty() && out.back().first == x)
            ++out.back().second;
        else
            out.push_back({x, 1});
    }
    return out;
}

