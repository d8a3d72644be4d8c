// The one dispatcher of the program's stages. Leaving a stage throws; the throw unwinds the
// stage's whole call chain back to here, so each stage starts at the same call depth however
// many level changes, deaths and returns to the menu a long game passes through.
#include "game/stages.h"

#include "core/data.h"
#include "game/loop.h"
#include "core/state.h"
#include "level/level.h"
#include "screens/intro.h"
#include "screens/menu.h"

int (*transfer_hook)(stage) = nullptr;
long transfers = 0;

void run_stages(stage first) {
    stage next = first;
    for (;;) {
        try {
            // None of the three returns: each ends by a transfer, or the program ends.
            switch (next) {
                case stage::play: game_loop();
                case stage::menu: draw_menu(swap_screen, def);
                case stage::ending: epilog();
            }
        } catch (stage_transfer& t) {
            next = t.next;
        }
        ++transfers;
        if (transfer_hook && transfer_hook(next)) return;
    }
}
