// The scene: parallax backdrop, tile layers, title fade, copy to the screen.
#pragma once
#include <allegro.h>
#include <cstdint>
#include "core/data.h"
#include "core/state.h"

void draw_parallax();
void draw_map(int16_t x, int16_t y, const int32_t (&layer)[layer_size][layer_size]);
void draw_screen();
void blit_to_screen();
void fade();
// `clear(bmp)` is the library's own bitmap clear to colour 0.
