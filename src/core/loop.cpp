/*
 * Sets loop_frame to null and gives the loop's functions empty bodies.
 */
#include "core/loop.h"
const void* loop_frame = nullptr;
void game_loop() {}
void cycle_counter() {}
void game_timer() {}
void game_tick(int&) {}
void draw_frame() {}
