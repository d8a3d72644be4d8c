// kipo_solver: finds an input script that finishes a level, by searching over the game's own
// tick, and checks it with the replay the level tests use before writing it.
#include <allegro.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "replay.h"
#include "core/paths.h"
#include "core/state.h"
#include "level/level.h"
#include "search.h"

namespace {

// Turns the level named on the command line into a script that has been checked by a replay. main
// reads the options, works out whether the level is a numbered object or a file, moves to the game
// folder, loads the level and hands it to search_level. The level is then loaded afresh and the
// script replayed, and only a script that passes is written. Messages go to standard error so that
// standard output can carry the script alone.
const char usage[] =
    "usage: kipo_solver [options] LEVEL\n"
    "Searches for the keys to hold in each 5 ms tick so that LEVEL is finished (a main level:\n"
    "the gems collected and the open exit reached in time; a bonus level: alive until its view\n"
    "stops), replays the script through the real tick to check it, and writes it in the\n"
    "solution-script format (\"<ticks> <keys>\" lines, keys L R J or -).\n"
    "\n"
    "LEVEL is one of\n"
    "  a levels object number   0..10 main levels 1..11, 13..18 bonus levels\n"
    "  a source name            level01 .. level11, bonus1 .. bonus6 (from data/levels.dat)\n"
    "  a .lev file              a packed level file\n"
    "  a .txt level source      compiled first with the kipolevel beside the solver\n"
    "\n"
    "options:\n"
    "  -o FILE          write the script to FILE (default: standard output)\n"
    "  --bonus          the file is a bonus level (objects 13..18 are known to be)\n"
    "  --level N        numberoflevels while a file is played (default 1)\n"
    "  --step N         ticks per run of held keys (default 8)\n"
    "  --weight W       weight of the distance estimate (default 3; higher is greedier)\n"
    "  --max-nodes N    states to keep before giving up (default 3000000)\n"
    "  --max-seconds S  seconds to search before giving up (default 600)\n"
    "  --game DIR       the game folder with data/ (default: the solver's own folder)\n"
    "  --tokens N       also collect N save tokens before the exit (3: the save room follows)\n"
    "  --quiet          no progress lines on standard error\n"
    "Exit status: 0 a checked script was written, 1 none found, 2 bad arguments or files.\n";

// Everything before the last slash of the program's path, or the current folder if there is none:
// /opt/kipo/kipo_solver gives /opt/kipo.
std::string exe_dir() {
    const std::string s = program_file();
    const size_t slash = s.rfind('/');
    return slash == std::string::npos ? "." : s.substr(0, slash);
}

// Has to be called before main changes folder, since relative paths are resolved against the
// current one. A path that realpath cannot resolve comes back unchanged.
std::string absolute(const std::string& path) {
    char buf[PATH_MAX];
    if (realpath(path.c_str(), buf)) return buf;
    return path;
}

bool ends_with(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    // The length test comes first, because size() - n would wrap around for a string shorter than
    // the tail.
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

bool all_digits(const std::string& s) {
    // An empty string is refused, so atoi is never given one as an object number.
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

// The order matters: paths are made absolute before chdir, the data is loaded before the level,
// and the level is loaded again between the search and the replay.
int main(int argc, char** argv) {
    search_options opt;
    std::string out_path, level_arg, game_dir = exe_dir();
    bool bonus_flag = false, level_given = false, game_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i on to the option's value, so the loop does not read it again as an argument.
        // With no value left it ends the program with status 2.
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "kipo_solver: %s needs a value\n", what);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "-h" || a == "--help") {
            std::fputs(usage, stdout);
            return 0;
        } else if (a == "-o") out_path = absolute(value("-o"));
        else if (a == "--bonus") bonus_flag = true;
        else if (a == "--level") opt.main_level = std::atoi(value("--level").c_str()), level_given = true;
        else if (a == "--step") opt.step_ticks = std::max(1, std::atoi(value("--step").c_str()));
        else if (a == "--weight") opt.weight = std::atof(value("--weight").c_str());
        else if (a == "--max-nodes") opt.max_nodes = std::atol(value("--max-nodes").c_str());
        else if (a == "--max-seconds") opt.max_seconds = std::atof(value("--max-seconds").c_str());
        else if (a == "--game") game_dir = absolute(value("--game")), game_given = true;
        else if (a == "--tokens") opt.tokens = std::atoi(value("--tokens").c_str());
        else if (a == "--quiet") opt.quiet = true;
        else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "kipo_solver: unknown option %s\n%s", a.c_str(), usage);
            return 2;
        } else if (level_arg.empty()) level_arg = a;
        else {
            std::fprintf(stderr, "kipo_solver: one level at a time\n");
            return 2;
        }
    }
    if (level_arg.empty()) {
        std::fputs(usage, stderr);
        return 2;
    }

    // Stays -1 for a level that comes from a file. Numbers and known level names are tried first,
    // so a file with such a name needs a path in front, as in ./level01.
    int object = -1;
    std::string lev_path;
    if (all_digits(level_arg)) object = std::atoi(level_arg.c_str());
    else if (level_object_of(level_arg) >= 0) object = level_object_of(level_arg);
    else if (ends_with(level_arg, ".txt")) {
        // The process number keeps solvers running at the same time from sharing one compiled
        // file.
        lev_path = "/tmp/kipo_solver_" + std::to_string(getpid()) + ".lev";
        const std::string cmd = "'" + game_dir + "/kipolevel' compile '" + absolute(level_arg) + "' '" + lev_path + "'";
        if (std::system(cmd.c_str()) != 0) {
            std::fprintf(stderr, "kipo_solver: %s did not compile\n", level_arg.c_str());
            return 2;
        }
    } else lev_path = absolute(level_arg);

    // Installed, the solver lies in P/games and the data in P/share/games/kipo.
    if (!game_given && !holds_data(game_dir + "/data")) {
        // The installed folder is tried only if no --game was given and the solver's own folder
        // has no data.
        const std::string installed = installed_data_folder(process_env("").program);
        if (holds_data(installed)) run_paths.data = installed;
    }
    // chdir comes first because a relative data path is looked up from the game folder.
    if (chdir(game_dir.c_str()) != 0 || !replay_init()) {
        const std::string from = run_paths.data[0] == '/' ? run_paths.data : game_dir + "/" + run_paths.data;
        std::fprintf(stderr, "kipo_solver: the game's data files did not load from %s\n", from.c_str());
        return 2;
    }
    // Load the level into cleared layers (so that nothing of an earlier level lies outside it).
    auto load = [&]() -> bool {
        std::memset(map, 0, sizeof map);
        std::memset(mask, 0, sizeof mask);
        if (object >= 0) return load_map_from_file(object) == 0 && level_error[0] == 0;
        std::snprintf(mapname, sizeof mapname, "%s", lev_path.c_str());
        return load_map() == 0;
    };
    if (object >= 0) {
        // For a numbered object its number decides whether it is a bonus level, and --bonus has no
        // effect.
        opt.bonus = is_bonus_object(object);
        // Objects count from 0 and main levels from 1, so object 10 is played as level 11 unless
        // --level says otherwise.
        if (!opt.bonus && !level_given) opt.main_level = object + 1;
    } else opt.bonus = bonus_flag;
    if (!load()) {
        std::fprintf(stderr, "kipo_solver: the level did not load: %s\n", level_error);
        return 2;
    }
    if (!opt.quiet)
        std::fprintf(stderr, "kipo_solver: \"%s\", %d x %d cells, %d gems needed, %d s, %s\n", the_string, ax, ay,
                     player1.gems_needed, int(player1.time), opt.bonus ? "bonus level" : "main level");
    const search_result found = search_level(opt);
    if (!found.found) {
        std::fprintf(stderr, "kipo_solver: no script found (%s, %ld states)\n", found.note.c_str(), found.nodes);
        // Only the file compiled from a .txt source is removed; a .lev file given by the user
        // stays.
        if (!lev_path.empty() && object < 0 && ends_with(level_arg, ".txt")) std::remove(lev_path.c_str());
        return 1;
    }
    // Check it from a fresh load, exactly as the level tests will.
    load();
    // Copied before the replay, because reaching the exit can load another level and replace
    // the_string.
    const std::string name = the_string;
    const replay_result check = replay_loaded(opt.main_level, opt.bonus, found.script);
    // The compiled file can go only now, since the second load reads it again.
    if (ends_with(level_arg, ".txt")) std::remove(lev_path.c_str());
    // A script that fails here is not written at all, and the status is 1 as if none had been
    // found.
    if (!check.passed) {
        std::fprintf(stderr, "kipo_solver: the script found did not pass the replay: %s after %ld ticks\n",
                     check.reason.c_str(), check.ticks);
        return 1;
    }
    const std::string text = format_proof(name, check, found.script);
    if (out_path.empty()) std::fputs(text.c_str(), stdout);
    else {
        std::ofstream f(out_path);
        f << text;
        // Also catches a file that could not be opened, because writing to such a stream fails
        // too.
        if (!f) {
            std::fprintf(stderr, "kipo_solver: could not write %s\n", out_path.c_str());
            return 2;
        }
    }
    if (!opt.quiet)
        std::fprintf(stderr, "kipo_solver: checked: %s, %ld ticks, gems %d/%d, time left %d s\n", check.reason.c_str(),
                     check.ticks, check.gems, check.gems_needed, check.time_left);
    return 0;
}
