// The credits roll.
#pragma once
#include <allegro.h>
#include <cstdint>

// y changes during the roll; start_y is what restores it.
struct CREDIT_LINE {
    const char* text;
    int32_t x, y, start_y;
};

extern CREDIT_LINE credits[21];

void show_credits(BITMAP* bmp, DATAFILE* dat);
