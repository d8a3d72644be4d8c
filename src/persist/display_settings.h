// display.cfg: the window scale, a text file in the library's config format beside game.ini
// (which keeps its fixed layout):
//   [display]
//   scale = 2
#pragma once

constexpr const char* display_settings_file = "display.cfg";

// The scale kept in the file: 1..8, or 0 when the file, the entry or a usable value is missing
// (the desktop's default then applies).
int load_display_scale(const char* path = display_settings_file);
// Keeps a scale of 1..8; false when it is not a scale or the file cannot be written.
bool save_display_scale(int scale, const char* path = display_settings_file);
