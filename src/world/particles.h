// Particle bursts in screen coordinates, 16.16 fixed point.
#pragma once
#include <allegro.h>
#include "core/state.h"

void create_particle(PARTICLE& p, int x, int y);
void update_particle(PARTICLE& p);
void draw_particle(PARTICLE& p, BITMAP* bmp, DATAFILE* dat);
void update_all_particles();
void draw_all_particles();
