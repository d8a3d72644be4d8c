// Solution scripts run through the real tick, as the game's loop would run them.
#include "replay.h"

#include <allegro.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "game/stages.h"
#include "game/loop.h"
#include "game/startup.h"
#include "core/state.h"
#include "core/sys.h"
#include "level/level.h"
#include "sound/sound.h"

// Runs before the watch callback of the same tick. replay_begin does not clear it, so it stays set
// from one replay to the next until its owner resets it.
void (*replay_tick_hook)() = nullptr;

namespace {

// Index into sound_count. A rise of this count within the ending tick is how replay_loaded tells
// the exit from other ways of leaving a level.
constexpr int exit_sound = 4;
constexpr int default_left = KEY_LEFT, default_right = KEY_RIGHT, default_jump = KEY_ALT;

// What the state was when a transfer began: next_level's tally and die_screen's fall wait
// on virtual time, so the input hook runs before the next level replaces the record.
struct transfer_view {
    // armed holds while game_tick runs, so hook calls at other times are ignored; taken makes the
    // first snapshot final.
    bool armed = false, taken = false;
    int32_t gems = 0, gems_needed = 0, energy = 0, y = 0;
};
transfer_view seen;

void watch_transfer() {
    if (!seen.armed || seen.taken) return;
    seen.taken = true;
    seen.gems = player1.gems;
    seen.gems_needed = player1.gems_needed;
    seen.energy = player1.energy;
    seen.y = player1.y;
}

// Letter order and repeats do not matter: "JR" and "RRJ" set the same flags. A bad letter may
// leave earlier flags set, but parse_script then drops the step.
bool keys_of(const std::string& word, replay_step& s) {
    if (word == "-") return true;
    for (char c : word) {
        if (c == 'L' || c == 'l') s.left = true;
        else if (c == 'R' || c == 'r') s.right = true;
        else if (c == 'J' || c == 'j') s.jump = true;
        else return false;
    }
    return !word.empty();
}

void set_key(int code, bool down) { key[code] = down ? 1 : 0; }

}  // namespace

// Must hold proof_count entries, here 11 levels and 6 bonus levels: a shorter list would leave
// null pointers at its end.
const char* const proof_names[proof_count] = {
    "level01", "level02", "level03", "level04", "level05", "level06", "level07", "level08", "level09",
    "level10", "level11", "bonus1",  "bonus2",  "bonus3",  "bonus4",  "bonus5",  "bonus6",
};

// On failure steps keeps the lines parsed before the bad one, so use it only when the result is
// true. Text without any steps is valid and gives an empty list.
bool parse_script(const std::string& text, std::vector<replay_step>& steps, std::string& error) {
    steps.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string count, keys, extra;
        if (!(words >> count)) continue;  // blank or comment only
        replay_step s;
        char* end = nullptr;
        const long n = std::strtol(count.c_str(), &end, 10);
        // A count such as "20x" or "abc" leaves end on a letter and is refused. A number too big
        // for long comes back as its limit and fails the upper bound, which also keeps the cast to
        // int exact.
        if (*end != 0 || n <= 0 || n > 10000000) {
            error = "line " + std::to_string(number) + ": bad tick count '" + count + "'";
            return false;
        }
        s.ticks = int(n);
        if (!(words >> keys) || !keys_of(keys, s)) {
            error = "line " + std::to_string(number) + ": keys must be L, R, J or '-'";
            return false;
        }
        // Keys held together are one word: "200 LR" is a step, "200 L R" is an error.
        if (words >> extra) {
            error = "line " + std::to_string(number) + ": unexpected '" + extra + "'";
            return false;
        }
        steps.push_back(s);
    }
    error.clear();
    return true;
}

// If the file cannot be opened, steps is left as the caller passed it.
bool read_script_file(const std::string& path, std::vector<replay_step>& steps, std::string& error) {
    std::ifstream f(path);
    if (!f) {
        error = "no solution script " + path;
        return false;
    }
    std::stringstream all;
    all << f.rdbuf();
    return parse_script(all.str(), steps, error);
}

