// The high-score table and hisc.dat.
#pragma once
#include "core/results.h"
#include <cstddef>
#include <cstdint>

struct HIGHSCORE_ENTRY {
    char name[80];
    int32_t x, y, points, level;
};

extern HIGHSCORE_ENTRY highscore[7];

// 0. A file that cannot be read is reported ("Could not load highscore file"), moved aside to
// hisc.dat.bad (.bad.1 ... when taken) and replaced by the first-run table.
int load_highscore();
int write_highscore();  // 0, or -1 after "Could not save highscore file"
int highscore_place(int32_t score);  // row the score enters, -1 when none

constexpr const char* highscore_file = "hisc.dat";
constexpr int highscore_rows = 7;
constexpr size_t highscore_row_bytes = 96;  // name[80], x, y, points, level
constexpr size_t highscore_bytes = highscore_rows * highscore_row_bytes;  // 672

void set_default_highscore();  // the table a first run starts with
// The table as it stands in hisc.dat, and back; names are always left terminated.
void highscore_to_bytes(unsigned char (&out)[highscore_bytes]);
void highscore_from_bytes(const unsigned char (&in)[highscore_bytes]);

// Rows below `place` move down one (the last one drops out); x and y stay with the rows.
void insert_highscore(int place, const char* name, int32_t points, int32_t level);
