// Numbered screenshots of the back buffer.
#pragma once
#include <cstdint>

// The number to try next; a number that a file already holds is passed over.
extern int32_t screenshot;

// scr_<n>.bmp with the first free n; "Could not save screenshot" when it cannot be written.
void take_screenshot();
