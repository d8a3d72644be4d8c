// The five data files and the one safe way to reach their objects. A level may name any
// backdrop, tile or enemy kind, and a data file may be short or foreign, so nothing indexes a
// data file without going through these lookups.
#pragma once
#include <allegro.h>
#include <cstdint>

extern DATAFILE* tiles;   // object n draws tile id n
extern DATAFILE* player;  // 0,1 the hero; 2k, 2k+1 enemy kind k
extern DATAFILE* sfx;     // 0..13 effects, 14 the XM tune
extern DATAFILE* def;     // 3 gem counter, 4 font, 5 pointer, 6 palette, 7 save sign, 8 spark, backdrops
extern DATAFILE* levels;  // 0..18 level files
extern BITMAP* swap_screen;     // the back buffer
extern COLOR_MAP* trans_table;  // translucency table

namespace defobj {
constexpr int star = 3, font = 4, pointer = 5, palette = 6, save_sign = 7, spark = 8;
constexpr int first_backdrop = 9;  // backdrops that levels name start here
}
namespace sfxobj {
constexpr int effects = 14;  // objects 0..13
constexpr int music = 14;
}

// Objects before the closing DAT_END entry (0 for no data file).
int dat_count(const DATAFILE* dat);
// Object n when it exists and has the type asked for, else null. Any 64-bit number may be
// asked (enemy kinds come from 32-bit level fields); no data file holds that many objects.
void* dat_object(const DATAFILE* dat, int64_t n, int type);
BITMAP* dat_bitmap(const DATAFILE* dat, int64_t n);
RLE_SPRITE* dat_rle(const DATAFILE* dat, int64_t n);
FONT* dat_font(const DATAFILE* dat, int64_t n);
SAMPLE* dat_sample(const DATAFILE* dat, int64_t n);
// The font the game's texts are written in: the datafile's font object, or the library's own
// font when the datafile has none.
FONT* game_font(const DATAFILE* dat);

// Loads the five files from the data folder, each checked before the library reads it and
// each attempted, so those that did load stay loaded when one fails. 0 when all loaded and every
// object the game takes by number has its kind, -1 otherwise.
int load_data_files();
// Unloads whatever is loaded; every pointer is null afterwards.
void unload_data_files();
