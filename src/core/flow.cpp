#include "core/flow.h"

#include <cstdlib>

void (*handover_to[static_cast<int>(handover::count)])() = {};

void enter(stage next) { throw stage_transfer{next}; }

void hand_over(handover what) {
    if (void (*to)() = handover_to[static_cast<int>(what)]) to();
    // Each registered routine transfers or ends the program; a build without the game layer
    // has nowhere to go.
    std::abort();
}
