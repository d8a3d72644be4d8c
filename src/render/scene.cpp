#include "render/scene.h"
void draw_parallax() {}
void draw_map(int16_t, int16_t, const int32_t (&)[layer_size][layer_size]) {}
void draw_screen() {}
void blit_to_screen() {}
void fade() {}
