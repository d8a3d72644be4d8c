// Where the game finds its data files and where it keeps the player's files.
//
// The data: `--data DIR`, else $KIPO_DATA_DIR, else data/ in the working folder, else the
// installed data folder seen from the program file (P/games/kipo -> P/share/games/kipo), so
// that a relocated prefix works. A game whose data came from data/ in the working folder runs
// *portable*: every file it writes stays in that folder, as a game unpacked into one folder
// expects. Otherwise it is *installed*: the settings go to $XDG_CONFIG_HOME/kipo/, the high
// scores, saved games, screenshots and custom levels to $XDG_DATA_HOME/kipo/.
#pragma once
#include <string>

// Everything the search looks at, taken from the process once (process_env) and passed in
// whole, so that the rules can be tried as a table.
struct PATH_ENV {
    std::string data_option;    // --data DIR, empty when not given
    std::string data_variable;  // $KIPO_DATA_DIR
    std::string working;        // the working folder, absolute
    std::string program;        // the program file (/proc/self/exe), absolute
    std::string home;           // $HOME, else the password entry's home
    std::string config_home;    // $XDG_CONFIG_HOME
    std::string data_home;      // $XDG_DATA_HOME
};

enum class data_source { option, variable, working, installed, none };

struct GAME_PATHS {
    data_source source = data_source::working;
    bool portable = true;
    std::string data = "data/";              // folder of the five data files, ends in '/'
    std::string config;                      // folder of game.ini: "" (the working folder) or ends in '/'
    std::string user;                        // folder of hisc.dat, save.dat, screenshots: likewise
    std::string custom = "custom levels/";   // the custom levels folder, ends in '/'
    std::string samples;                     // installed sample levels for `custom`, "" for none
};

// Whether a folder holds the game's data: one of the five data files at least (a folder that
// holds only some of them is still the game's, and loading then reports what is missing).
using data_probe = bool (*)(const std::string& folder);
bool holds_data(const std::string& folder);

// The paths for an environment; `probe` tells which candidate folders hold data (the file
// system by default). A folder given by option or variable is taken as it is.
GAME_PATHS find_paths(const PATH_ENV& env, data_probe probe = holds_data);
// The installed data folder for a program file: its folder + the install's relative path.
std::string installed_data_folder(const std::string& program);
// The environment of this process; `data_option` is the --data value.
PATH_ENV process_env(const std::string& data_option);
// This process's program file (/proc/self/exe), absolute; empty when it cannot be read.
std::string program_file();

// The paths of this run. Until start-up sets them: portable in the working folder.
extern GAME_PATHS run_paths;

// Full names from run_paths. The player's folders are made (0700, as XDG asks) on first use;
// the custom levels folder is given the sample levels when it is made.
std::string data_file(const char* name);    // "tiles.dat" -> the data folder's file
std::string config_file(const char* name);  // game.ini and other settings
std::string user_file(const char* name);    // hisc.dat, save.dat, scr_N.bmp
std::string custom_levels_folder();         // ends in '/'

// Tests: forget which folders were made, so that a new run_paths is prepared afresh.
void forget_made_folders();
