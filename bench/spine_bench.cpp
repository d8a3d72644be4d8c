// Cost of one frame of play composed into the back buffer, and of one logic tick, on the
// first built-in level (headless: memory screen, virtual time).
#include <benchmark/benchmark.h>

#include "game/stages.h"
#include "game/loop.h"
#include "game/startup.h"
#include "core/state.h"
#include "core/sys.h"
#include "first_level.h"
#include "level/level.h"

namespace {

void compose_frame(benchmark::State& state) {
    if (!first_level(state)) return;
    for (auto _ : state) {
        draw_frame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(compose_frame)->Unit(benchmark::kMicrosecond);

void frame_with_copy(benchmark::State& state) {
    if (!first_level(state)) return;
    for (auto _ : state) {
        draw_frame();
        sys_present(swap_screen);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(frame_with_copy)->Unit(benchmark::kMicrosecond);

void logic_tick(benchmark::State& state) {
    if (!first_level(state)) return;
    int scroll = 0;
    long transfers_seen = 0;
    for (auto _ : state) {
        try {
            game_tick(scroll);
        } catch (stage_transfer&) {
            // The hero met its end in the level: start it again, as the game would.
            ++transfers_seen;
            state.PauseTiming();
            start_first_level();
            state.ResumeTiming();
        }
    }
    state.counters["restarts"] = static_cast<double>(transfers_seen);
    state.counters["enemies"] = numberofenemies;
}
BENCHMARK(logic_tick)->Unit(benchmark::kMicrosecond);

}  // namespace
