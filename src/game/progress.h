// What follows the end of a level or of a life. None of these returns.
#pragma once
#include "core/state.h"

[[noreturn]] void next_level();
[[noreturn]] void die_screen();
[[noreturn]] void exit_game();

// The save room's load key: resumes the game saved on the point under the hero. 0 resumed
// (level is the next level to play, loaded), 1 nothing done.
int go_to_level(int& level);

// The choice of next_level after the tally and fade, as data (tests use it as a table).
struct LEVEL_CHOICE {
    enum kind_t { menu, bonus_level, save_room, main_level, ending } kind;
    int object;  // levels object to load, -1 when none
};
LEVEL_CHOICE choose_next(room_kind room, int save_tokens, int level_number, int random);
