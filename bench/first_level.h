// The benchmarks' level in play: the first built-in level, headless, as the level change leaves
// it, with time enough on the clock for any run.
#pragma once
#include <benchmark/benchmark.h>

#include "game/startup.h"
#include "core/state.h"
#include "level/level.h"

// Loads the first level and starts a life in it; false when it did not load.
inline bool start_first_level() {
    if (load_map_from_file(levelobj::first_main) != 0) return false;
    clear_var();
    init_player();
    player1.time = 1000000;
    return true;
}

// The library started headless and the first level in play, three lives; false (the benchmark
// skipped with the reason) when the data files are missing.
inline bool first_level(benchmark::State& state) {
    if (init_headless() != 0) {
        state.SkipWithError("data files missing: build the game first (run in build/game)");
        return false;
    }
    if (!start_first_level()) {
        state.SkipWithError("level 1 did not load");
        return false;
    }
    player1.lives = 3;
    return true;
}
