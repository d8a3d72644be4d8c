// Kipo: start-up, the intro, then the stages of the game until the menu ends the program.
#include <allegro.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "core/flow.h"
#include "core/startup.h"
#include "core/state.h"
#include "level/level.h"
#include "persist/hiscore.h"
#include "persist/savegame.h"
#include "screens/intro.h"

namespace {
bool file_exists(const char* name) {
    std::error_code ec;
    return std::filesystem::exists(name, ec);
}
}  // namespace

int main() {
    if (const int r = init_all(); r < 0) return r == init_no_display ? 1 : 0;  // the failure has been shown
    if (file_exists("hisc.dat") && load_highscore() < 0) return 0;
    if (file_exists("save.dat")) load_game();
    start_values();
    install_timers();
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    prolog();
    load_map_from_file(levelobj::menu_backdrop);
    run_stages(stage::menu);
    return 0;
}
END_OF_MAIN()
