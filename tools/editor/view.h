// The editor's map view: the level drawn as the game draws it (backdrop, back layer, actors,
// front layer) at 1x or 2x, the layer not being edited dimmed, with the editor's marks on top.
#pragma once
#include <allegro.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "model.h"

struct VIEW {
    int32_t x = 0, y = 0;  // world pixel at the view's top-left corner
    int zoom = 1;          // screen pixels per world pixel: 1 or 2
    bool grid = true;
    layer_id layer = layer_id::back;
    int w = 640, h = 480;  // size on the screen
};

struct OVERLAY {
    int selected_enemy = -1;
    bool show_rect = false;
    int rect_c0 = 0, rect_r0 = 0, rect_c1 = 0, rect_r1 = 0;
    int mark_col = -1, mark_row = -1;  // the cell of the problem last clicked
    int hover_col = -1, hover_row = -1;
    const std::vector<std::pair<int32_t, int32_t>>* path = nullptr;  // the hero's world positions
    int path_at = -1;  // a point of the path to mark (the replay's place), -1 none
};

// Draws the view with its top-left corner at (dx, dy) of dst. Needs the game's data files.
void draw_view(BITMAP* dst, int dx, int dy, const LEVEL_FILE& lev, const VIEW& v, const OVERLAY& o);

// Screen offset within the view <-> world pixel.
inline int32_t view_world_x(const VIEW& v, int sx) { return v.x + sx / v.zoom; }
inline int32_t view_world_y(const VIEW& v, int sy) { return v.y + sy / v.zoom; }
// Keeps the view over the map (a little margin beyond its edges).
void clamp_view(VIEW& v, const LEVEL_FILE& lev);
// Centres the view on a cell.
void centre_view(VIEW& v, const LEVEL_FILE& lev, int col, int row);
