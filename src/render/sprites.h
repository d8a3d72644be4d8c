// What is drawn over the back tile layer: the hero, the enemies, the particle bursts and the
// save room's signs. Everything here only reads the play state.
#pragma once
#include <allegro.h>
#include "core/state.h"

void draw_player();
void draw_player_upside_down();  // the death fall: the jumping pose, flipped
void draw_enemy();
void draw_particle(PARTICLE& p, BITMAP* bmp, DATAFILE* dat);
void draw_all_particles();
void draw_save_room();
