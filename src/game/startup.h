// Start-up and shutdown: the library, the screen, the five data files, the timers.
#pragma once
#include "core/results.h"
#include "core/data.h"

struct DISPLAY_ARGS;
// 0 when ready, -1 after a reported failure. The command line's screen options win over the
// settings: --windowed and --fullscreen set `fullscreen` as the Options item does; --scale is
// kept in display.cfg for the next starts.
int init_all(const DISPLAY_ARGS& args);
void install_timers(); // cycle_counter every 5 ms, game_timer every second
[[noreturn]] void game_over();  // frees everything and ends the process with status 0

// Headless start for tests and tools: what init_all does, minus the window, the
// sound device and the timers; loads the data files from `data/` in the working directory.
// Returns 0 when everything loaded.
int init_headless();

// Start values of a run (program start): init_player, max_jump 75, fall_speed 2, lives 3.
void start_values();
