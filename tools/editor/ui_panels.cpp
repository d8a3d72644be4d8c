// The panels around the map: tool and action buttons, the tile palette in the catalogue's
// groups (or the enemy kinds and the chosen enemy's fields), the status line, the problems
// and the message line. Every drawing also lists what a click may hit.
#include <algorithm>
#include <cstdio>

#include "game/startup.h"
#include "leveltool.h"
#include "render/scene.h"
#include "ui.h"

namespace {

using namespace layout;

// Paints the panels around the map and turns clicks on them into changes of the editor's state.
// draw_ui empties ui.hits, and the drawing functions then add a rectangle for each thing that can
// be clicked as they paint it. click_panel searches that list, so a click is judged against the
// last drawing, not against the state as it is now. Handlers change fields of UI or call
// run_action and paint nothing themselves; the next draw_ui shows the result. The palette's layout
// is computed twice, in group_offsets and in draw_palette, and the two must agree.
struct BUTTON {
    const char* label;
    bool is_tool;
    int value;
};

// Eight slots of 40 pixels fill the 320-pixel panel. The value is a tool or an action depending on
// is_tool, and the flag is needed because both enums count from 0: pencil and layer share a value.
// A null label leaves the slot empty.
const BUTTON buttons[button_rows][8] = {
    {{"Pen", true, int(tool::pencil)},
     {"Rect", true, int(tool::rect)},
     {"Fill", true, int(tool::fill)},
     {"Pick", true, int(tool::pick)},
     {"Erase", true, int(tool::erase)},
     {"Enemy", true, int(tool::enemy)},
     {"Hero", true, int(tool::hero)},
     {"Cam", true, int(tool::camera)}},
    {{"Layer", false, int(action::layer)},
     {"Grid", false, int(action::grid)},
     {"Zoom", false, int(action::zoom)},
     {"Form", false, int(action::form)},
     {"Play", false, int(action::play)},
     {"Prove", false, int(action::prove)},
     {"Undo", false, int(action::undo)},
     {"Redo", false, int(action::redo)}},
    {{"New", false, int(action::new_level)},
     {"Open", false, int(action::open)},
     {"Save", false, int(action::save)},
     {"As...", false, int(action::save_as)},
     {"Rplay", false, int(action::replay)},
     {"Quit", false, int(action::quit)},
     {nullptr, false, 0},
     {nullptr, false, 0}},
};

struct COLOURS {
    int text, dim_text, panel, button, button_on, frame, good, bad, info, header;
};

// The values are filled in by position, so their order must match the fields of COLOURS. makecol
// depends on the current colour depth and palette, which is why they are worked out at each
// drawing and not kept as constants.
COLOURS colours() {
    return {makecol(255, 255, 255), makecol(170, 170, 170), makecol(24, 24, 32),   makecol(60, 60, 80),
            makecol(40, 110, 200),  makecol(140, 140, 160), makecol(20, 120, 40),  makecol(170, 30, 30),
            makecol(40, 40, 56),    makecol(255, 210, 60)};
}

// The background of -1 tells Allegro to leave the pixels between the letters as they are.
void text(BITMAP* b, const std::string& s, int x, int y, int c) { textout_ex(b, font, s.c_str(), x, y, c, -1); }

// Cut to what fits in w pixels of the 8-pixel font.
std::string fit(const std::string& s, int w) {
    // With w = 632, n is 79: a string of 79 characters stays whole, and one of 80 becomes its
    // first 78 plus the "~". When n is 0 or 1, a string that is too long shrinks to the "~" alone.
    const size_t n = size_t(std::max(0, w / 8));
    return s.size() <= n ? s : s.substr(0, n > 1 ? n - 1 : 0) + "~";
}

void draw_buttons(UI& ui, BITMAP* b, const COLOURS& k) {
    for (int row = 0; row < button_rows; ++row)
        for (int i = 0; i < 8; ++i) {
            const BUTTON& bt = buttons[row][i];
            if (!bt.label) continue;
            // Row 1, slot 2 starts at x 640 + 80 = 720 and y 22 + 2 = 24.
            const int x0 = panel_x + i * button_w, y0 = row * (button_h + 2) + 2;
            bool on = bt.is_tool && int(ui.current) == bt.value;
            std::string label = bt.label;
            // Layer and Zoom show their present state as the label, while Grid and Prove show
            // theirs by lighting up. The is_tool test has to come first, since a tool may have the
            // same number as the action.
            if (!bt.is_tool && bt.value == int(action::layer)) label = ui.view.layer == layer_id::back ? "Back" : "Front";
            if (!bt.is_tool && bt.value == int(action::grid)) on = ui.view.grid;
            if (!bt.is_tool && bt.value == int(action::zoom)) label = ui.view.zoom == 2 ? "2x" : "1x";
            if (!bt.is_tool && bt.value == int(action::prove)) on = proof_running(ui.job);
            rectfill(b, x0 + 1, y0, x0 + button_w - 2, y0 + button_h - 1, on ? k.button_on : k.button);
            rect(b, x0 + 1, y0, x0 + button_w - 2, y0 + button_h - 1, k.frame);
            const int tw = text_length(font, label.c_str());
            text(b, label, x0 + (button_w - tw) / 2, y0 + 6, k.text);
            // The hit takes the full 40-pixel slot, wider than the painted frame, so there is no
            // dead strip between neighbours in a row.
            ui.hits.push_back({x0, y0, x0 + button_w - 1, y0 + button_h - 1,
                               bt.is_tool ? HIT::tool_button : HIT::action_button, bt.value});
        }
}

void draw_tile(BITMAP* b, int32_t id, int x, int y) {
    // The type test guards the cast: only an RLE sprite entry may be read as one. Id 0 and ids
    // beyond the data file draw nothing.
    if (id > 0 && id < dat_count(tiles) && tiles[id].type == DAT_RLE_SPRITE)
        draw_rle_sprite(b, static_cast<RLE_SPRITE*>(tiles[id].dat), x, y);
}

// Short names of the palette's groups, in tile_groups() order: a click scrolls to the group.
const char* const group_tabs[] = {"Grnd", "Block", "Scene", "Ledge", "Hazrd", "Items", "Exit"};

// Where each group's header starts, from the top of the palette.
std::vector<int> group_offsets() {
    // Each group takes a header line, its tiles in rows of ten rounded up, and 4 pixels of space.
    // A group of 23 tiles needs (23 + 9) / 10 = 3 rows, so 12 + 96 + 4 = 112 pixels.
    std::vector<int> at;
    int h = 0;
    const int per_row = panel_w / tile_cell;
    for (const TILE_GROUP& g : tile_groups()) {
        at.push_back(h);
        h += line_h + int((g.ids.size() + size_t(per_row) - 1) / size_t(per_row)) * tile_cell + 4;
    }
    // The extra entry is the height of the whole palette; it gives the last group an end to
    // compare with.
    at.push_back(h);
    return at;
}

void draw_tabs(UI& ui, BITMAP* b, const COLOURS& k) {
    const int n = int(sizeof group_tabs / sizeof group_tabs[0]);
    // Seven tabs get 320 / 7 = 45 pixels each; the 5 left over stay blank at the right.
    const int w = panel_w / n;
    const std::vector<int> at = group_offsets();
    for (int i = 0; i < n; ++i) {
        const int x0 = panel_x + i * w, y0 = tabs_y;
        // A tab is lit while the scroll lies from its group's start up to, but not including, the
        // next one's. Reading entry i + 1 requires tile_groups() to have at least as many groups
        // as there are tabs.
        const bool on = ui.palette_scroll >= at[size_t(i)] && ui.palette_scroll < at[size_t(i) + 1];
        rectfill(b, x0 + 1, y0, x0 + w - 2, y0 + button_h - 1, on ? k.button_on : k.info);
        rect(b, x0 + 1, y0, x0 + w - 2, y0 + button_h - 1, k.frame);
        text(b, group_tabs[i], x0 + (w - text_length(font, group_tabs[i])) / 2, y0 + 6, k.header);
        ui.hits.push_back({x0, y0, x0 + w - 1, y0 + button_h - 1, HIT::group_tab, i});
    }
}

void draw_palette(UI& ui, BITMAP* b, const COLOURS& k) {
    draw_tabs(ui, b, k);
    const int top = palette_y, bottom = win_h;
    // Rows that are partly scrolled away would otherwise paint over the tabs above. The limits are
    // inclusive, hence the - 1.
    set_clip_rect(b, panel_x, top, win_w - 1, bottom - 1);
    int y = top - ui.palette_scroll;
    const int per_row = panel_w / tile_cell;
    for (const TILE_GROUP& g : tile_groups()) {
        text(b, g.name, panel_x + 4, y + 2, k.header);
        y += line_h;
        for (size_t i = 0; i < g.ids.size(); ++i) {
            const int x = panel_x + int(i % size_t(per_row)) * tile_cell;
            const int ty = y + int(i / size_t(per_row)) * tile_cell;
            // Rows wholly outside the palette's area are skipped, but y still advances past them
            // below.
            if (ty + tile_cell > top && ty < bottom) {
                rectfill(b, x, ty, x + tile_cell - 1, ty + tile_cell - 1, k.info);
                draw_tile(b, g.ids[i], x, ty);
                if (g.ids[i] == ui.tile) {
                    rect(b, x, ty, x + tile_cell - 1, ty + tile_cell - 1, k.header);
                    rect(b, x + 1, ty + 1, x + tile_cell - 2, ty + tile_cell - 2, k.header);
                }
                // A row cut by the top edge is drawn but takes no clicks, which keeps its
                // rectangle from reaching up into the tabs.
                if (ty >= top) ui.hits.push_back({x, ty, x + tile_cell - 1, ty + tile_cell - 1, HIT::tile, g.ids[i]});
            }
        }
        // This step plus the header's line_h must equal the height group_offsets adds for a group,
        // or the tabs would scroll to the wrong place.
        y += int((g.ids.size() + size_t(per_row) - 1) / size_t(per_row)) * tile_cell + 4;
    }
    // Opens the clip to the whole bitmap again; the status line and problems drawn next lie
    // outside the palette's area.
    set_clip_rect(b, 0, 0, b->w - 1, b->h - 1);
}

// The palette scrolls until its last group stands at the top.
int palette_scroll_max() {
    const std::vector<int> at = group_offsets();
    // The last entry is the total height, so the one before it is the start of the last group.
    // This needs at least one group in the list.
    return at[at.size() - 2];
}

void small_button(UI& ui, BITMAP* b, const COLOURS& k, int x, int y, int w, const char* label, action a) {
    rectfill(b, x, y, x + w - 1, y + button_h - 1, k.button);
    rect(b, x, y, x + w - 1, y + button_h - 1, k.frame);
    text(b, label, x + (w - text_length(font, label)) / 2, y + 6, k.text);
    // Registered as an ordinary action button, so a click takes the same way through run_action as
    // the toolbar's.
    ui.hits.push_back({x, y, x + w - 1, y + button_h - 1, HIT::action_button, int(a)});
}

void draw_enemy_panel(UI& ui, BITMAP* b, const COLOURS& k) {
    int y = palette_y + 2;
    text(b, "Enemies: pick a kind, click the map", panel_x + 4, y, k.header);
    y += line_h + 2;
    // The value stored in the hit is the sprite number from 1 to 4, the same number that
    // ui.enemy_kind holds and that picks the image at 2 * s.
    for (int s = 1; s <= 4; ++s) {
        const int x = panel_x + (s - 1) * 80;
        rectfill(b, x + 2, y, x + 77, y + 51, s == ui.enemy_kind ? k.button_on : k.info);
        if (BITMAP* img = dat_bitmap(player, 2 * s)) draw_sprite(b, img, x + 40 - img->w / 2, y + 4);
        const ENEMY_KIND* kind = enemy_kind_by_sprite(s);
        text(b, kind ? kind->name : "?", x + 6, y + 40, k.text);
        ui.hits.push_back({x + 2, y, x + 77, y + 51, HIT::enemy_kind, s});
    }
    y += 60;
    text(b, "Drag an enemy to move it.", panel_x + 4, y, k.dim_text);
    y += line_h;
    text(b, "Del deletes, K kind, , . delay, T turn", panel_x + 4, y, k.dim_text);
    y += line_h + 6;
    const int i = ui.selected_enemy;
    // The selection is a plain index and can outlive the enemy it pointed to, so it is checked
    // against the list before use. Returning here also keeps the field buttons out of the hit list
    // while no enemy is chosen.
    if (i < 0 || size_t(i) >= ui.ed.lev.enemies.size()) {
        text(b, "No enemy chosen.", panel_x + 4, y, k.text);
        return;
    }
    const LEVEL_ENEMY& e = ui.ed.lev.enemies[size_t(i)];
    const ENEMY_KIND* kind = enemy_kind_by_sprite(e.sprite);
    char line[96];
    // The number shown counts from 1, the index from 0. The position includes the offsets, as it
    // does where the map view draws the enemy.
    std::snprintf(line, sizeof line, "Enemy %d: %s at x %d y %d", i + 1, kind ? kind->name : "?", e.x + e.x_offset,
                  e.y + e.y_offset);
    text(b, line, panel_x + 4, y, k.text);
    y += line_h + 2;
    small_button(ui, b, k, panel_x + 4, y, 72, "Kind", action::enemy_kind);
    y += button_h + 4;
    std::snprintf(line, sizeof line, "Delay %d ticks", e.step_delay);
    text(b, line, panel_x + 4, y + 6, k.text);
    small_button(ui, b, k, panel_x + 160, y, 40, "-", action::enemy_slower);
    small_button(ui, b, k, panel_x + 204, y, 40, "+", action::enemy_faster);
    y += button_h + 4;
    text(b, e.direction == 0 ? "Walks right first" : "Walks left first", panel_x + 4, y + 6, k.text);
    small_button(ui, b, k, panel_x + 160, y, 84, "Turn", action::enemy_turn);
    y += button_h + 4;
    small_button(ui, b, k, panel_x + 4, y, 72, "Delete", action::delete_enemy);
}

void draw_status(UI& ui, BITMAP* b, const COLOURS& k) {
    // Clears everything below the map, the problems and message areas included, so this has to run
    // before those two are drawn.
    rectfill(b, 0, map_h, map_w - 1, win_h - 1, k.panel);
    // Window pixels are divided by the zoom before the view's origin is added: with view.x 100,
    // zoom 2 and the mouse at 60, the world x is 130 and the column 130 / 32 = 4.
    const int mc = ui.view.x + (ui.mouse_x - map_x) / ui.view.zoom, mr = ui.view.y + (ui.mouse_y - map_y) / ui.view.zoom;
    char where[48] = "";
    // Negative positions are given as -1 explicitly, because integer division rounds toward zero
    // and would report -5 as cell 0.
    if (ui.mouse_x < map_w && ui.mouse_y < map_h)
        std::snprintf(where, sizeof where, "  cell %d,%d", mc >= 0 ? mc / 32 : -1, mr >= 0 ? mr / 32 : -1);
    // When the path has no slash, rfind returns npos and adding 1 wraps to 0, so the whole path is
    // used as the name.
    std::string name = ui.ed.path.empty() ? "(new level)" : ui.ed.path.substr(ui.ed.path.rfind('/') + 1);
    if (editor_modified(ui.ed)) name += "*";
    std::string s = name + "  " + (ui.view.layer == layer_id::back ? "back" : "front") + "  " +
                    tool_name(ui.current) + "  " + tile_label(ui.tile) + where;
    text(b, fit(s, map_w - 8), 4, status_y + 2, k.text);
}

void draw_problems(UI& ui, BITMAP* b, const COLOURS& k) {
    const size_t n = ui.problems.size();
    char head[80];
    std::snprintf(head, sizeof head, n == 0 ? "No problems found." : "%zu problem%s (click one to see it):", n,
                  n == 1 ? "" : "s");
    text(b, head, 4, problems_y, n ? k.header : k.good);
    // The upper limit is applied here because scroll_panel only keeps the value from going below
    // 0, and the list may have become shorter since. With 20 problems and 16 lines the largest
    // scroll is 4.
    ui.problem_scroll = std::clamp(ui.problem_scroll, 0, std::max(0, int(n) - problems_lines));
    for (int i = 0; i < problems_lines && size_t(ui.problem_scroll + i) < n; ++i) {
        const size_t at = size_t(ui.problem_scroll + i);
        const int y = problems_y + line_h * (i + 1) + 2;
        const PROBLEM& p = ui.problems[at];
        // A negative column means the problem belongs to no cell; it is listed without coordinates
        // and in the dim colour.
        std::string where = p.col >= 0 ? "(" + std::to_string(p.col) + "," + std::to_string(p.row) + ") " : "";
        text(b, fit(where + p.text, map_w - 12), 8, y, p.col >= 0 ? k.text : k.dim_text);
        // The value is the index in ui.problems with the scroll already added, not the line on the
        // screen. Each rectangle is 12 pixels high, so neighbouring lines touch without
        // overlapping.
        ui.hits.push_back({0, y - 1, map_w - 1, y + line_h - 2, HIT::problem, int(at)});
    }
}

void draw_message(UI& ui, BITMAP* b, const COLOURS& k) {
    std::string m = ui.message;
    double seconds = 0;
    long states = 0;
    // A running proof covers the message but does not replace it: m is a copy, and ui.message
    // shows again once the job stops running.
    if (proof_running(ui.job)) {
        proof_status(ui.job, seconds, states);
        char line[120];
        std::snprintf(line, sizeof line, "Proving... %.0f s, %ld states (Esc cancels)", seconds, states);
        m = line;
    }
    const int bg = ui.message_kind == 1 ? k.good : ui.message_kind == 2 ? k.bad : k.info;
    rectfill(b, 0, message_y, map_w - 1, win_h - 1, proof_running(ui.job) ? k.button_on : bg);
    text(b, fit(m, map_w - 8), 4, message_y + 6, k.text);
}

}  // namespace

