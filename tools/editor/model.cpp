// The editing model: edits as recorded steps over a LEVEL_FILE, the properties form, files
// through the level tool's own code, and the level tool's checks.
#include "model.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "leveltool.h"

namespace {

// Side of a map cell in world pixels.
constexpr int32_t px = 32;
constexpr int32_t screen_w = 640, screen_h = 480;
// Where the checks want the hero on the screen (x 1..610, y 0..440).
constexpr int32_t hero_min_x = 1, hero_max_x = 610, hero_min_y = 0, hero_max_y = 440;
constexpr int32_t default_backdrop = 9;  // hills

std::vector<int32_t>& layer_of(LEVEL_FILE& lev, layer_id l) { return l == layer_id::back ? lev.back : lev.front; }
const std::vector<int32_t>& layer_of(const LEVEL_FILE& lev, layer_id l) {
    return l == layer_id::back ? lev.back : lev.front;
}

// Cells are stored column by column: column 2, row 3 is index 33 at height 15 but 43 at height 20.
// A change of height therefore makes recorded indices useless, which is why a resize stores whole
// levels.
size_t index_of(const LEVEL_FILE& lev, int col, int row) { return size_t(col) * size_t(lev.height) + size_t(row); }

// Everything but the layers.
LEVEL_FILE meta_of(const LEVEL_FILE& lev) {
    // The layers stay empty, so each step can afford such a copy. A field added to LEVEL_FILE must
    // be added here and in same_meta; otherwise undo would reset it to its default, or an edit to
    // it would record no step.
    LEVEL_FILE m;
    m.width = lev.width, m.height = lev.height;
    m.hero_x = lev.hero_x, m.camera_x = lev.camera_x, m.hero_y = lev.hero_y, m.camera_y = lev.camera_y;
    m.facing = lev.facing, m.unused1 = lev.unused1, m.unused2 = lev.unused2;
    m.enemies = lev.enemies;
    m.background = lev.background, m.music = lev.music, m.time = lev.time, m.gems_needed = lev.gems_needed;
    m.name = lev.name, m.name_rest = lev.name_rest, m.line_end = lev.line_end, m.trailing = lev.trailing;
    return m;
}

// Decides in end_step whether anything outside the layers changed. Enemies are compared by count,
// then order and bytes, so swapping two different enemies counts as a change.
bool same_meta(const LEVEL_FILE& a, const LEVEL_FILE& b) {
    if (a.enemies.size() != b.enemies.size()) return false;
    for (size_t i = 0; i < a.enemies.size(); ++i)
        if (std::memcmp(&a.enemies[i], &b.enemies[i], sizeof(LEVEL_ENEMY)) != 0) return false;
    return a.width == b.width && a.height == b.height && a.hero_x == b.hero_x && a.camera_x == b.camera_x &&
           a.hero_y == b.hero_y && a.camera_y == b.camera_y && a.facing == b.facing && a.unused1 == b.unused1 &&
           a.unused2 == b.unused2 && a.background == b.background && a.music == b.music && a.time == b.time &&
           a.gems_needed == b.gems_needed && a.name == b.name && a.name_rest == b.name_rest &&
           a.line_end == b.line_end && a.trailing == b.trailing;
}

// Puts the stored copy back; a copy without layers leaves the layers as they are.
void restore_meta(LEVEL_FILE& lev, const LEVEL_FILE& m, bool whole) {
    if (whole) {
        lev = m;
        return;
    }
    // The layers are moved out first because the assignment would replace them with the empty ones
    // of a meta_of copy.
    std::vector<int32_t> back = std::move(lev.back), front = std::move(lev.front);
    lev = m;
    lev.back = std::move(back);
    lev.front = std::move(front);
}

// Each step gets a fresh id, which editor_modified compares with the saved one. Past undo_limit
// the oldest step is dropped. The redo list is cleared because its steps were recorded against a
// state that the new edit has replaced.
void push_step(EDITOR& ed, UNDO_STEP&& s) {
    s.id = ed.next_id++;
    ed.undo_steps.push_back(std::move(s));
    if (ed.undo_steps.size() > undo_limit) ed.undo_steps.erase(ed.undo_steps.begin());
    ed.redo_steps.clear();
}

// Edits outside begin_step/end_step make a step of their own.
struct auto_step {
    EDITOR& ed;
    bool mine;
    // When the caller already has a step open, as for a stroke of many pencil calls, mine is false
    // and the edits join that step. Otherwise the step closes when this object leaves scope, on
    // early returns too.
    explicit auto_step(EDITOR& e) : ed(e), mine(!e.in_step) {
        if (mine) begin_step(ed);
    }
    ~auto_step() {
        if (mine) end_step(ed);
    }
};

// Needs an open step, since the change is recorded in ed.open. Writing the value already there
// records nothing and returns false, so a stroke without effect leaves no undo step.
bool set_cell(EDITOR& ed, layer_id layer, int col, int row, int32_t id) {
    if (!in_map(ed.lev, col, row)) return false;
    const size_t i = index_of(ed.lev, col, row);
    int32_t& v = layer_of(ed.lev, layer)[i];
    if (v == id) return false;
    // Recorded before the assignment, while v still holds the old value.
    ed.open.cells.push_back({layer, i, v, id});
    v = id;
    return true;
}

// A whole number with spaces around it allowed (a form's field), read as the level tool reads one.
bool trimmed_int(const std::string& text, int32_t& v) {
    // " 40 " is cut to "40" before to_int sees it; a blank field fails here.
    const size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return false;
    const size_t e = text.find_last_not_of(" \t");
    return to_int(text.substr(b, e - b + 1), v);
}

std::string lower(std::string s) {
    for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    return s;
}

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Written beside the file and renamed over it, so a failed write never costs the old file.
bool replace_file(const std::string& path, const std::string& tmp, std::string& message) {
    // The message is built before the temporary file is removed, because remove can overwrite
    // errno.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        message = "cannot write " + path + ": " + std::strerror(errno);
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool read_all(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Lets open_level recognise a level file by its first four bytes whatever its name ends in.
// Anything shorter than four bytes is not one.
bool looks_packed(const std::string& bytes) {
    return bytes.size() >= 4 && bytes.compare(0, 3, "slh") == 0 && (bytes[3] == '!' || bytes[3] == '.');
}

}  // namespace

// ---- Levels and steps -----------------------------------------------------------------------

LEVEL_FILE new_level(int width, int height) {
    LEVEL_FILE lev;
    // Sizes out of range are clamped, not refused, so there is always at least one cell.
    lev.width = std::clamp(width, 1, level_max_side);
    lev.height = std::clamp(height, 1, level_max_side);
    lev.back.assign(size_t(lev.width) * size_t(lev.height), 0);
    lev.front = lev.back;
    lev.hero_x = 40;
    // Standing on the row above the bottom two, within the first view.
    const int floor_row = std::max(1, std::min(lev.height, 15) - 2);
    // At height 15 or more the floor row is 13 and hero_y is 13 * 32 - 39 = 377. The hero's box
    // reaches 38 pixels further down, to 415, just above the floor's top at 416. Very low maps end
    // at 0.
    lev.hero_y = std::max(0, floor_row * px - 39);
    lev.background = default_backdrop;
    lev.time = 120;
    lev.name = "New Level";
    return lev;
}

// Starts a new history: an empty undo list together with saved_id 0 reads as unmodified. next_id
// is left running, so ids from before the reset are not handed out again.
void editor_reset(EDITOR& ed, const LEVEL_FILE& lev, const std::string& path, const std::string& role) {
    ed.lev = lev;
    ed.path = path;
    ed.role = role;
    ed.undo_steps.clear();
    ed.redo_steps.clear();
    ed.in_step = false;
    ed.open = UNDO_STEP();
    ed.saved_id = 0;
}

// Comparing ids instead of counting steps means that undoing back to the saved step reads as
// unmodified, while undoing and then drawing something else does not, even at the same depth.
bool editor_modified(const EDITOR& ed) {
    const long top = ed.undo_steps.empty() ? 0 : ed.undo_steps.back().id;
    return top != ed.saved_id;
}

// Steps do not nest: a second begin is ignored, and the first end_step closes the step. The copy
// taken here is what end_step later compares with to find changes to the hero, enemies and
// properties, which are not recorded one by one.
void begin_step(EDITOR& ed) {
    if (ed.in_step) return;
    ed.in_step = true;
    ed.open = UNDO_STEP();
    ed.meta_at_begin = meta_of(ed.lev);
}

void end_step(EDITOR& ed) {
    if (!ed.in_step) return;
    ed.in_step = false;
    UNDO_STEP s = std::move(ed.open);
    ed.open = UNDO_STEP();
    // A whole step already holds full levels, so it needs no separate record of the properties.
    if (!s.whole && !same_meta(ed.meta_at_begin, ed.lev)) {
        s.has_meta = true;
        s.before = std::move(ed.meta_at_begin);
        s.after = meta_of(ed.lev);
    }
    ed.meta_at_begin = LEVEL_FILE();
    // Taken at the close and not at the resize, so that edits made later in the same step are
    // included.
    if (s.whole) s.after = ed.lev;
    // An empty step is dropped before push_step, which leaves the redo list intact.
    if (s.cells.empty() && !s.has_meta && !s.whole) return;
    push_step(ed, std::move(s));
}

bool undo(EDITOR& ed) {
    // Closes a stroke still in progress, which then becomes the step being undone.
    end_step(ed);
    if (ed.undo_steps.empty()) return false;
    UNDO_STEP s = std::move(ed.undo_steps.back());
    ed.undo_steps.pop_back();
    if (s.whole) {
        restore_meta(ed.lev, s.before, true);
    } else {
        // Goes backwards because a step may touch a cell twice. For 1 to 2 to 3 the reverse order
        // writes 2, then 1; the forward order would end on 2.
        for (auto it = s.cells.rbegin(); it != s.cells.rend(); ++it) layer_of(ed.lev, it->layer)[it->index] = it->before;
        if (s.has_meta) restore_meta(ed.lev, s.before, false);
    }
    // The step moves over with its id, so a later redo brings back the same top id for
    // editor_modified.
    ed.redo_steps.push_back(std::move(s));
    return true;
}

bool redo(EDITOR& ed) {
    // If a step was open and held changes, closing it clears the redo list, and the call then
    // returns false.
    end_step(ed);
    if (ed.redo_steps.empty()) return false;
    UNDO_STEP s = std::move(ed.redo_steps.back());
    ed.redo_steps.pop_back();
    if (s.whole) {
        restore_meta(ed.lev, s.after, true);
    } else {
        // Forward order here, so that the last of several changes to one cell wins.
        for (const CELL_CHANGE& c : s.cells) layer_of(ed.lev, c.layer)[c.index] = c.after;
        if (s.has_meta) restore_meta(ed.lev, s.after, false);
    }
    ed.undo_steps.push_back(std::move(s));
    return true;
}

// ---- Drawing --------------------------------------------------------------------------------

bool in_map(const LEVEL_FILE& lev, int col, int row) {
    return col >= 0 && row >= 0 && col < lev.width && row < lev.height;
}

int32_t cell_at(const LEVEL_FILE& lev, layer_id layer, int col, int row) {
    // Anything outside the map reads as 0, the empty tile, so callers need not check first.
    if (!in_map(lev, col, row)) return 0;
    return layer_of(lev, layer)[index_of(lev, col, row)];
}

bool pencil(EDITOR& ed, layer_id layer, int col, int row, int32_t id) {
    auto_step step(ed);
    return set_cell(ed, layer, col, row, id);
}

bool rect_fill(EDITOR& ed, layer_id layer, int col0, int row0, int col1, int row1, int32_t id) {
    auto_step step(ed);
    // The corners may come in any order and may lie outside the map. A rectangle wholly outside is
    // left with its bounds crossed after clipping, and the loops do not run.
    if (col0 > col1) std::swap(col0, col1);
    if (row0 > row1) std::swap(row0, row1);
    col0 = std::max(col0, 0), row0 = std::max(row0, 0);
    col1 = std::min(col1, ed.lev.width - 1), row1 = std::min(row1, ed.lev.height - 1);
    bool changed = false;
    // set_cell stands before the || because the other way round, short-circuiting would stop the
    // painting after the first changed cell.
    for (int c = col0; c <= col1; ++c)
        for (int r = row0; r <= row1; ++r) changed = set_cell(ed, layer, c, r, id) || changed;
    return changed;
}

bool flood_fill(EDITOR& ed, layer_id layer, int col, int row, int32_t id) {
    if (!in_map(ed.lev, col, row)) return false;
    const int32_t from = cell_at(ed.lev, layer, col, row);
    // More than a shortcut: filling with the same tile would never make a cell differ from `from`,
    // and the loop below would not end.
    if (from == id) return false;
    auto_step step(ed);
    // An explicit stack instead of recursion, so a fill of a large map cannot exhaust the call
    // stack. It spreads in four directions, not diagonally.
    std::vector<std::pair<int, int>> todo{{col, row}};
    while (!todo.empty()) {
        // A copy, since the element is gone after pop_back.
        auto [c, r] = todo.back();
        todo.pop_back();
        // A cell can be pushed by several neighbours; once it is painted, the later entries fail
        // this test.
        if (!in_map(ed.lev, c, r) || cell_at(ed.lev, layer, c, r) != from) continue;
        set_cell(ed, layer, c, r, id);
        todo.push_back({c + 1, r});
        todo.push_back({c - 1, r});
        todo.push_back({c, r + 1});
        todo.push_back({c, r - 1});
    }
    return true;
}

// ---- Enemies --------------------------------------------------------------------------------

int enemy_at(const LEVEL_FILE& lev, int32_t wx, int32_t wy) {
    // Runs from the end so that, where boxes overlap, the enemy later in the list is found.
    for (int i = int(lev.enemies.size()) - 1; i >= 0; --i) {
        const LEVEL_ENEMY& e = lev.enemies[size_t(i)];
        const int64_t x = int64_t(e.x) + e.x_offset, y = int64_t(e.y) + e.y_offset;
        // Boxes smaller than 8 pixels are widened to 8 for the hit test only, so that they can
        // still be picked.
        const int64_t w = std::max(e.width, 8), h = std::max(e.height, 8);
        if (wx >= x && wx < x + w && wy >= y && wy < y + h) return i;
    }
    return -1;
}

// With floor row 14, height 40 and no offset, y is 448 - 1 - 40 = 407. The box then ends at 447,
// one pixel above the floor's top edge.
int32_t enemy_y_on_floor(int32_t height, int32_t y_offset, int floor_row) {
    return int32_t(int64_t(floor_row) * px - 1 - height - y_offset);
}

// Returns the new enemy's index, or -1 with the reason in message. All checks come before the step
// opens, so a refusal leaves no trace in the history.
int place_enemy(EDITOR& ed, int32_t sprite, int col, int row, std::string& message) {
    if (!in_map(ed.lev, col, row)) {
        message = "an enemy must stand inside the map";
        return -1;
    }
    if (ed.lev.enemies.size() >= size_t(level_max_enemies)) {
        message = "a level holds at most 500 enemies";
        return -1;
    }
    const ENEMY_KIND* kind = enemy_kind_by_sprite(sprite);
    if (!kind) {
        message = "enemy kind " + std::to_string(sprite) + " has no picture";
        return -1;
    }
    LEVEL_ENEMY e{};
    e.sprite = sprite;
    e.width = kind->width;
    e.height = kind->height;
    e.x = col * px;
    // The floor is the row under the chosen cell, so the enemy stands in the cell itself.
    e.y = enemy_y_on_floor(e.height, 0, row + 1);
    e.step_delay = 4;
    e.direction = 0;
    auto_step step(ed);
    ed.lev.enemies.push_back(e);
    return int(ed.lev.enemies.size()) - 1;
}

bool move_enemy(EDITOR& ed, int index, int32_t x, int32_t y) {
    if (index < 0 || size_t(index) >= ed.lev.enemies.size()) return false;
    LEVEL_ENEMY& e = ed.lev.enemies[size_t(index)];
    // Tested before a step opens, so a drag that ends where it began records nothing.
    if (e.x == x && e.y == y) return false;
    auto_step step(ed);
    e.x = x;
    e.y = y;
    return true;
}

bool delete_enemy(EDITOR& ed, int index) {
    if (index < 0 || size_t(index) >= ed.lev.enemies.size()) return false;
    auto_step step(ed);
    // Enemies behind this one move down by one index, so an index kept elsewhere has to be looked
    // up again.
    ed.lev.enemies.erase(ed.lev.enemies.begin() + index);
    return true;
}

bool set_enemy(EDITOR& ed, int index, int32_t sprite, int32_t delay, int32_t direction, std::string& message) {
    if (index < 0 || size_t(index) >= ed.lev.enemies.size()) {
        message = "no such enemy";
        return false;
    }
    const ENEMY_KIND* kind = enemy_kind_by_sprite(sprite);
    if (!kind) {
        message = "enemy kind " + std::to_string(sprite) + " has no picture (1 to 4)";
        return false;
    }
    if (delay < 1 || delay > 1000) {
        message = "delay " + std::to_string(delay) + ": from 1 (fastest) to 1000 ticks between steps";
        return false;
    }
    if (direction != 0 && direction != 1) {
        message = "facing is right (0) or left (1)";
        return false;
    }
    auto_step step(ed);
    LEVEL_ENEMY& e = ed.lev.enemies[size_t(index)];
    if (e.sprite != sprite) {
        // A new kind keeps standing on the same floor, with the new picture's box.
        const int64_t bottom = int64_t(e.y) + e.y_offset + e.height;
        e.sprite = sprite;
        e.width = kind->width;
        e.height = kind->height;
        // The bottom was taken with the old height and the new height is already in place. With no
        // offset, a 30 pixel box at y 417 ends at 447, so a 40 pixel one goes to y 407.
        e.y = int32_t(bottom - e.height - e.y_offset);
    }
    e.step_delay = delay;
    e.direction = direction;
    return true;
}

// ---- Hero and camera ------------------------------------------------------------------------

int32_t camera_max_x(const LEVEL_FILE& lev) { return std::max<int32_t>(0, lev.width * px - 642); }
// A map of 20 rows gives 640 - 482 = 158. A map no taller than the screen gives 0, which pins the
// camera.
int32_t camera_max_y(const LEVEL_FILE& lev) { return std::max<int32_t>(0, lev.height * px - 482); }

// Puts the hero's feet on the bottom of the cell: row 12 gives 13 * 32 - 39 = 377, the same height
// that new_level uses.
void hero_world_for_cell(int col, int row, int32_t& wx, int32_t& wy) {
    wx = col * px + 1;
    wy = (row + 1) * px - 39;
}

bool set_hero(EDITOR& ed, int32_t wx, int32_t wy, std::string& message) {
    LEVEL_FILE& l = ed.lev;
    // The hero's box spans 31 by 39 pixels, and its last pixel must lie inside the map. The sums
    // are done in 64 bits so that extreme coordinates cannot overflow.
    if (wx < 0 || wy < 0 || int64_t(wx) + 30 >= int64_t(l.width) * px || int64_t(wy) + 38 >= int64_t(l.height) * px) {
        message = "the hero must start inside the map";
        return false;
    }
    // The camera stays put as long as the hero's new place is within the allowed part of the
    // current view.
    int32_t cx = l.camera_x, cy = l.camera_y;
    const bool on_screen = wx - cx >= hero_min_x && wx - cx <= hero_max_x && wy - cy >= hero_min_y &&
                           wy - cy <= hero_max_y;
    // On a map 40 cells wide, a hero at x 1000 asks for camera x 696, is held to 638, and is
    // stored with hero_x 362.
    if (!on_screen) {
        // The first view follows the hero, centred where the map allows.
        cx = std::clamp(wx - screen_w / 2 + 16, 0, camera_max_x(l));
        cy = std::clamp(wy - screen_h / 2 + 20, 0, camera_max_y(l));
    }
    auto_step step(ed);
    l.camera_x = cx;
    l.camera_y = cy;
    // The level keeps the hero relative to the camera, so these two lines must use the new camera
    // position.
    l.hero_x = wx - cx;
    l.hero_y = wy - cy;
    return true;
}

bool set_camera(EDITOR& ed, int32_t x, int32_t y, std::string& message) {
    LEVEL_FILE& l = ed.lev;
    if (x < 0 || y < 0 || x > camera_max_x(l) || y > camera_max_y(l)) {
        message = "the camera must lie in x 0.." + std::to_string(camera_max_x(l)) + " and y 0.." +
                  std::to_string(camera_max_y(l)) + " for this size";
        return false;
    }
    // The hero's world position is worked out from the old camera and kept; only its split between
    // camera and screen changes. A view that would lose the hero is refused, not adjusted.
    const int32_t wx = l.camera_x + l.hero_x, wy = l.camera_y + l.hero_y;
    if (wx - x < hero_min_x || wx - x > hero_max_x || wy - y < hero_min_y || wy - y > hero_max_y) {
        message = "the hero's start would leave the first view: move the hero first";
        return false;
    }
    auto_step step(ed);
    l.camera_x = x;
    l.camera_y = y;
    l.hero_x = wx - x;
    l.hero_y = wy - y;
    return true;
}

// ---- Properties -----------------------------------------------------------------------------

PROPERTIES properties_of(const LEVEL_FILE& lev) {
    PROPERTIES p;
    p.name = lev.name;
    p.width = std::to_string(lev.width);
    p.height = std::to_string(lev.height);
    p.time = std::to_string(lev.time);
    p.gems = std::to_string(lev.gems_needed);
    // Values without a name, here and for facing, are shown as plain numbers, so the form does not
    // hide what the level holds.
    const char* b = backdrop_name(lev.background);
    p.backdrop = b ? b : std::to_string(lev.background);
    p.music = std::to_string(lev.music);
    p.facing = lev.facing == 0 ? "right" : lev.facing == 1 ? "left" : std::to_string(lev.facing);
    return p;
}

// Every field is checked before the level is touched, so a wrong entry changes nothing and message
// names the field. The changes then form one undo step, the resize included.
bool apply_properties(EDITOR& ed, const PROPERTIES& p, std::string& message) {
    int32_t w, h, time, gems, music, backdrop, facing;
    if (p.name.size() > size_t(level_name_max)) {
        message = "name: at most 31 characters (this one has " + std::to_string(p.name.size()) + ")";
        return false;
    }
    // Unsigned, so that bytes of 128 and above pass instead of turning negative and counting as
    // control characters.
    for (unsigned char c : p.name)
        if (c < 32 || c == 127) {
            message = "name: only printable characters";
            return false;
        }
    if (!trimmed_int(p.width, w) || w < 1 || w > level_max_side) {
        message = "width: '" + p.width + "' is not a whole number from 1 to 300";
        return false;
    }
    if (!trimmed_int(p.height, h) || h < 1 || h > level_max_side) {
        message = "height: '" + p.height + "' is not a whole number from 1 to 300";
        return false;
    }
    if (!trimmed_int(p.time, time) || time < 1 || time > level_max_time) {
        message = "time: '" + p.time + "' is not a number of seconds from 1 to " + std::to_string(level_max_time);
        return false;
    }
    if (!trimmed_int(p.gems, gems) || gems < 0 || gems > 90000) {
        message = "gems: '" + p.gems + "' is not a whole number from 0 up";
        return false;
    }
    backdrop = backdrop_by_name(lower(p.backdrop));
    // A name is tried first. A number is accepted too, but only one that belongs to a known
    // backdrop.
    if (backdrop < 0 && !(trimmed_int(p.backdrop, backdrop) && backdrop_name(backdrop))) {
        message = "backdrop: '" + p.backdrop + "' is not a backdrop (see the level tool's names)";
        return false;
    }
    if (!trimmed_int(p.music, music)) {
        message = "music: '" + p.music + "' is not a whole number";
        return false;
    }
    const std::string f = lower(p.facing);
    if (f == "right" || f == "0") facing = 0;
    else if (f == "left" || f == "1") facing = 1;
    else {
        message = "facing: '" + p.facing + "' is not right or left";
        return false;
    }
    begin_step(ed);
    bool ok = true;
    // Runs inside the open step, so the resize and the other fields are undone together.
    if (w != ed.lev.width || h != ed.lev.height) ok = resize_level(ed, w, h, message);
    if (ok) {
        LEVEL_FILE& l = ed.lev;
        // name_rest is the part of an overlong name beyond the first 31 characters. It is kept
        // while the name is unchanged and dropped with a new name, which it would not belong to.
        if (p.name != l.name) l.name = p.name, l.name_rest.clear();
        l.time = time;
        l.gems_needed = gems;
        l.background = backdrop;
        l.music = music;
        l.facing = facing;
    }
    end_step(ed);
    return ok;
}

bool resize_level(EDITOR& ed, int width, int height, std::string& message) {
    if (width < 1 || width > level_max_side || height < 1 || height > level_max_side) {
        message = "the size is 1 to 300 cells each way";
        return false;
    }
    LEVEL_FILE& l = ed.lev;
    if (width == l.width && height == l.height) return true;
    // The step keeps the whole level before and after; what the step changed before the
    // resize is taken back out of the copy of before.
    const bool mine = !ed.in_step;
    if (mine) begin_step(ed);
    // A second resize within one step keeps the first one's copy, so undo goes back to the start
    // of the step and not to the size in between.
    LEVEL_FILE before = ed.open.whole ? std::move(ed.open.before) : l;
    if (!ed.open.whole) {
        // Must happen on the copy while it has the old size, because the recorded indices depend
        // on the old height.
        for (auto it = ed.open.cells.rbegin(); it != ed.open.cells.rend(); ++it)
            layer_of(before, it->layer)[it->index] = it->before;
        restore_meta(before, ed.meta_at_begin, false);
    }
    LEVEL_FILE next = l;
    next.width = width;
    next.height = height;
    next.back.assign(size_t(width) * size_t(height), 0);
    next.front = next.back;
    // Copies the shared corner cell by cell, since the same column and row have another index at
    // another height. Added cells stay 0.
    for (int c = 0; c < std::min(width, l.width); ++c)
        for (int r = 0; r < std::min(height, l.height); ++r) {
            next.back[index_of(next, c, r)] = l.back[index_of(l, c, r)];
            next.front[index_of(next, c, r)] = l.front[index_of(l, c, r)];
        }
    next.enemies.clear();
    size_t dropped = 0;
    for (const LEVEL_ENEMY& e : l.enemies) {
        const int64_t x = int64_t(e.x) + e.x_offset, y = int64_t(e.y) + e.y_offset;
        // An enemy goes as soon as its box reaches the new right or bottom edge, not only when it
        // lies wholly outside. Undo brings it back from the copy of before.
        if (x + e.width < int64_t(width) * px && y + e.height < int64_t(height) * px) next.enemies.push_back(e);
        else ++dropped;
    }
    // The hero keeps its world place where it can; the camera stays inside the new size.
    const int32_t wx = l.camera_x + l.hero_x, wy = l.camera_y + l.hero_y;
    // The camera is settled first, as hero_x and hero_y are measured from it. Shrunk to 25
    // columns, a camera at 500 with hero_x 100 becomes 158 with hero_x 442.
    next.camera_x = std::clamp(l.camera_x, 0, camera_max_x(next));
    next.camera_y = std::clamp(l.camera_y, 0, camera_max_y(next));
    next.hero_x = std::clamp(wx - next.camera_x, hero_min_x, hero_max_x);
    next.hero_y = std::clamp(wy - next.camera_y, hero_min_y, hero_max_y);
    l = std::move(next);
    ed.open.whole = true;
    // The recorded cells refer to the old layout and are covered by the full copies. The copy of
    // after is filled in by end_step.
    ed.open.cells.clear();
    ed.open.has_meta = false;
    ed.open.before = std::move(before);
    if (mine) end_step(ed);
    message = dropped ? std::to_string(dropped) + (dropped == 1 ? " enemy" : " enemies") +
                            " outside the new size removed"
                      : std::string();
    return true;
}

// ---- Files ----------------------------------------------------------------------------------

bool is_text_path(const std::string& path) {
    // Any name that does not end in .lev, in upper or lower case, counts as a text source,
    // including one without an extension.
    std::string p = path;
    for (auto& c : p) c = char(std::tolower(static_cast<unsigned char>(c)));
    return !ends_with(p, ".lev");
}

std::string level_text(const EDITOR& ed) {
    std::string text = write_source(ed.lev);
    if (!ed.role.empty()) {
        // The role is the checks' hint; it lives only in the text source.
        const size_t at = text.find("\nmusic:");
        const size_t eol = at == std::string::npos ? std::string::npos : text.find('\n', at + 1);
        if (eol != std::string::npos) text.insert(eol + 1, "role: " + ed.role + "\n");
    }
    return text;
}

bool open_level(const std::string& path, EDITOR& ed, std::string& message) {
    std::string bytes;
    if (!read_all(path, bytes)) {
        message = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    LEVEL_FILE lev;
    std::string role;
    // The content is tested before the name, so a packed level under another extension still goes
    // to the binary reader.
    if (looks_packed(bytes) || !is_text_path(path)) {
        std::string error;
        if (!read_level_file(path.c_str(), lev, error)) {
            message = path + ": " + error;
            return false;
        }
    } else {
        SOURCE_MAP where;
        std::vector<DIAG> diags;
        if (!parse_source(bytes, lev, where, diags)) {
            message = path;
            // Only the first error is reported, as path:line:column; warnings are passed over.
            for (const DIAG& d : diags)
                if (d.error) {
                    message += ":" + std::to_string(d.line) + ":" + std::to_string(d.column) + ": " + d.text;
                    break;
                }
            return false;
        }
        role = where.role;
    }
    // Reached only after a full read, so a failed open leaves the level being edited, its path and
    // its history as they were.
    editor_reset(ed, lev, path, role);
    message = "opened " + path;
    return true;
}

bool save_level(const std::string& path, EDITOR& ed, std::string& message) {
    // Closes a stroke in progress, so that it is part of what is saved and saved_id refers to it.
    end_step(ed);
    const std::string tmp = path + ".tmp~";
    if (is_text_path(path)) {
        std::ofstream out(tmp, std::ios::binary);
        out << level_text(ed);
        // Closed before the test because buffered data may only reach the disk here, and a full
        // disk would show up no earlier.
        out.close();
        if (!out) {
            message = "cannot write " + tmp + ": " + std::strerror(errno);
            std::remove(tmp.c_str());
            return false;
        }
    } else if (!write_level_file(tmp.c_str(), ed.lev)) {
        message = "cannot write " + tmp;
        std::remove(tmp.c_str());
        return false;
    }
    if (!replace_file(path, tmp, message)) return false;
    ed.path = path;
    // Set only once the rename has succeeded; after a failed save the level still reads as
    // modified.
    ed.saved_id = ed.undo_steps.empty() ? 0 : ed.undo_steps.back().id;
    message = "saved " + path;
    return true;
}

std::string proof_path(const std::string& level_path) {
    std::string base = level_path;
    const size_t slash = base.rfind('/');
    const size_t dot = base.rfind('.');
    // Only a dot after the last slash starts an extension: a/b.lev becomes a/b.solution.txt, while
    // a.d/b becomes a.d/b.solution.txt.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.erase(dot);
    return base + ".solution.txt";
}

// ---- Checks ---------------------------------------------------------------------------------

namespace {
// The checks place a message on the line of a text source. The editor hands them a source map
// in which every part of the level has a line of its own: rows 1..300 are the grid's rows, the
// header and the enemies lie beyond them.
constexpr int line_size = 100001, line_hero = 100002, line_camera = 100003, line_gems = 100004,
              line_time = 100005, line_background = 100006, line_name = 100007, line_first_enemy = 200000;
}  // namespace

// Runs the level tool's checks on the level in memory and turns each reported line number back
// into a place in the editor. The made-up numbers must stay apart from one another and from the
// grid rows, as the branches below tell places apart by number alone.
std::vector<PROBLEM> level_problems(const EDITOR& ed) {
    const LEVEL_FILE& l = ed.lev;
    SOURCE_MAP where;
    where.text = true;
    where.cell_width = 1;
    where.role = ed.role;
    where.size_line = line_size, where.hero_line = line_hero, where.camera_line = line_camera;
    where.gems_line = line_gems, where.time_line = line_time, where.background_line = line_background;
    where.name_line = line_name;
    // Row r is reported as line r + 1. With one character to a cell the column is likewise one
    // more than the map's, and both are taken back below.
    for (int r = 0; r < l.height; ++r) where.back_rows.push_back(r + 1), where.front_rows.push_back(r + 1);
    for (size_t i = 0; i < l.enemies.size(); ++i) where.enemy_lines.push_back(line_first_enemy + int(i));
    std::vector<DIAG> diags;
    check_level(l, where, diags);

    std::vector<PROBLEM> out;
    // Negative positions count as cell 0, so a place outside the top or left edge still points
    // into the grid.
    auto cell_of = [](int64_t v) { return int(std::max<int64_t>(0, v) / px); };
    for (const DIAG& d : diags) {
        PROBLEM p;
        p.text = d.text;
        if (d.line >= 1 && d.line <= l.height) {
            p.place = PROBLEM::cell;
            p.col = d.column - 1;
            p.row = d.line - 1;
        } else if (d.line == line_hero) {
            p.place = PROBLEM::hero;
            // The 15 and 20 aim at the middle of the hero's box, so the marked cell is the one it
            // mostly covers.
            p.col = cell_of(int64_t(l.camera_x) + l.hero_x + 15);
            p.row = cell_of(int64_t(l.camera_y) + l.hero_y + 20);
        } else if (d.line == line_camera) {
            p.place = PROBLEM::camera;
            p.col = cell_of(l.camera_x);
            p.row = cell_of(l.camera_y);
        } else if (d.line >= line_first_enemy && size_t(d.line - line_first_enemy) < l.enemies.size()) {
            const LEVEL_ENEMY& e = l.enemies[size_t(d.line - line_first_enemy)];
            p.place = PROBLEM::enemy_box;
            p.enemy = d.line - line_first_enemy;
            p.col = cell_of(int64_t(e.x) + e.x_offset);
            p.row = cell_of(int64_t(e.y) + e.y_offset);
        } else if (d.line >= line_size && d.line <= line_name) {
            p.place = PROBLEM::form;
        }
        // A message whose line matches no range is still listed, with the default place.
        out.push_back(p);
    }
    // The checks leave this one to the text parser, which a level made here never meets.
    if (!l.name_rest.empty())
        out.push_back({PROBLEM::form, -1, -1, -1, "the name has more than 31 characters; the game shows the first 31"});
    return out;
}

// ---- The palette ----------------------------------------------------------------------------

const std::vector<TILE_GROUP>& tile_groups() {
    // Built on the first call and then shared. The group order here must match the numbers
    // assigned to k below.
    static const std::vector<TILE_GROUP> groups = [] {
        std::vector<TILE_GROUP> g = {{"Ground", {}},  {"Switches and blocks", {}}, {"Scenery", {}}, {"Platforms", {}},
                                     {"Hazards", {}}, {"Items", {}},               {"Exit", {}}};
        auto is_switch_or_block = [](int32_t id) {
            return (id >= 97 && id <= 99) || (id >= 184 && id <= 186) || id == 206 || id == 211 || id == 216;
        };
        for (int32_t id = 1; id < 224; ++id) {
            const TILE_NAME* t = tile_by_id(id);
            // Ids without a name are left out of the palette, as are tiles of a kind not listed
            // below.
            if (!t) continue;
            const std::string kind = t->kind;
            size_t k;
            // Tested before the kind, so these tiles land in the second group whatever kind they
            // have.
            if (is_switch_or_block(id)) k = 1;
            else if (kind == "solid") k = 0;
            else if (kind == "scenery") k = 2;
            else if (kind == "platform") k = 3;
            else if (kind == "hazard") k = 4;
            else if (kind == "item") k = 5;
            else if (kind == "exit") k = 6;
            else continue;
            g[k].ids.push_back(id);
        }
        return g;
    }();
    return groups;
}

std::string tile_label(int32_t id) {
    if (id == 0) return "empty";
    const TILE_NAME* t = tile_by_id(id);
    // A tile without a name is shown by its number.
    return t ? std::string(t->name) : std::to_string(id);
}
