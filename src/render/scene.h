// The scene: parallax backdrop, tile layers, title fade, copy to the screen.
#pragma once
#include <allegro.h>
#include <cstdint>
#include "core/data.h"
#include "core/state.h"

void draw_parallax();
void draw_map(int16_t x, int16_t y, const int32_t (&layer)[layer_size][layer_size]);
void draw_screen();

// How the hero appears in a composed scene: as the rules left him, hidden (the invincibility
// blink), or upside down (the death fall).
enum class hero_look { shown, hidden, upside_down };
// The scene in its drawing order: backdrop, back layer, the save room's signs when asked for,
// the hero, the enemies, the front layer. Every screen that shows play composes it here.
void compose_scene(hero_look look, bool save_room_signs);
void blit_to_screen();
void fade();
// `clear(bmp)` is the library's own bitmap clear to colour 0.
