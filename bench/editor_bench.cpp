// The level editor: one drawing of its map view (the window's largest part) on a full 300 x 300
// level at 2x and at 1x, and the solver's search behind "prove it" on each sample custom level.
#include <benchmark/benchmark.h>

#include <cstring>

#include "replay.h"
#include "game/startup.h"
#include "core/state.h"
#include "level/level.h"
#include "model.h"
#include "search.h"
#include "view.h"

namespace {

// Every cell in use on both layers: ground, scenery in front, items, ledges, and 200 enemies.
LEVEL_FILE full_level() {
    LEVEL_FILE lev = new_level(300, 300);
    const int32_t back_ids[] = {2, 5, 14, 17, 26, 188, 217, 0, 0, 101};
    const int32_t front_ids[] = {0, 0, 120, 0, 130, 0, 0, 140, 0, 0, 0};
    for (int c = 0; c < 300; ++c)
        for (int r = 0; r < 300; ++r) {
            lev.back_at(c, r) = back_ids[(c * 7 + r * 3) % 10];
            lev.front_at(c, r) = front_ids[(c + r * 5) % 11];
        }
    for (int i = 0; i < 200; ++i)
        lev.enemies.push_back({(i % 20) * 480, (i / 20) * 960 + 395, 0, 0, 32, 20, 1 + i % 4, 4, i % 2});
    return lev;
}

void view_frame(benchmark::State& state, int zoom) {
    if (init_headless() != 0) {
        state.SkipWithError("data files missing: run in build/game");
        return;
    }
    const LEVEL_FILE lev = full_level();
    BITMAP* window = create_bitmap(960, 720);
    VIEW v;
    v.zoom = zoom;
    v.grid = true;
    v.layer = layer_id::back;  // the front layer drawn dimmed, the dearer way
    v.x = 150 * 32, v.y = 150 * 32;
    std::vector<std::pair<int32_t, int32_t>> path;
    for (int i = 0; i < 4000; ++i) path.push_back({v.x + i % 300, v.y + (i / 300) * 16});
    OVERLAY o;
    o.path = &path;
    o.selected_enemy = 3;
    o.hover_col = 152, o.hover_row = 152;
    for (auto _ : state) {
        draw_view(window, 0, 0, lev, v, o);
        benchmark::ClobberMemory();
    }
    destroy_bitmap(window);
}

void editor_view_2x_300x300(benchmark::State& state) { view_frame(state, 2); }
void editor_view_1x_300x300(benchmark::State& state) { view_frame(state, 1); }
BENCHMARK(editor_view_2x_300x300)->Unit(benchmark::kMicrosecond);
BENCHMARK(editor_view_1x_300x300)->Unit(benchmark::kMicrosecond);

// What "prove it" searches with its default budget, on the sample levels beside the game.
void editor_prove(benchmark::State& state, const char* file) {
    if (!replay_init()) {
        state.SkipWithError("data files missing: run in build/game");
        return;
    }
    std::string message;
    EDITOR ed;
    if (!open_level(file, ed, message)) {
        state.SkipWithError(message.c_str());
        return;
    }
    long ticks = 0, nodes = 0;
    for (auto _ : state) {
        std::memset(map, 0, sizeof map);
        std::memset(mask, 0, sizeof mask);
        load_map_record(ed.lev);
        search_options opt;
        opt.quiet = true;
        opt.max_seconds = 120;
        opt.max_nodes = 1500000;
        const search_result r = search_level(opt);
        if (!r.found) state.SkipWithError(("no way found: " + r.note).c_str());
        ticks = r.ticks, nodes = r.nodes;
    }
    state.counters["proof_ticks"] = double(ticks);
    state.counters["states"] = double(nodes);
}
BENCHMARK_CAPTURE(editor_prove, tutorial, "custom levels/tutorial.lev")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(editor_prove, switches, "custom levels/switches.lev")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(editor_prove, tower, "custom levels/tower.lev")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
