// The timer callbacks. They run outside the game thread and touch only atomics.
#include "core/timers.h"

#include <allegro.h>

#include "core/state.h"
#include "core/sys.h"

#ifdef KIPO_TICK_LOG
std::atomic<long> timer_ticks{0};
#endif

void cycle_counter() {
    cycles.fetch_add(1);
    sys_wake();
#ifdef KIPO_TICK_LOG
    timer_ticks.fetch_add(1);
#endif
}
END_OF_FUNCTION(cycle_counter)

void game_timer() {
    player1.time.fetch_sub(1);
    player1.invincible_time.fetch_sub(1);
}
END_OF_FUNCTION(game_timer)
