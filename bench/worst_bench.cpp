// The heaviest frame and tick the game can meet: both tile layers full in view, all 500
// enemies on screen and 49 live particle bursts.
#include <benchmark/benchmark.h>

#include <climits>

#include "game/loop.h"
#include "game/startup.h"
#include "core/state.h"
#include "core/sys.h"
#include "first_level.h"
#include "level/level.h"
#include "world/particles.h"

namespace {

bool crowded_level(benchmark::State& state) {
    if (!first_level(state)) return false;
    ax = ay = layer_size;
    for (int r = 0; r < layer_size; ++r)
        for (int c = 0; c < layer_size; ++c) {
            map[r][c] = 1 + (r * 7 + c) % 99;                           // solid tiles everywhere
            mask[r][c] = tile::scenery_first + (r * 3 + c) % 80;        // scenery in front of them
        }
    numberofenemies = max_enemies;
    for (int i = 0; i < max_enemies; ++i) {
        ENEMY& e = enemies[i];
        e = ENEMY{};
        e.x = (i * 37) % 600;
        e.y = (i * 53) % 440;
        e.width = 30;
        e.height = 20;
        e.sprite = 1 + i % 4;
        e.frame = 1 + i % 39;
        e.step_delay = 1 + i % 3;
    }
    numberofparticles = max_particles - 1;
    for (int i = 1; i < max_particles; ++i) {
        create_particle(particle[i], 40 + i * 12, 240);
        particle[i].life = INT_MIN / 2;  // stays alive for the whole run
    }
    mapc = {40, 70};  // not on a cell boundary: 21 x 16 cells partly in view
    return true;
}

void compose_crowded_frame(benchmark::State& state) {
    if (!crowded_level(state)) return;
    for (auto _ : state) {
        draw_frame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(compose_crowded_frame)->Unit(benchmark::kMicrosecond);

void crowded_tick(benchmark::State& state) {
    if (!crowded_level(state)) return;
    int scroll = 0;
    player1.invincible = 1;  // walk through the crowd: every test runs, no life ends
    player1.invincible_time = INT_MAX / 2;
    for (auto _ : state) {
        game_tick(scroll);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(crowded_tick)->Unit(benchmark::kMicrosecond);

}  // namespace
