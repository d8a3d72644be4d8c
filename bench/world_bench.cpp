// Tick cost of the world objects at their table limits: 500 enemies walking and tested
// against the hero, and 49 live particle bursts.
#include <benchmark/benchmark.h>

#include <climits>
#include <cstring>

#include "core/state.h"
#include "world/enemy.h"
#include "world/particles.h"

namespace {

// 500 enemies patrolling a long floor, none touching the hero, so every hit test runs.
void enemy_level() {
    std::memset(map, 0, sizeof map);
    for (int r = 2; r < layer_size; r += 3)
        for (int c = 0; c < layer_size; ++c) map[r][c] = 1;
    numberofenemies = max_enemies;
    for (int i = 0; i < max_enemies; ++i) {
        ENEMY& e = enemies[i];
        e = ENEMY{};
        e.x = 64 + (i % 8) * 1100;
        e.y = 32 + (i / 8) * 96;
        e.width = 30;
        e.height = 31;
        e.direction = i % 2;
        e.step_delay = 1 + i % 3;
    }
    mapc = {0, 0};
    player1.x = 300;
    player1.y = 70;  // rows 70..107 lie between two rows of enemies (32..63 and 128..159)
    player1.invincible = 0;
}

void BM_enemies_tick(benchmark::State& state) {
    enemy_level();
    for (auto _ : state) {
        move_enemy();
        collision_with_enemy();
        benchmark::ClobberMemory();
    }
    if (player1.invincible) state.SkipWithError("an enemy hit the hero");
}
BENCHMARK(BM_enemies_tick);

void BM_particles_tick(benchmark::State& state) {
    numberofparticles = max_particles - 1;
    for (int i = 1; i < max_particles; ++i) {
        create_particle(particle[i], 320, 240);
        particle[i].life = INT_MIN / 2;  // stays alive for the whole run
    }
    for (auto _ : state) {
        update_all_particles();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_particles_tick);

}  // namespace

BENCHMARK_MAIN();
