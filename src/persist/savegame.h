// Saved games (save.dat) and the save room's save points.
#pragma once
#include "core/results.h"
#include <cstddef>
#include <cstdint>

struct SAVE_SLOT {
    int16_t used;
    int16_t energy;
    int32_t lives, score, level;
};

extern SAVE_SLOT save_slot[5];

int load_game();               // 0 read, 1 not opened
int save_game(int level);      // 0 written, 1 not
int get_save(int point);       // level of save point 1..3
int save_point_under_hero();   // 1..3, or 0

constexpr const char* save_file = "save.dat";
constexpr int save_slots = 5;
constexpr size_t save_record_bytes = 16;
constexpr size_t save_bytes = 144;  // five records, then 64 reserved zero bytes

// A save point of the save room: where its sign is drawn and the area that the hero's test
// point (x + 16, y + 20) must lie in, bounds inclusive.
struct SAVE_POINT {
    int sign_x, sign_y;
    int number_x, number_y;
    int x1, x2, y1, y2;
};
extern const SAVE_POINT save_points[3];

// Point (1..3) whose area holds the screen point, or 0.
int save_point_at(int64_t x, int64_t y);
// The records as they stand in save.dat, and back (the reserved bytes are ignored).
void save_slots_to_bytes(unsigned char (&out)[save_bytes]);
void save_slots_from_bytes(const unsigned char (&in)[save_bytes]);
