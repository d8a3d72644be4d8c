// The one dispatcher of the program's stages (see core/flow.h for `enter`).
#pragma once
#include "core/flow.h"

// Runs `first`, then every stage that is entered, for ever (the program ends through
// game_over). Returns only when transfer_hook asks it to.
void run_stages(stage first);

// Tests: called on every transfer with the stage about to start; a nonzero answer makes
// run_stages return instead of starting it.
extern int (*transfer_hook)(stage next);
// Number of transfers since the start.
extern long transfers;
