// Items, switches and the exit, through one pick-up routine.
#pragma once
#include <cstdint>

void get_item(int16_t id);
