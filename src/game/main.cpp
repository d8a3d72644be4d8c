// Kipo: start-up, the intro, then the stages of the game until the menu ends the program.
#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "core/cli.h"
#include "core/paths.h"
#include "core/rng.h"
#include "game/stages.h"
#include "game/startup.h"
#include "core/state.h"
#include "core/sys.h"
#include "level/level.h"
#include "level/levelfile.h"
#include "persist/hiscore.h"
#include "persist/savegame.h"
#include "screens/intro.h"
#include "screens/menu.h"

namespace {

bool file_exists(const std::string& name) {
    std::error_code ec;
    return std::filesystem::exists(name, ec);
}

// A failed start: its message has been shown (and printed); the process reports the failure.
constexpr int start_failed = 1;

// kipo --level FILE: the file is played as the menu's "Custom levels" plays a chosen one. A
// file that does not load shows the loader's alert and ends the run with a failure, so that a
// level maker's script sees it; the reason goes to stderr first, while the alert waits.
int play_level_file(const std::string& file) {
    LEVEL_FILE lev;
    std::string error;
    if (file.size() >= sizeof mapname) error = "the path is too long";
    else if (!read_level_file(file.c_str(), lev, error) && error.empty()) error = "not a level file";
    if (!error.empty()) {
        std::fprintf(stderr, "kipo: Could not load file: %s: %s\n", file.c_str(), error.c_str());
        sys_alert("Could not load file");
        return start_failed;
    }
    std::snprintf(mapname, sizeof mapname, "%s", file.c_str());
    if (load_map() < 0) return start_failed;
    start_custom_play();
    run_stages(stage::play);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const CLI_PARSE parsed = parse_cli(std::vector<std::string>(argv + 1, argv + argc));
    if (const int status = cli_finish(parsed, stdout, stderr); status >= 0) return status;
    run_options = parsed.options;
    run_paths = find_paths(process_env(run_options.data));

    if (init_all() < 0) return start_failed;  // the failure has been shown and printed
    if (file_exists(user_file(highscore_file)) && load_highscore() < 0) {
        std::fprintf(stderr, "kipo: %s\n", sys_last_message);
        return start_failed;
    }
    if (file_exists(user_file(save_file))) load_game();
    start_values();
    install_timers();
    seed_game_rand(static_cast<uint32_t>(std::time(nullptr)));
    if (!run_options.level.empty()) return play_level_file(run_options.level);
    prolog();
    load_map_from_file(levelobj::menu_backdrop);
    run_stages(stage::menu);
    return 0;
}
END_OF_MAIN()
