// Replays a solution script (the keys held in each 5 ms tick) through the game's own tick,
// headless, and says whether it finishes the level. The level tests and the solver tool both
// use it, so a script the solver writes is checked by exactly the code the tests run.
//
// Script format, one step per line: "<ticks> <keys>", keys any of L, R, J or '-' for none;
// '#' starts a comment, blank lines are ignored.
//
// Keys are replayed as a keyboard delivers them: a key's entry in key[] is written only when
// the script presses or releases it. A jump key held on from one step into the next is one
// press, so after a landing (which clears the entry) it does not jump again until the script
// releases it for at least one tick.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct replay_step {
    int ticks = 0;
    bool left = false, right = false, jump = false;
};

struct replay_result {
    bool passed = false;
    std::string reason;       // why it failed, or what ended it
    long ticks = 0;           // ticks run
    int32_t gems = 0, gems_needed = 0;
    int32_t score = 0;
    int32_t time_left = 0;    // level clock in the tick the level ended
    int32_t energy = 0;       // energy left then (3 when no enemy touched the hero)
};

// Parse a script; false with "line N: ..." in error for a bad line.
bool parse_script(const std::string& text, std::vector<replay_step>& steps, std::string& error);
bool read_script_file(const std::string& path, std::vector<replay_step>& steps, std::string& error);
std::string format_script(const std::vector<replay_step>& steps);

struct replay_result;
// A proof as the solutions hold it: a comment line with what the replay found, then the script.
std::string format_proof(const std::string& level_name, const replay_result& check,
                         const std::vector<replay_step>& steps);

// The solution file of a level source, e.g. "level01" -> <source>/levels/solutions/level01.txt.
std::string solution_path(const std::string& source_dir, const std::string& name);

// The levels that carry a proof, by source name.
constexpr int proof_count = 17;
extern const char* const proof_names[proof_count];

// Objects of the levels datafile with a solution: level01..level11 are 0..10, bonus1..6 13..18.
// Returns -1 for an unknown name.
int level_object_of(const std::string& name);
bool is_bonus_object(int object);

// Headless start (data files from data/ in the working directory); true when ready.
bool replay_init();

// The start of play of the level that is loaded: a fresh run's counters (lives 3, score 0,
// no tokens, room 0, bonus as given), clear_var, init_player, the 2 seconds of the loop's entry,
// one key press in the buffer, all keys up and virtual time on a whole second (so the first
// one-second tick comes after 200 ticks). main_level is numberoflevels (1..11).
void replay_begin(int main_level, bool bonus);

// Called with the level's first view and after every tick that stays in the level: what a
// frame drawn then would show.
using tick_watch = std::function<void()>;

// Load a levels object and replay the script from its start.
replay_result replay_object(int object, const std::vector<replay_step>& steps, const tick_watch& watch = nullptr);
// Called after every tick that a replay ran without a transfer (the editor draws the path).
extern void (*replay_tick_hook)();

// Replay the script on the level already loaded (a .lev the caller read), from its start.
replay_result replay_loaded(int main_level, bool bonus, const std::vector<replay_step>& steps,
                            const tick_watch& watch = nullptr);
