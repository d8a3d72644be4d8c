// One horizontal step of the hero.
#pragma once
#include <cstdint>

void moving();

// Item test of walking and rising: the items, and any id from 222 up once all gems are in.
bool walk_pickup(int32_t id);
