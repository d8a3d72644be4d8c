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

namespace {

// The menu ends only by a transfer or with the program. A menu that comes back has no items
// to offer: play then starts a new game at the first level, as the menu's first item would.
stage after_menu_returned() {
    load_map_from_file(levelobj::first_main);
    clear_var();
    init_player();
    return stage::play;
}

}  // namespace

void run_stages(stage first) {
    stage next = first;
    for (;;) {
        try {
            switch (next) {
                case stage::play:
                    game_loop();
                    next = stage::menu;  // a loop that returned has nothing left to play
                    break;
                case stage::menu:
                    draw_menu(swap_screen, def);
                    next = after_menu_returned();
                    break;
                case stage::ending:
                    epilog();
                    next = stage::menu;
                    break;
            }
        } catch (stage_transfer& t) {
            next = t.next;
        }
        ++transfers;
        if (transfer_hook && transfer_hook(next)) return;
    }
}
