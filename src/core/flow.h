// Transfers of control. The frame loop, the menu and the ending never return to their
// caller: a routine that leaves them calls `enter`, which unwinds to the one dispatcher
// in `run_stages`; the dispatcher then starts the next stage afresh. The call depth
// therefore stays the same over any number of level changes and deaths.
#pragma once

enum class stage { play, menu, ending };

// What `enter` throws; only the dispatcher (and tests) catch it.
struct stage_transfer {
    stage next;
};

// Leave whatever runs now and start `next` from its beginning. Never returns.
[[noreturn]] void enter(stage next);

// The dispatcher: runs `first`, then every stage that is entered, for ever (the program
// ends through game_over). Returns only when transfer_hook asks it to.
void run_stages(stage first);

// Tests: called on every transfer with the stage about to start; a nonzero answer makes
// run_stages return instead of starting it.
extern int (*transfer_hook)(stage next);
// Number of transfers since the start.
extern long transfers;
