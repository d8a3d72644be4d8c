// The search of the solver: best-first over short runs of held keys, each run played through
// the game's own tick from a restored snapshot of everything the tick touches.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "replay.h"

struct search_options {
    bool bonus = false;
    int main_level = 1;        // numberoflevels while the level is played
    int step_ticks = 8;        // ticks per run of held keys
    double weight = 3.0;       // weight of the distance estimate against the ticks spent
    long max_nodes = 3000000;  // states kept
    double max_seconds = 600;
    int tokens = 0;            // save tokens to hold at the exit (proves that they can be found)
    bool quiet = false;
    // Called about four times a second while the search runs (the editor shows it).
    std::function<void(double seconds, long expanded, long states)> progress;
};

struct search_result {
    bool found = false;
    std::vector<replay_step> script;
    long nodes = 0;
    long ticks = 0;   // length of the script
    std::string note;
};

// The level must be loaded (load_map_from_file or load_map); the search starts it with
// replay_begin, exactly as the replay does, and leaves the state undefined.
search_result search_level(const search_options& opt);
