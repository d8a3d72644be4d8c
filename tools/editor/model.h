// The level editor's model: a level record in the game's file format and every edit on it,
// each undoable. Nothing here draws or reads input, so the tests drive it as the window does.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "level/levelfile.h"

enum class layer_id { back, front };

struct CELL_CHANGE {
    layer_id layer;
    size_t index;  // into LEVEL_FILE::back / front
    int32_t before, after;
};

// One undo step: cells changed, and (when anything else changed) the level without its layers
// before and after; a resize keeps the layers in those copies too.
struct UNDO_STEP {
    long id = 0;
    std::vector<CELL_CHANGE> cells;
    bool has_meta = false, whole = false;
    LEVEL_FILE before, after;
};

constexpr size_t undo_limit = 500;

struct EDITOR {
    LEVEL_FILE lev;
    std::string role;  // the checks' hint of a text source ("", level, backdrop, save_room, bonus)
    std::string path;  // file it came from or was saved to; empty for a new level
    std::vector<UNDO_STEP> undo_steps, redo_steps;
    // The step being built between begin_step and end_step (a stroke of the mouse).
    bool in_step = false;
    UNDO_STEP open;
    LEVEL_FILE meta_at_begin;
    long next_id = 1;
    long saved_id = 0;  // id of the newest undo step when the level was last saved or opened
};

// A new, empty level: hills, 120 seconds, no gems, the hero near the bottom left.
LEVEL_FILE new_level(int width, int height);
void editor_reset(EDITOR& ed, const LEVEL_FILE& lev, const std::string& path, const std::string& role);
bool editor_modified(const EDITOR& ed);

// Steps: every edit between begin_step and end_step undoes as one; an edit outside them is a
// step of its own.
void begin_step(EDITOR& ed);
void end_step(EDITOR& ed);
bool undo(EDITOR& ed);
bool redo(EDITOR& ed);

bool in_map(const LEVEL_FILE& lev, int col, int row);
int32_t cell_at(const LEVEL_FILE& lev, layer_id layer, int col, int row);  // 0 outside
// Drawing: false when nothing changed (outside the map, or the same tile).
bool pencil(EDITOR& ed, layer_id layer, int col, int row, int32_t id);
bool rect_fill(EDITOR& ed, layer_id layer, int col0, int row0, int col1, int row1, int32_t id);
bool flood_fill(EDITOR& ed, layer_id layer, int col, int row, int32_t id);
// Erasing is drawing the empty tile.
inline bool erase(EDITOR& ed, layer_id layer, int col, int row) { return pencil(ed, layer, col, row, 0); }

// Enemies. A new one stands on the floor below the cell given, at the cell's left edge.
int enemy_at(const LEVEL_FILE& lev, int32_t world_x, int32_t world_y);  // -1 when none
int place_enemy(EDITOR& ed, int32_t sprite, int col, int row, std::string& message);  // index, -1 refused
bool move_enemy(EDITOR& ed, int index, int32_t x, int32_t y);  // x, y as in the file
bool delete_enemy(EDITOR& ed, int index);
// Kind, delay and facing; refused with a message when a value makes no sense.
bool set_enemy(EDITOR& ed, int index, int32_t sprite, int32_t delay, int32_t direction, std::string& message);
// The file's y for an enemy of this height standing on floor row `floor_row`.
int32_t enemy_y_on_floor(int32_t height, int32_t y_offset, int floor_row);

// The hero's start at a world position (its top-left pixel); the camera follows when the hero
// would leave the first view.
bool set_hero(EDITOR& ed, int32_t world_x, int32_t world_y, std::string& message);
// The hero standing in a cell: feet on the row below it.
void hero_world_for_cell(int col, int row, int32_t& world_x, int32_t& world_y);
// The camera's start; the hero keeps its world position and must stay in the view.
bool set_camera(EDITOR& ed, int32_t x, int32_t y, std::string& message);
int32_t camera_max_x(const LEVEL_FILE& lev);
int32_t camera_max_y(const LEVEL_FILE& lev);

// The properties form, as the texts typed into it.
struct PROPERTIES {
    std::string name, width, height, time, gems, backdrop, music, facing;
};
PROPERTIES properties_of(const LEVEL_FILE& lev);
// Applies every field or none: false with a message naming the first bad value.
bool apply_properties(EDITOR& ed, const PROPERTIES& p, std::string& message);
// A new size keeping the cells that fit, the enemies inside it, the hero where it stood.
bool resize_level(EDITOR& ed, int width, int height, std::string& message);

// Files: a packed .lev or a text source (decided by the packed file's magic, else the name).
bool open_level(const std::string& path, EDITOR& ed, std::string& message);
bool save_level(const std::string& path, EDITOR& ed, std::string& message);
std::string level_text(const EDITOR& ed);  // the text source, as kipolevel decompile writes it
bool is_text_path(const std::string& path);

// The level tool's checks, each placed where the window can show it.
struct PROBLEM {
    enum place_t { none, cell, hero, camera, enemy_box, form } place = none;
    int col = -1, row = -1;  // the cell to show (cell, hero, camera, enemy)
    int enemy = -1;
    std::string text;
};
std::vector<PROBLEM> level_problems(const EDITOR& ed);

// The tile palette, grouped as the catalogue groups the tiles.
struct TILE_GROUP {
    std::string name;
    std::vector<int32_t> ids;
};
const std::vector<TILE_GROUP>& tile_groups();
std::string tile_label(int32_t id);  // catalogue name, or the number

// The proof saved beside a level: "dir/name.lev" -> "dir/name.solution.txt".
std::string proof_path(const std::string& level_path);
