/*
 * Copies the state of play from the globals into a record, puts it back, and compares two records.
 * The tile layers are stored either whole, `map` then `mask`, or as index and value pairs for the
 * cells that differ from a base. A relative record holds no base of its own, so it must be
 * restored with the one it was taken against.
 */
#include "game/snapshot.h"

#include <algorithm>
#include <cstring>

#include "core/rng.h"

namespace {
constexpr int cells_per_layer = layer_size * layer_size;
}

// Takes whole layers, not just the level's own cells, because a restore may reset cells beyond the
// size of the level saved.
void take_layer_base(LAYER_BASE& base) {
    base.back.assign(&map[0][0], &map[0][0] + cells_per_layer);
    base.front.assign(&mask[0][0], &mask[0][0] + cells_per_layer);
}

// `scroll` is passed in because it is a local of game_loop, out of reach as a global.
void take_snapshot(PLAY_SNAPSHOT& s, int scroll, const LAYER_BASE* base) {
    s.hero = player1;
    s.camera = mapc;
    s.width = ax, s.height = ay;
    s.level_number = numberoflevels;
    s.backdrop = background, s.music_number = music;
    std::memcpy(s.name, the_string, sizeof s.name);
    s.enemy_count = numberofenemies;
    // The count is kept as it stands, but the list is clamped so that a count out of range cannot
    // read outside the array.
    const int n = std::clamp<int32_t>(numberofenemies, 0, max_enemies);
    s.enemy.assign(enemies, enemies + n);
    s.burst_count = numberofparticles;
    // Bursts are counted from slot 1, so a count of 3 copies slots 1 to 3, and one slot fewer than
    // the array holds is the limit.
    const int b = std::clamp<int32_t>(numberofparticles, 0, max_particles - 1);
    s.bursts.assign(particle + 1, particle + 1 + b);
    s.star[0] = star_x, s.star[1] = star_width, s.star[2] = star_id, s.star[3] = starcounter;
    s.ticks_due = cycles;
    s.rng = game_rand_state;
    std::copy(save_slot, save_slot + save_slots, s.saves);
    std::memcpy(s.sounds, sound_count, sizeof s.sounds);
    s.last_sound = last_sound;
    for (int k = 0; k < KEY_MAX; ++k) s.keys[k] = static_cast<unsigned char>(key[k]);
    sys_save_headless(s.clock);
    s.scroll = scroll;
    s.relative = base != nullptr;
    // A record may be reused; old cells left in front would be read back as the new ones.
    s.cells.clear();
    if (!base) {
        s.cells.insert(s.cells.end(), &map[0][0], &map[0][0] + cells_per_layer);
        s.cells.insert(s.cells.end(), &mask[0][0], &mask[0][0] + cells_per_layer);
        return;
    }
    const int rows = std::clamp<int32_t>(ay, 0, layer_size), cols = std::clamp<int32_t>(ax, 0, layer_size);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int at = r * layer_size + c;
            if (map[r][c] != base->back[size_t(at)]) s.cells.insert(s.cells.end(), {at, map[r][c]});
            // One index serves both layers: row 2, column 5 is 2 * layer_size + 5 in `map`, and
            // cells_per_layer more than that in `mask`.
            if (mask[r][c] != base->front[size_t(at)])
                s.cells.insert(s.cells.end(), {cells_per_layer + at, mask[r][c]});
        }
}

