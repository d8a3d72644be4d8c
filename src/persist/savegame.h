// Saved games (save.dat) and the save room's save points.
#pragma once
#include <cstdint>

struct SAVE_SLOT {
    int16_t used;
    int16_t energy;
    int32_t lives, score, level;
};

extern SAVE_SLOT save_slot[5];

int load_game();               // 0 read, 1 not opened
int save_game(int level);      // 0 written, 1 not
int go_to_level(int& level);   // 0 resumed, 1 nothing done
int get_save(int point);       // level of save point 1..3
void draw_save_room();
int save_point_under_hero();   // 1..3, or 0
