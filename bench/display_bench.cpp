// Cost of one present of the 640 x 480 picture at scale 1 to 4 onto a memory screen of
// 640s x 480s (headless; the real screen adds the window system's conversion of the rows
// copied). Two cases: the lower 280 rows changed (the level scrolls under the still sky), and 16 rows changed (the hero
// walks on a still screen).
#include <benchmark/benchmark.h>

#include <allegro.h>

#include "core/sys.h"

namespace {

void present(benchmark::State& state, int changed_rows) {
    sys_init_headless();
    const int s = static_cast<int>(state.range(0));
    if (!sys_headless_display(s)) {
        state.SkipWithError("no memory for the scaled screen");
        return;
    }
    BITMAP* a = create_bitmap(640, 480);
    BITMAP* b = create_bitmap(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            putpixel(a, x, y, (x + y) & 255);
            putpixel(b, x, y, (y >= 200 && y < 200 + changed_rows) ? (x + y + 1) & 255 : (x + y) & 255);
        }
    bool flip = false;
    for (auto _ : state) {
        sys_present(flip ? a : b);
        flip = !flip;
        benchmark::ClobberMemory();
    }
    sys_headless_display(0);
    destroy_bitmap(a);
    destroy_bitmap(b);
}

void present_all_rows(benchmark::State& state) { present(state, 480 - 200); }
void present_16_rows(benchmark::State& state) { present(state, 16); }
BENCHMARK(present_all_rows)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(present_16_rows)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

}  // namespace
