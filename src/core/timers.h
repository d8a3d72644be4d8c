// The two timer callbacks of play, shared by the real timers and headless virtual time.
#pragma once
#include <atomic>

void cycle_counter();  // every 5 ms: one more logic tick due (`cycles`)
void game_timer();     // every second: the level clock and the invincibility time count down

#ifdef KIPO_TICK_LOG
// Bench build only: ticks the timer counted, for bench/cpu.sh.
extern std::atomic<long> timer_ticks;
#endif