void restore_snapshot(const PLAY_SNAPSHOT& s, int& scroll, const LAYER_BASE* base) {
    if (!s.relative) {
        std::memcpy(map, s.cells.data(), sizeof map);
        std::memcpy(mask, s.cells.data() + cells_per_layer, sizeof mask);
    } else if (base) {
        // Rows and columns beyond both sizes hold what the base holds: a level load writes only
        // its own cells, and the base was taken right after one.
        const int rows = std::clamp<int32_t>(std::max(ay, s.height), 0, layer_size);
        // `ax` and `ay` still hold the running level's size here, so this must come before they
        // are overwritten. With 40 columns running and 25 saved, 40 are reset, or columns 25 to 39
        // would keep the running level's cells.
        const int cols = std::clamp<int32_t>(std::max(ax, s.width), 0, layer_size);
        for (int r = 0; r < rows; ++r) {
            std::memcpy(&map[r][0], &base->back[size_t(r * layer_size)], size_t(cols) * sizeof(int32_t));
            std::memcpy(&mask[r][0], &base->front[size_t(r * layer_size)], size_t(cols) * sizeof(int32_t));
        }
        // The differences go on top of the base just copied; an empty list leaves the base as it
        // is.
        for (size_t i = 0; i + 1 < s.cells.size(); i += 2) {
            const int32_t at = s.cells[i];
            if (at >= cells_per_layer) (&mask[0][0])[at - cells_per_layer] = s.cells[i + 1];
            else (&map[0][0])[at] = s.cells[i + 1];
        }
    }
    player1 = s.hero;
    mapc = s.camera;
    ax = s.width, ay = s.height;
    numberoflevels = s.level_number;
    background = s.backdrop, music = s.music_number;
    std::memcpy(the_string, s.name, sizeof the_string);
    numberofenemies = s.enemy_count;
    std::copy(s.enemy.begin(), s.enemy.end(), enemies);
    numberofparticles = s.burst_count;
    std::copy(s.bursts.begin(), s.bursts.end(), particle + 1);
    star_x = s.star[0], star_width = s.star[1], star_id = s.star[2], starcounter = s.star[3];
    cycles = s.ticks_due;
    game_rand_state = s.rng;
    std::copy(s.saves, s.saves + save_slots, save_slot);
    std::memcpy(sound_count, s.sounds, sizeof sound_count);
    last_sound = s.last_sound;
    for (int k = 0; k < KEY_MAX; ++k) key[k] = s.keys[k];
    sys_restore_headless(s.clock);
    scroll = s.scroll;
}

namespace {
bool same_bytes(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }
bool same_records(const ENEMY& a, const ENEMY& b) { return same_bytes(&a, &b, sizeof a); }  // no padding
bool same_records(const PARTICLE& a, const PARTICLE& b) { return same_bytes(&a, &b, sizeof a); }
// Compared by field, so bytes outside these five do not count.
bool same_records(const SAVE_SLOT& a, const SAVE_SLOT& b) {
    return a.used == b.used && a.energy == b.energy && a.lives == b.lives && a.score == b.score &&
           a.level == b.level;
}
// Both lists must hold n records; the caller compares the sizes first.
template <class T>
bool same_list(const T* a, const T* b, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!same_records(a[i], b[i])) return false;
    return true;
}
}  // namespace

// Layers are compared as stored: a whole and a relative record of the same state differ, and two
// relative ones compare meaningfully only if taken against the same base.
bool operator==(const PLAY_SNAPSHOT& a, const PLAY_SNAPSHOT& b) {
    return a.hero == b.hero && a.camera.x == b.camera.x && a.camera.y == b.camera.y && a.width == b.width &&
           a.height == b.height && a.level_number == b.level_number && a.backdrop == b.backdrop &&
           a.music_number == b.music_number && same_bytes(a.name, b.name, sizeof a.name) &&
           a.enemy_count == b.enemy_count && a.enemy.size() == b.enemy.size() &&
           same_list(a.enemy.data(), b.enemy.data(), a.enemy.size()) && a.burst_count == b.burst_count &&
           a.bursts.size() == b.bursts.size() && same_list(a.bursts.data(), b.bursts.data(), a.bursts.size()) &&
           same_bytes(a.star, b.star, sizeof a.star) && a.ticks_due == b.ticks_due && a.rng == b.rng &&
           same_list(a.saves, b.saves, save_slots) && same_bytes(a.sounds, b.sounds, sizeof a.sounds) &&
           a.last_sound == b.last_sound && same_bytes(a.keys, b.keys, sizeof a.keys) &&
           a.clock.ms == b.clock.ms && a.clock.ms_into_tick == b.clock.ms_into_tick &&
           a.clock.ticks == b.clock.ticks && a.clock.keybuf == b.clock.keybuf && a.scroll == b.scroll &&
           a.relative == b.relative && a.cells == b.cells;
}
