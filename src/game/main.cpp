// Kipo: start-up, the intro, then the stages of the game until the menu ends the program.
#include <allegro.h>

#include <cstdio>
#include <cstdlib>

#include "core/rng.h"
#include <ctime>
#include <filesystem>

#include "game/display_args.h"
#include "game/stages.h"
#include "game/startup.h"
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

int main(int argc, char** argv) {
    DISPLAY_ARGS args;
    const char* error = "";
    if (!parse_display_args(argc, argv, args, &error)) {
        std::fprintf(stderr, "kipo: %s\n", error);
        return 2;
    }
    if (init_all(args) < 0) return 0;  // the failure has been shown
    if (file_exists("hisc.dat") && load_highscore() < 0) return 0;
    if (file_exists("save.dat")) load_game();
    start_values();
    install_timers();
    seed_game_rand(static_cast<uint32_t>(std::time(nullptr)));
    prolog();
    load_map_from_file(levelobj::menu_backdrop);
    run_stages(stage::menu);
    return 0;
}
END_OF_MAIN()