// Writes what parse_script reads back to equal steps, provided each has a tick count that parser
// accepts. Neighbouring steps with the same keys are not merged.
std::string format_script(const std::vector<replay_step>& steps) {
    std::string out;
    for (const replay_step& s : steps) {
        std::string k;
        if (s.left) k += 'L';
        if (s.right) k += 'R';
        if (s.jump) k += 'J';
        if (k.empty()) k = "-";
        out += std::to_string(s.ticks) + " " + k + "\n";
    }
    return out;
}

std::string format_proof(const std::string& level_name, const replay_result& check,
                         const std::vector<replay_step>& steps) {
    // The leading '#' lets the whole text be parsed as a script again. 200 ticks make a second and
    // the division rounds down, so 1999 ticks show as 9 s.
    return "# " + level_name + ": " + std::to_string(check.ticks) + " ticks (" + std::to_string(check.ticks / 200) +
           " s), score " + std::to_string(check.score) + ", time left " + std::to_string(check.time_left) +
           " s, energy " + std::to_string(check.energy) + "\n" + format_script(steps);
}

std::string solution_path(const std::string& source_dir, const std::string& name) {
    return source_dir + "/levels/solutions/" + name + ".txt";
}

int level_object_of(const std::string& name) {
    int n = 0;
    char tail = 0;
    // The %c catches anything after the number: "level01" converts one item, "level01x" two and is
    // refused. The length check refuses "level1", which lacks its zero.
    if (std::sscanf(name.c_str(), "level%2d%c", &n, &tail) == 1 && name.size() == 7 && n >= 1 &&
        n <= last_main_level)
        return levelobj::first_main + n - 1;
    if (std::sscanf(name.c_str(), "bonus%d%c", &n, &tail) == 1 && name.size() == 6 && n >= 1 &&
        n <= levelobj::bonus_count)
        return levelobj::first_bonus + n - 1;
    return -1;
}

bool is_bonus_object(int object) {
    return object >= levelobj::first_bonus && object < levelobj::first_bonus + levelobj::bonus_count;
}

bool replay_init() { return init_headless() == 0; }

void replay_begin(int main_level, bool bonus) {
    // Hooks go first, so that none left by an earlier user runs during the setup below.
    sys_input_hook = nullptr;
    transfer_hook = nullptr;
    sys_draw_frames = false;
    stop_music();
    // The one-second tick on a whole second of virtual time, so that every replay of a script
    // sees the level clock fall at the same ticks.
    while (sys_virtual_ms() % 1000 != 0) sys_advance_ticks(1);
    // replay_loaded starts with its own key flags at false and writes only changes, so a key left
    // down here would stay down until the script pressed and released it.
    for (int k = 0; k < KEY_MAX; ++k) key[k] = 0;
    p1_key.left = default_left;
    p1_key.right = default_right;
    p1_key.jump = default_jump;
    sys_take_focus_lost();
    // A fresh run, as exit_game leaves it, then the level's own resets.
    player1.bonus = bonus ? 1 : 0;
    player1.room = room_kind::normal;
    player1.lives = 3;
    player1.score = 0;
    player1.save_tokens = 0;
    player1.invincible_time = 0;
    player1.blink = 0;
    numberoflevels = main_level;
    clear_var();
    init_player();
    player1.time += 2;  // the loop's entry
    cycles = 0;
    reset_sound_counts();
    // The menu's Enter leaves one press in the buffer; without it the walk keys do nothing.
    sys_clear_keybuf();
    // Allegro's key buffer format: scan code in the high byte, character in the low one.
    sys_simulate_keypress(KEY_ENTER << 8 | '\r');
}

