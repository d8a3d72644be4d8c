#include "world/particles.h"
void create_particle(PARTICLE&, int, int) {}
void update_particle(PARTICLE&) {}
void draw_particle(PARTICLE&, BITMAP*, DATAFILE*) {}
void update_all_particles() {}
void draw_all_particles() {}
