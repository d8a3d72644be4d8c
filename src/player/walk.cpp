// One horizontal step of the hero: side probes with pick-ups, the standing test, the commit.
#include "player/walk.h"

#include "core/state.h"
#include "world/items.h"

bool walk_pickup(int32_t id) {
    return id >= tile::item_first && (id <= tile::item_last || player1.gems == player1.gems_needed);
}

namespace {

// Sideways the hero passes empty cells, scenery and one-way platforms.
bool passes_side(int32_t id) {
    return id == tile::empty || (id >= tile::scenery_first && id <= tile::platform_last);
}

// Under the feet after a step: empty, scenery, the floor hazard and the items give no support.
bool no_walk_support(int32_t id) {
    return id == tile::empty || (id >= tile::scenery_first && id <= tile::scenery_last) ||
           (id >= tile::floor_hazard && id <= tile::item_last);
}

// One side probe at world pixel (px, py): pick-ups in mask, then in map; yields the map id.
// Cells outside the layers read as empty, so nothing is touched there.
int32_t side_probe(int32_t px, int32_t py) {
    const int32_t r = cell_of(py), c = cell_of(px);
    if (layer_at(map, r, c, 0) <= 0) return 0;  // an item in mask over empty map stays
    const int32_t front = layer_at(mask, r, c, 0);
    if (walk_pickup(front)) {
        get_item(static_cast<int16_t>(front));
        layer_set(mask, r, c, 0);
    }
    // Read again: a switch collected just now may have changed this cell.
    const int32_t back = layer_at(map, r, c, 0);
    if (walk_pickup(back)) {
        get_item(static_cast<int16_t>(back));
        layer_set(map, r, c, 0);
    }
    return back;
}

}  // namespace

void moving() {
    player1.walking = 1;

    // The camera scrolls instead of the hero only from exactly the middle column.
    int32_t nx = player1.x, cx = mapc.x;
    const bool middle = player1.x == screen_w / 2 && player1.bonus == 0;
    if (player1.direction == 0) {
        if (middle && mapc.x < cell_pixels * ax - screen_w - 2)
            cx = mapc.x + 1;
        else
            nx = player1.x + 1;
    } else if (player1.direction == 1) {
        if (middle && mapc.x > 0)
            cx = mapc.x - 1;
        else
            nx = player1.x - 1;
    }

    const int32_t wx = nx + cx, wy = player1.y + mapc.y;

    // Both sides are probed whatever the direction, left edge first, top to bottom.
    static constexpr int32_t probe_dx[6] = {0, 0, 0, hero_box::right, hero_box::right, hero_box::right};
    static constexpr int32_t probe_dy[6] = {0, 19, hero_box::feet, 0, 19, hero_box::feet};
    bool free = true;
    for (int i = 0; i < 6; ++i) {
        if (!passes_side(side_probe(wx + probe_dx[i], wy + probe_dy[i]))) free = false;
    }

    // Standing test at the candidate position, whether or not the step is taken.
    const int32_t below = cell_of(wy + 41);
    if (no_walk_support(layer_at(map, below, cell_of(wx), 0)) &&
        no_walk_support(layer_at(map, below, cell_of(wx + hero_box::right), 0)) && player1.jump_state == 0) {
        player1.jump_state = 2;
        player1.jump_count = fall_count::walked_off;
    }

    if (free && nx >= 1 && nx + hero_box::right <= screen_w) {
        player1.x = nx;
        mapc.x = cx;
    }
}
