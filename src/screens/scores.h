// The high-score screens: the name entry of a new high score and the table.
#pragma once
#include <allegro.h>
#include <cstdint>

#include "persist/hiscore.h"

// After a game: the name entry when the score places (the table is written afterwards).
void check_highscore(int& level, BITMAP* bmp, DATAFILE* dat);
void new_highscore(int16_t place, int& level, BITMAP* bmp, DATAFILE* dat);
// The table over the menu backdrop, until a key.
void display_highscore(BITMAP* bmp, DATAFILE* dat);

// The name being typed on the congratulation screen.
constexpr int highscore_name_max = 18;
struct NAME_ENTRY {
    char text[highscore_name_max + 1];
    int count;
};
// One key of the name entry (readkey's scancode << 8 | character). Returns true when the
// key ends the entry (either Enter). Only printable characters are stored.
bool name_entry_key(NAME_ENTRY& entry, int k);
