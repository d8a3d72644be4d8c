// Patrolling enemies: one walking step per step_delay ticks, turning at walls and at the
// edge of their floor; a touch costs the hero one energy point.
#include "world/enemy.h"

#include <cstdint>

#include "core/state.h"
#include "sound/sound.h"
#include "world/particles.h"

namespace {

// A probe beyond the 300 x 300 layers reads as a wall, so an enemy at the edge of the
// layers turns instead of reading past them.
constexpr int32_t outside_wall = 1;
constexpr int step_pixels = 2;

bool is_wall(int32_t id) { return id >= tile::solid_first && id <= tile::solid_last; }

// Ground that carries an enemy: solid blocks except the third colour block, and the
// one-way platforms up to the ceiling hazard.
bool carries(int32_t id) {
    return (id >= tile::solid_first && id <= tile::block2) || (id >= tile::platform_first && id <= tile::ceiling_hazard);
}

// Pixel to cell on 64-bit sums: a level file may hold any 32-bit values, and the sum of
// two of them must not overflow.
int32_t cell64(int64_t v) { return static_cast<int32_t>(v / cell_pixels); }

void step(ENEMY& e) {
    // An enemy that never steps (delay 0 or below) counts on for ever: wrap, do not overflow.
    e.step_count = static_cast<int32_t>(static_cast<uint32_t>(e.step_count) + 1u);
    if (e.step_count != e.step_delay) return;
    e.step_count = 0;
    const int32_t c = e.direction == 0 ? cell64(int64_t{e.x} + e.width) : cell64(e.x);
    const int64_t top = int64_t{e.y} + e.y_offset;
    const int32_t rt = cell64(top);
    const int32_t rf = cell64(top + e.height);
    const int32_t rg = rf + 1;
    const int32_t a = layer_at(map, rt, c, outside_wall);
    const int32_t b = layer_at(map, rf, c, outside_wall);
    const int32_t g = layer_at(map, rg, c, outside_wall);
    if (is_wall(a) || is_wall(b) || !carries(g)) {
        e.direction = e.direction == 0 ? 1 : 0;
        return;
    }
    e.x += e.direction == 0 ? step_pixels : -step_pixels;
}

}  // namespace

int enemies_in_play() { return numberofenemies < max_enemies ? numberofenemies : max_enemies; }

void move_enemy() {
    const int n = enemies_in_play();
    for (int i = 0; i < n; ++i) step(enemies[i]);
}

void collision_with_enemy() {
    const int64_t l = int64_t{mapc.x} + player1.x;
    const int64_t r = l + hero_box::right;
    const int64_t top = int64_t{mapc.y} + player1.y;
    const int64_t bottom = top + hero_box::hit_bottom;
    const int n = enemies_in_play();
    for (int i = 0; i < n; ++i) {
        if (player1.invincible != 0) return;  // one hit per tick at most
        const ENEMY& e = enemies[i];
        const int64_t el = e.x, er = el + e.width;
        const int64_t et = int64_t{e.y} + e.y_offset, eb = et + e.height;
        const bool across = (el < l && l < er) || (el < r && r < er);
        const bool along = (et <= top && top <= eb) || (et <= bottom && bottom <= eb);
        if (!across || !along) continue;
        player1.energy -= 1;
        player1.invincible = 1;
        player1.invincible_time = 2;
        play_sound(snd::hit);
    }
}