replay_result replay_object(int object, const std::vector<replay_step>& steps, const tick_watch& watch) {
    replay_result r;
    if (!replay_init()) {
        r.reason = "the data files did not load";
        return r;
    }
    // Cleared layers first: the loader writes only the level's own cells, and probes just below
    // a level must not find what an earlier, larger level left there.
    std::memset(map, 0, sizeof map);
    std::memset(mask, 0, sizeof mask);
    // The message is tested as well as the return value, so a load that reports trouble only in
    // level_error also fails.
    if (load_map_from_file(object) != 0 || level_error[0] != 0) {
        r.reason = "levels object " + std::to_string(object) + " did not load";
        return r;
    }
    const bool bonus = is_bonus_object(object);
    // Bonus levels are replayed with numberoflevels at 1; a main level gets its own number, so
    // object 0 gives 1.
    const int main_level = bonus ? 1 : object - levelobj::first_main + 1;
    return replay_loaded(main_level, bonus, steps, watch);
}

replay_result replay_loaded(int main_level, bool bonus, const std::vector<replay_step>& steps,
                            const tick_watch& watch) {
    replay_result r;
    replay_begin(main_level, bonus);
    r.gems_needed = player1.gems_needed;
    const int32_t view_end = cell_pixels * ax - screen_w - 2;
    const int32_t lives_before = player1.lives;
    seen = transfer_view{};
    // Set after replay_begin, which clears this hook, and after seen is fresh.
    sys_input_hook = watch_transfer;
    int scroll = 0;
    // These outlive the steps: "100 R" followed by "50 RJ" writes only the jump key at tick 101.
    bool left = false, right = false, jump = false;
    auto finish = [&](bool passed, const std::string& why) {
        sys_input_hook = nullptr;
        seen.armed = false;
        // The level's end may have rested a few milliseconds: leave virtual time on a whole
        // tick, as the other users of the clock expect it.
        if (sys_virtual_ms() % 5 != 0) sys_advance_ticks(1);
        r.passed = passed;
        r.reason = why;
        return r;
    };
    // Without this test such a level could pass after one tick with nothing played.
    if (bonus && mapc.x >= view_end) return finish(false, "the view of this bonus level cannot scroll");
    if (watch) watch();
    for (const replay_step& s : steps) {
        for (int n = 0; n < s.ticks; ++n) {
            // Presses and releases only: a key held on stays as the game last left it.
            if (s.left != left) set_key(p1_key.left, left = s.left);
            if (s.right != right) set_key(p1_key.right, right = s.right);
            if (s.jump != jump) set_key(p1_key.jump, jump = s.jump);
            sys_advance_ticks(1);
            // Copied before game_tick, because a transfer may already have put the next level's
            // values in player1 when it is caught.
            r.time_left = player1.time;
            r.gems = player1.gems;
            r.score = player1.score;
            r.energy = player1.energy;
            // Taken just before the tick, so an exit sound from an earlier tick does not count.
            const int32_t exits = sound_count[exit_sound];
            seen.armed = true;
            try {
                game_tick(scroll);
            } catch (stage_transfer&) {
                // The tick that ends the level counts too.
                ++r.ticks;
                // Gems picked up in this very tick are missing from the copy above; the snapshot
                // has them. If the hook never ran, the copy stands.
                if (seen.taken) r.gems = seen.gems;
                if (player1.lives < lives_before) return finish(false, "the hero lost a life");
                if (bonus) return finish(false, "the bonus level ended before its view stopped");
                if (sound_count[exit_sound] == exits) return finish(false, "the level was left without the exit");
                if (r.gems < r.gems_needed) return finish(false, "the exit was taken without the gems");
                // A clock at exactly 0 still passes.
                if (r.time_left < 0) return finish(false, "the time ran out");
                return finish(true, "reached the exit");
            }
            seen.armed = false;
            cycles -= 1;
            ++r.ticks;
            if (replay_tick_hook) replay_tick_hook();
            if (watch) watch();
            // A bonus level passes only here. The results are read again because the copies above
            // predate this tick.
            if (bonus && mapc.x == view_end) {
                r.gems = player1.gems;
                r.score = player1.score;
                r.time_left = player1.time;
                r.energy = player1.energy;
                return finish(true, "the view reached its end");
            }
        }
    }
    // An empty script also ends here, with 0 ticks.
    return finish(false, bonus ? "the script ended before the view stopped"
                               : "the script ended before the exit");
}
