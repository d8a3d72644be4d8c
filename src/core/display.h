// The game's one 640 x 480 picture on screens of any size: the whole-number scale it is shown
// at, and the scaling of its rows. Pure: no screen, no window.
#pragma once
#include <allegro.h>

constexpr int picture_w = 640, picture_h = 480;
constexpr int max_scale = 8;
// What a desktop keeps for its panels and a window's title bar and borders.
constexpr int desktop_room_w = 16, desktop_room_h = 96;

// The window scale asked for on the command line or kept in the settings: 1..8, 0 for the
// desktop's default.
extern int display_scale;

bool valid_scale(int s);
// A scale written as a whole number and nothing else ("2"; not "2x", "two", "99"); 0 when not.
int parse_scale(const char* text);
// The largest s in 1..8 with 640s x 480s inside w x h; 1 when not even 640 x 480 fits.
int scale_fitting(int w, int h);
// The largest window that fits a desktop of this size, with room for panels and title bar.
int default_window_scale(int desk_w, int desk_h);
// The scale of the window: `wanted` when it fits, the largest that fits when it does not,
// the default when `wanted` is not a scale. `fell_back` tells whether `wanted` was cut down.
int window_scale(int wanted, int desk_w, int desk_h, bool* fell_back = nullptr);

// Rows [y0, y1) of the 8-bit `src` into the 8-bit `dst`, each pixel an s x s block: source
// row y lands on rows y*s .. y*s + s - 1 of dst, which is at least src->w * s wide.
void scale_rows(BITMAP* src, int y0, int y1, BITMAP* dst, int s);
