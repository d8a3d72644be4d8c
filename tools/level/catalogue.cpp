// Names the level tool accepts for tiles, enemy kinds and backdrops.
#include <cstring>
#include <string>

#include "leveltool.h"

namespace {
const TILE_NAME tile_table[] =
#include "tile_table.inc"
    ;

// Sizes as drawn in player.dat (see tools/art/objects.txt).
const ENEMY_KIND kinds[] = {
    {1, "slime", 32, 20}, {2, "beetle", 32, 24}, {3, "hedgehog", 32, 28}, {4, "robot", 32, 32}};

struct BACKDROP {
    int32_t object;
    const char* name;
};
// def.dat objects; the first three are the game's own, the rest follow them in the file.
const BACKDROP backdrops[] = {{9, "hills"},   {10, "cave"},   {11, "night"}, {12, "snow"}, {13, "autumn"},
                              {14, "desert"}, {15, "lava"},   {16, "stars"}, {17, "clouds"}};
}  // namespace

const TILE_NAME* tile_by_name(const std::string& name) {
    for (const auto& t : tile_table)
        if (name == t.name) return &t;
    return nullptr;
}

const TILE_NAME* tile_by_id(int32_t id) {
    for (const auto& t : tile_table)
        if (t.id == id) return &t;
    return nullptr;
}

const ENEMY_KIND* enemy_kind_by_name(const std::string& name) {
    for (const auto& k : kinds)
        if (name == k.name) return &k;
    return nullptr;
}

const ENEMY_KIND* enemy_kind_by_sprite(int32_t sprite) {
    for (const auto& k : kinds)
        if (k.sprite == sprite) return &k;
    return nullptr;
}

int32_t backdrop_by_name(const std::string& name) {
    for (const auto& b : backdrops)
        if (name == b.name) return b.object;
    return -1;
}

const char* backdrop_name(int32_t object) {
    for (const auto& b : backdrops)
        if (b.object == object) return b.name;
    return nullptr;
}

std::string backdrop_list() {
    std::string s;
    for (const auto& b : backdrops) s += (s.empty() ? "" : ", ") + std::string(b.name) + " " + std::to_string(b.object);
    return s;
}
