// The hero's vertical motion for one tick: rising, falling, landing, springs, hazards.
#pragma once
#include <cstdint>

void gravity();

// Item test of falling: unlike walking's it admits every id from 223 up.
bool fall_pickup(int32_t id);
