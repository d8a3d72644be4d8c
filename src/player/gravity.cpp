// The hero's vertical motion for one tick. The model counts ticks: the rise lasts
// jump_height ticks and fall_speed is stepped by comparing jump_count with thresholds.
// All probes of one call use the position taken at its start.
#include "player/gravity.h"

#include "core/flow.h"
#include "core/keytable.h"
#include "core/state.h"
#include "player/walk.h"
#include "sound/sound.h"
#include "world/items.h"

bool fall_pickup(int32_t id) {
    return id >= tile::item_first && (id != tile::exit_closed || player1.gems == player1.gems_needed);
}

namespace {

// Outside the layers every cell reads as empty for the hero.
int32_t back_at(int32_t px, int32_t py) { return layer_at(map, cell_of(py), cell_of(px), 0); }
int32_t front_at(int32_t px, int32_t py) { return layer_at(mask, cell_of(py), cell_of(px), 0); }

void collect(int32_t (&layer)[layer_size][layer_size], int32_t px, int32_t py, int32_t id) {
    get_item(static_cast<int16_t>(id));
    layer_set(layer, cell_of(py), cell_of(px), 0);
}

// Of the two cells at the hero's edges (ids `left` and `right`, as read by the caller), collect
// the left one if it passes, else the right one.
bool collect_first(int32_t (&layer)[layer_size][layer_size], int32_t wx, int32_t py, int32_t left,
                   int32_t right, bool (*passes)(int32_t)) {
    if (passes(left)) {
        collect(layer, wx, py, left);
        return true;
    }
    if (passes(right)) {
        collect(layer, wx + hero_box::right, py, right);
        return true;
    }
    return false;
}

// The same for the two cells as they are now.
bool collect_one(int32_t (&layer)[layer_size][layer_size], int32_t wx, int32_t py,
                 bool (*passes)(int32_t)) {
    const int32_t r = cell_of(py);
    const int32_t left = layer_at(layer, r, cell_of(wx), 0), right = layer_at(layer, r, cell_of(wx + hero_box::right), 0);
    return collect_first(layer, wx, py, left, right, passes);
}

bool in(int32_t id, int32_t lo, int32_t hi) { return id >= lo && id <= hi; }

bool head_free(int32_t id) { return id <= 0 || in(id, tile::scenery_first, tile::ceiling_hazard); }

bool supports(int32_t id) {
    return id != tile::empty && !in(id, tile::scenery_first, tile::scenery_last) &&
           !in(id, tile::floor_hazard, tile::points20);
}

bool hard(int32_t id) { return id != tile::empty && (id <= tile::solid_last || id >= tile::ceiling_hazard); }

bool platform(int32_t id) { return in(id, tile::platform_first, tile::platform_last); }

void rise(int32_t wx, int32_t wy) {
    // The head cells one step ahead, as they stand before any pick-up of this call.
    const int32_t head_y = wy - player1.fall_speed;
    const int32_t a1 = back_at(wx, head_y), a2 = back_at(wx + hero_box::right, head_y);

    // A spring launches only a jump that starts on it (jump_count is 0 in its first tick).
    const int32_t under = cell_of(wy + hero_box::feet) + 1;
    if ((layer_at(map, under, cell_of(wx), 0) == tile::spring ||
         layer_at(map, under, cell_of(wx + hero_box::right), 0) == tile::spring) &&
        player1.jump_count == 0) {
        player1.jump_count = player1.max_jump / 2 - 180;
        play_sound(snd::spring);
    }

    collect_one(mask, wx, head_y, walk_pickup);

    if (back_at(wx, wy) == tile::ceiling_hazard || back_at(wx + hero_box::right, wy) == tile::ceiling_hazard ||
        front_at(wx, wy) == tile::ceiling_hazard || front_at(wx + hero_box::right, wy) == tile::ceiling_hazard)
        hand_over(handover::die_screen);

    if (!collect_first(map, wx, head_y, a1, a2, walk_pickup)) {
        if (head_free(a1) && head_free(a2)) {
            // The camera scrolls up while the map extends above and the hero is near the middle.
            if (mapc.y <= 0 || player1.y > screen_h / 2) {
                player1.y -= player1.fall_speed;
            } else {
                mapc.y -= player1.fall_speed;
                if (mapc.y == -1) mapc.y = 0;
            }
            const int32_t n = player1.jump_count;
            if (player1.jump_height / 2 + 10 < n && n < player1.jump_height - 15)
                player1.fall_speed = 1;
            else if (n > player1.max_jump - 15)
                player1.fall_speed = 0;
        } else {
            player1.jump_state = 2;
            player1.jump_count = fall_count::ceiling;
        }
    }
    player1.jump_count += 1;
}

void fall(int32_t wx, int32_t wy) {
    const int32_t ahead_y = wy + player1.fall_speed + hero_box::feet, feet_y = wy + hero_box::feet;
    const int32_t d1 = back_at(wx, ahead_y), d2 = back_at(wx + hero_box::right, ahead_y);
    const int32_t c1 = back_at(wx, feet_y), c2 = back_at(wx + hero_box::right, feet_y);

    collect_one(mask, wx, ahead_y, fall_pickup);

    if (c1 == tile::floor_hazard || c2 == tile::floor_hazard ||
        front_at(wx, feet_y) == tile::floor_hazard || front_at(wx + hero_box::right, feet_y) == tile::floor_hazard)
        hand_over(handover::die_screen);

    // An item in map under the feet holds the hero for this tick.
    if (collect_first(map, wx, ahead_y, d1, d2, fall_pickup)) return;

    // A one-way platform holds only feet that reach it from the row above.
    if ((supports(d1) || supports(d2)) &&
        (!(platform(c1) || platform(c2)) || hard(d1) || hard(d2))) {
        player1.jump_state = 0;
        player1.jump_height = 5;
        player1.jump_count = 0;
        player1.fall_speed = 2;
        // A jump key still held from this jump must not start the next one.
        key_release(p1_key.jump);
        return;
    }

    if (mapc.y < cell_pixels * ay - screen_h - 2 && player1.y >= screen_h / 2)
        mapc.y += player1.fall_speed;
    else
        player1.y += player1.fall_speed;

    player1.jump_count -= 1;
    if (player1.jump_count < player1.jump_height / 2 + 10) player1.fall_speed = 3;
}

}  // namespace

void gravity() {
    const int32_t wx = player1.x + mapc.x, wy = player1.y + mapc.y;

    if (player1.jump_state == 1) rise(wx, wy);

    if (player1.jump_count >= player1.jump_height || player1.y <= 0) {
        player1.jump_state = 2;
        player1.fall_speed = 2;
        if (player1.y <= 0) player1.jump_count = fall_count::screen_top;
    }

    if (player1.jump_state == 2) fall(wx, wy);
}
