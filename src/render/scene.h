// The scene: parallax backdrop, tile layers, title fade, copy to the screen.
#pragma once
#include <allegro.h>
#include <cstdint>
#include "core/state.h"

void draw_parallax();
void draw_map(int16_t x, int16_t y, const int32_t (&layer)[layer_size][layer_size]);
void draw_screen();
void blit_to_screen();
void fade();
// `clear(bmp)` is the library's own bitmap clear to colour 0.

// Objects of a loaded datafile, or nullptr when the number names no object of that kind.
// Levels may name any backdrop or tile id, so drawing never trusts a number blindly.
int dat_count(const DATAFILE* dat);
BITMAP* dat_bitmap(const DATAFILE* dat, int n);
RLE_SPRITE* dat_rle(const DATAFILE* dat, int n);
FONT* dat_font(const DATAFILE* dat, int n);
// The font the game's texts are written in: the datafile's font object, or the library's own
// font when the datafile has none.
FONT* game_font(const DATAFILE* dat);
