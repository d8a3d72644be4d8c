// The level tool's pieces: the tile catalogue, the text source of a level, and the checks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "level/levelfile.h"

// Tile names from tools/art/tiles.txt, compiled in.
struct TILE_NAME {
    int32_t id;
    const char* name;
    const char* kind;  // solid, scenery, platform, hazard, item, exit
};
const TILE_NAME* tile_by_name(const std::string& name);
const TILE_NAME* tile_by_id(int32_t id);

// Enemy kinds of the player datafile with the size of their pictures.
struct ENEMY_KIND {
    int32_t sprite;
    const char* name;
    int32_t width, height;
};
const ENEMY_KIND* enemy_kind_by_name(const std::string& name);
const ENEMY_KIND* enemy_kind_by_sprite(int32_t sprite);

// Backdrops of the def datafile that levels may name.
int32_t backdrop_by_name(const std::string& name);  // -1 when unknown
const char* backdrop_name(int32_t def_object);      // nullptr when none
std::string backdrop_list();                        // "hills 9, cave 10, ..."

// A message about a level. line 0: no place in a text source (the text says where).
struct DIAG {
    bool error;
    int line, column;
    std::string text;
};

// Where the parts of a text source stand, so the checks can point at them.
struct SOURCE_MAP {
    bool text = false;  // false for a .lev: places are given as bytes and cells
    int cell_width = 1;
    int name_line = 0, size_line = 0, hero_line = 0, camera_line = 0, gems_line = 0, time_line = 0,
        background_line = 0;
    std::vector<int> enemy_lines;
    std::vector<int> back_rows, front_rows;  // line of each grid row
    std::string role;                        // "", "level", "backdrop", "save_room", "bonus"
};

// Text source -> level. Errors and warnings go to diags; false when any error.
bool parse_source(const std::string& text, LEVEL_FILE& lev, SOURCE_MAP& where, std::vector<DIAG>& diags);
// Level -> text source that parses back to the same bytes.
std::string write_source(const LEVEL_FILE& lev);

// Gameplay problems as warnings. Values the game refuses (a time above level_max_time, say) are
// errors already where the source is read and where a level file is read.
void check_level(const LEVEL_FILE& lev, const SOURCE_MAP& where, std::vector<DIAG>& diags);

// A whole 32-bit number and nothing else ("12", "-3"); false for anything else.
bool to_int(const std::string& s, int32_t& v);
