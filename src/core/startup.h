// Start-up and shutdown: the library, the screen, the five data files, the timers.
#pragma once
#include <allegro.h>

extern DATAFILE* tiles;   // object n draws tile id n
extern DATAFILE* player;  // 0,1 the hero; 2k, 2k+1 enemy kind k
extern DATAFILE* sfx;     // 0..13 effects, 14 the XM tune
extern DATAFILE* def;     // 3 gem counter, 4 font, 5 pointer, 6 palette, 7 save sign, 8 spark, backdrops
extern DATAFILE* levels;  // 0..18 level files
extern BITMAP* swap_screen;     // the back buffer
extern COLOR_MAP* trans_table;  // translucency table

namespace defobj {
constexpr int star = 3, font = 4, pointer = 5, palette = 6, save_sign = 7, spark = 8;
constexpr int first_backdrop = 9;  // backdrops that levels name start here
}
namespace sfxobj {
constexpr int music = 14;
}

int init_all();        // 0 when ready, -1 after a reported failure
void install_timers(); // cycle_counter every 5 ms, game_timer every second
[[noreturn]] void game_over();  // frees everything and ends the process with status 0

// Headless start for tests and tools: what init_all does, minus the window, the
// sound device and the timers; loads the data files from `data/` in the working directory.
// Returns 0 when everything loaded.
int init_headless();

// Start values of a run (program start): init_player, max_jump 75, fall_speed 2, lives 3.
void start_values();