const char* tool_name(tool t) {
    switch (t) {
        case tool::pencil: return "pencil";
        case tool::rect: return "rectangle";
        case tool::fill: return "fill";
        case tool::pick: return "pick";
        case tool::erase: return "erase";
        case tool::enemy: return "enemy";
        case tool::hero: return "hero start";
        case tool::camera: return "camera";
    }
    return "";
}

void refresh_problems(UI& ui) {
    const long id = level_id(ui.ed);
    // The check runs once for each state of the level, not at every frame, since level_id changes
    // with edits, undo and redo.
    if (id == ui.problems_for) return;
    ui.problems = level_problems(ui.ed);
    ui.problems_for = id;
}

void draw_ui(UI& ui) {
    BITMAP* b = ui.buffer;
    const COLOURS k = colours();
    // The old rectangles must go before anything is painted, or clicks would still reach buttons
    // of a panel no longer shown.
    ui.hits.clear();
    refresh_problems(ui);
    ui.overlay.selected_enemy = ui.selected_enemy;
    // The path is shown only while the level is still in the state that was proved. The overlay
    // borrows a pointer to ui.path and does not own it.
    ui.overlay.path = ui.proof_for == level_id(ui.ed) && !ui.path.empty() ? &ui.path : nullptr;
    draw_view(b, map_x, map_y, ui.ed.lev, ui.view, ui.overlay);
    rectfill(b, panel_x, 0, win_w - 1, win_h - 1, k.panel);
    draw_buttons(ui, b, k);
    if (ui.current == tool::enemy) draw_enemy_panel(ui, b, k);
    else draw_palette(ui, b, k);
    draw_status(ui, b, k);
    draw_problems(ui, b, k);
    draw_message(ui, b, k);
    vline(b, panel_x - 1, 0, win_h - 1, k.frame);
    hline(b, 0, map_h, map_w - 1, k.frame);
}

