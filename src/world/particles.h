// Particle bursts in screen coordinates, 16.16 fixed point.
#pragma once
#include <cstdint>
#include "core/state.h"

void create_particle(PARTICLE& p, int x, int y);
void update_particle(PARTICLE& p);
void update_all_particles();

// Starting speed of a spark on one axis from one random number r >= 0, in 16.16 fixed
// point: (r mod 50 - 25) / 7 pixels per tick, truncated toward zero.
int32_t spark_speed(int r);
// Whole pixels to 16.16 fixed point (the value of the library's itofix, for negatives too).
int32_t to_fixed(int v);
constexpr int32_t spark_gravity = 6554;  // 0.1 pixel per tick per tick
constexpr int32_t burst_life = 180;      // a burst retires when its life passes this
