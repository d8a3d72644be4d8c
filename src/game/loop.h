// The frame loop: one logic tick per 5 ms, a frame drawn whenever no tick is due.
#pragma once
#include "core/timers.h"

[[noreturn]] void game_loop();       // the play stage; started only by the dispatcher, ends only by a transfer

// One logic tick, steps 1 to 11 of the tick (without consuming `cycles`); may transfer.
// `scroll` is the bonus-level scroll counter of the running loop.
void game_tick(int& scroll);
// One frame of play composed into swap_screen (without the copy to the screen).
void draw_frame();

// Tests: address of a local of the most recent game_loop entry (call depth probe).
extern const void* loop_frame;
