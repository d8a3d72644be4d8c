#include "core/startup.h"
#include <cstdlib>
DATAFILE* tiles; DATAFILE* player; DATAFILE* sfx; DATAFILE* def; DATAFILE* levels;
BITMAP* swap_screen; COLOR_MAP* trans_table;
int init_all() { return -1; }
void install_timers() {}
void game_over() { std::exit(0); }
int init_headless() { return -1; }
void start_values() {}
