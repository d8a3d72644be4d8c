// Transfers of control. The frame loop, the menu and the ending never return to their
// caller: a routine that leaves them calls `enter`, which unwinds to the one dispatcher
// (game/stages.h); the dispatcher then starts the next stage afresh. The call depth
// therefore stays the same over any number of level changes and deaths.
#pragma once

enum class stage { play, menu, ending };

// What `enter` throws; only the dispatcher (and tests) catch it.
struct stage_transfer {
    stage next;
};

// Leave whatever runs now and start `next` from its beginning. Never returns.
[[noreturn]] void enter(stage next);

// The hand-overs that the rules and the screens start but the game layer above them owns:
// the end of a level (the open exit), the end of a life (a deadly tile), the way back to the
// menu (the ending, the quit prompt) and the end of the program (the menu's Exit). The game
// layer registers them where it defines them (game/progress.cpp, game/startup.cpp); none of
// them returns.
enum class handover { next_level, die_screen, exit_game, game_over, count };
[[noreturn]] void hand_over(handover what);
// What hand_over calls; set by the game layer at static initialisation.
extern void (*handover_to[static_cast<int>(handover::count)])();
