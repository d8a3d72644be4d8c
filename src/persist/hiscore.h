// The high-score table and hisc.dat.
#pragma once
#include <allegro.h>
#include <cstdint>

struct HIGHSCORE_ENTRY {
    char name[80];
    int32_t x, y, points, level;
};

extern HIGHSCORE_ENTRY highscore[7];

int load_highscore();   // 0, or -1 after "Could not load highscore file"
int write_highscore();  // 0, or -1 after "Could not save highscore file"
int highscore_place(int32_t score);  // row the score enters, -1 when none
void check_highscore(int& level, BITMAP* bmp, DATAFILE* dat);
void new_highscore(int16_t place, int& level, BITMAP* bmp, DATAFILE* dat);
void display_highscore(BITMAP* bmp, DATAFILE* dat);
