// Numbered screenshots of the back buffer.
#pragma once
#include <cstdint>

extern int32_t screenshot;  // number of the next picture, from 0 every run

void take_screenshot();
