// Tick cost of the hero: walking with the camera following, jumping again on every landing,
// on a level with gems in the way (each pick-up goes through get_item).
#include <benchmark/benchmark.h>

#include <allegro.h>

#include <cstring>

#include "game/keys.h"
#include "game/loop.h"
#include "core/state.h"
#include "core/sys.h"
#include "player/anim.h"
#include "player/gravity.h"
#include "player/walk.h"

namespace {

// A 300-column level with ground in row 12 and a gem every 7 columns in rows 9 to 11.
void walk_level() {
    sys_init_headless();
    std::memset(map, 0, sizeof map);
    std::memset(mask, 0, sizeof mask);
    ax = layer_size;
    ay = 15;
    for (int c = 0; c < layer_size; ++c) map[12][c] = 1;
    mapc = {0, 0};
    player1.x = 100;
    player1.y = 12 * 32 - 39;
    player1.jump_state = 0;
    player1.jump_height = 5;
    player1.jump_count = 0;
    player1.fall_speed = 2;
    player1.max_jump = 75;
    player1.gems = 0;
    player1.gems_needed = 1 << 30;
    player1.direction = 0;
    player1.bonus = 0;
    player1.room = room_kind::normal;
    player1.time = 1 << 30;
    player1.energy = 3;
    numberofenemies = 0;
    p1_key = {KEY_LEFT, KEY_RIGHT, KEY_ALT};
    for (int k = 0; k < KEY_MAX; ++k) key[k] = 0;
    sys_clear_keybuf();
    sys_simulate_keypress(KEY_A << 8 | 'a');
}

void place_gems() {
    for (int c = 14; c < layer_size; c += 7)
        for (int r = 9; r <= 11; ++r) map[r][c] = tile::gem;
    numberofparticles = 0;
}

// Walks right to the end of the camera's travel and back, jumping all the way.
void hero_step_keys() {
    if (mapc.x >= cell_pixels * ax - 642 && player1.x >= 600) {
        key[p1_key.right] = 0;
        key[p1_key.left] = 1;
    } else if (mapc.x == 0 && player1.x <= 10) {
        key[p1_key.left] = 0;
        key[p1_key.right] = 1;
        place_gems();
    }
    key[p1_key.jump] = 1;  // pressed again after every landing
}

void BM_hero_tick(benchmark::State& state) {
    walk_level();
    place_gems();
    key[p1_key.right] = 1;
    int64_t air = 0;
    const int32_t gems_before = player1.gems;
    for (auto _ : state) {
        hero_step_keys();
        gravity();
        anim_char();
        keys();
        air += player1.jump_state != 0;
        benchmark::ClobberMemory();
    }
    // Shares of the run: ticks in the air, and gems collected on the way.
    state.counters["air"] = benchmark::Counter(static_cast<double>(air), benchmark::Counter::kAvgIterations);
    state.counters["gems"] = player1.gems - gems_before;
}
BENCHMARK(BM_hero_tick);

// The whole logic tick of the frame loop with the same hero (no enemies, particles from gems).
void BM_game_tick(benchmark::State& state) {
    walk_level();
    place_gems();
    key[p1_key.right] = 1;
    int scroll = 0;
    for (auto _ : state) {
        hero_step_keys();
        if (numberofparticles > 40) numberofparticles = 0;
        game_tick(scroll);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_game_tick);

}  // namespace