bool click_panel(UI& ui, int x, int y) {
    // The first rectangle in drawing order that contains the point wins. Both edges are inclusive,
    // matching how the hits are stored.
    for (const HIT& h : ui.hits) {
        if (x < h.x0 || x > h.x1 || y < h.y0 || y > h.y1) continue;
        switch (h.kind) {
            case HIT::tool_button:
                ui.current = tool(h.value);
                break;
            case HIT::action_button:
                run_action(ui, action(h.value));
                break;
            case HIT::tile:
                ui.tile = h.value;
                // A tile chosen is for drawing: the tools that draw no tile give way to the pencil.
                if (ui.current != tool::rect && ui.current != tool::fill) ui.current = tool::pencil;
                say(ui, "tile " + tile_label(h.value) + " (" + std::to_string(h.value) + ")");
                break;
            case HIT::enemy_kind:
                ui.enemy_kind = h.value;
                break;
            case HIT::problem:
                jump_to_problem(ui, size_t(h.value));
                break;
            case HIT::group_tab:
                // The tab's number serves directly as the index into the offsets, so the tabs and
                // the groups must keep the same order.
                ui.palette_scroll = group_offsets()[size_t(h.value)];
                break;
        }
        // Leaving at the first match also keeps the loop from stepping on through ui.hits after a
        // handler has run.
        return true;
    }
    return false;
}

void scroll_panel(UI& ui, int x, int y, int steps) {
    if (x >= panel_x && y >= palette_y && ui.current != tool::enemy) {
        // One step moves by one row of tiles, and positive steps go down.
        ui.palette_scroll = std::clamp(ui.palette_scroll + steps * tile_cell, 0, palette_scroll_max());
    } else if (y >= problems_y && x < map_w) {
        ui.problem_scroll = std::max(0, ui.problem_scroll + steps);
    }
}

void jump_to_problem(UI& ui, size_t index) {
    // The index comes from a hit made at an earlier drawing, so it is checked against the present
    // list.
    if (index >= ui.problems.size()) return;
    const PROBLEM& p = ui.problems[index];
    say(ui, p.text, 2);
    if (p.place == PROBLEM::enemy_box) ui.selected_enemy = p.enemy;
    // With no cell to show, the mark of an earlier problem is removed so that it does not seem to
    // belong to this one.
    if (p.col < 0) {
        ui.overlay.mark_col = ui.overlay.mark_row = -1;
        return;
    }
    centre_view(ui.view, ui.ed.lev, p.col, p.row);
    ui.overlay.mark_col = p.col;
    ui.overlay.mark_row = p.row;
}
