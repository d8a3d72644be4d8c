/*
 * All three transitions enter the play stage; the level choice ignores its arguments.
 */
#include "level/progress.h"
#include "core/flow.h"
void next_level() { enter(stage::play); }
void die_screen() { enter(stage::play); }
void exit_game() { enter(stage::play); }
LEVEL_CHOICE choose_next(int, int, int, int) { return {LEVEL_CHOICE::menu, -1}; }
