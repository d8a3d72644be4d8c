// The editor's loop: the mouse draws and places, keys and buttons run actions, dialogs ask for
// files and properties. The window is redrawn whenever something changed, never otherwise.
#include "ui.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "core/state.h"
#include "core/sys.h"
#include "leveltool.h"

// ui_run reads and clears this in one exchange, so a request set meanwhile is not lost and one
// request asks to quit once.
std::atomic<bool> close_requested{false};

namespace {

using namespace layout;

// True for a folder as well, and false when stat fails for whatever reason.
bool file_exists(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}

// "a/b.lev" gives "a" and "b.lev" gives ".". "/b.lev" gives an empty string, which the slash added
// in choose_file turns back into the root.
std::string folder_of(const std::string& p) {
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string(".") : p.substr(0, slash);
}

// The pointer is hidden while the picture goes out, so that drawing it does not disturb the new
// picture.
void present(UI& ui) {
    scare_mouse();
    sys_present(ui.buffer);
    unscare_mouse();
    ui.dirty_screen = false;
}

// A small form of labelled text fields with OK and Cancel; true on OK.
struct FIELD {
    const char* label;
    std::string* value;
};

// Runs the fields on copies and writes them back only on OK, so Cancel needs no undoing. The
// dialog is an Allegro DIALOG array whose entry order matters: the focus and the answer are
// indexes into it.
bool form_dialog(const char* title, const std::vector<FIELD>& fields) {
    const int n = int(fields.size());
    const int w = 360, h = 60 + n * 20 + 30;
    // All the buffers are made before their addresses go into the dialog below; adding to this
    // list later could leave the edit fields pointing at freed memory.
    std::vector<std::vector<char>> buffers;
    for (const FIELD& f : fields) {
        // 64 bytes hold the 40 characters the edit field allows and the closing zero; a longer
        // value is cut.
        std::vector<char> b(64, 0);
        std::snprintf(b.data(), b.size(), "%s", f.value->c_str());
        buffers.push_back(b);
    }
    std::vector<DIALOG> d;
    d.push_back({d_shadow_box_proc, 0, 0, w, h, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr});
    d.push_back({d_ctext_proc, w / 2, 10, 1, 8, 0, 0, 0, 0, 0, 0, const_cast<char*>(title), nullptr, nullptr});
    // Three entries per field, in the order label, box, edit, after the two for the frame and the
    // title. With two fields OK is entry 8 and Cancel entry 9.
    for (int i = 0; i < n; ++i) {
        const int y = 34 + i * 20;
        d.push_back({d_text_proc, 12, y + 2, 100, 8, 0, 0, 0, 0, 0, 0, const_cast<char*>(fields[size_t(i)].label),
                     nullptr, nullptr});
        d.push_back({d_box_proc, 118, y - 2, 228, 14, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr});
        d.push_back({d_edit_proc, 122, y + 1, 220, 10, 0, 0, 0, 0, 40, 0, buffers[size_t(i)].data(), nullptr, nullptr});
    }
    const int ok = int(d.size());
    d.push_back({d_button_proc, w / 2 - 110, h - 30, 100, 20, 0, 0, '\r', D_EXIT, 0, 0, const_cast<char*>("OK"),
                 nullptr, nullptr});
    d.push_back({d_button_proc, w / 2 + 10, h - 30, 100, 20, 0, 0, 27, D_EXIT, 0, 0, const_cast<char*>("Cancel"),
                 nullptr, nullptr});
    // The entry without a procedure marks the end of the array for Allegro.
    d.push_back({nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr});
    centre_dialog(d.data());
    set_dialog_color(d.data(), gui_fg_color, gui_bg_color);
    // The focus starts on entry 4, the first edit field: 0 is the frame, 1 the title, 2 the label
    // and 3 the box.
    const int answer = popup_dialog(d.data(), 4);
    sys_screen();  // the dialog drew over the window
    // OK, or Enter in a field; Cancel and Escape (-1) keep everything as it was.
    if (answer < 0 || answer == ok + 1 || d[size_t(answer)].proc == d_shadow_box_proc) return false;
    for (int i = 0; i < n; ++i) *fields[size_t(i)].value = buffers[size_t(i)].data();
    return true;
}

// Opens in the folder of the current level, else the last one used, else the game's custom levels.
// The slash at the end makes the selector start inside the folder. On success the chosen folder
// becomes last_dir.
bool choose_file(UI& ui, const char* title, std::string& path) {
    char buf[1024];
    std::string start = !ui.ed.path.empty() ? folder_of(ui.ed.path) + "/"
                        : !ui.settings.last_dir.empty() ? ui.settings.last_dir + "/"
                                                        : ui.game_dir + "/custom levels/";
    std::snprintf(buf, sizeof buf, "%s", start.c_str());
    const int chosen = file_select_ex(title, buf, "lev;txt", sizeof buf, 520, 380);
    sys_screen();
    // An Escape that closed the selector must not still look pressed in the key table.
    key[KEY_ESC] = 0;
    if (!chosen) return false;
    path = buf;
    ui.settings.last_dir = folder_of(path);
    return true;
}

void edit_properties(UI& ui) {
    // Filled once, outside the loop, so after a refusal the form comes back with what the user
    // typed.
    PROPERTIES p = properties_of(ui.ed.lev);
    for (;;) {
        if (!form_dialog("Level properties", {{"Name", &p.name},
                                               {"Width", &p.width},
                                               {"Height", &p.height},
                                               {"Time (s)", &p.time},
                                               {"Gems needed", &p.gems},
                                               {"Backdrop", &p.backdrop},
                                               {"Music", &p.music},
                                               {"Facing", &p.facing}}))
            return;
        std::string message;
        if (apply_properties(ui.ed, p, message)) {
            // The size may have changed, and the view must lie within the new map.
            clamp_view(ui.view, ui.ed.lev);
            say(ui, message.empty() ? "properties changed" : message, 1);
            return;
        }
        alert("The form was not applied:", message.c_str(), nullptr, "OK", nullptr, 0, 0);
        sys_screen();
    }
}

void new_level_dialog(UI& ui) {
    if (!ask_save_changes(ui)) return;
    std::string w = "40", h = "15";
    for (;;) {
        if (!form_dialog("New level", {{"Width", &w}, {"Height", &h}})) return;
        char* e1 = nullptr;
        char* e2 = nullptr;
        const long wn = std::strtol(w.c_str(), &e1, 10), hn = std::strtol(h.c_str(), &e2, 10);
        // Each text must be a number to its last character: "40x" leaves e1 at the x and is
        // refused. An empty text is tested on its own, because strtol leaves e1 at its end too.
        if (!w.empty() && !h.empty() && !*e1 && !*e2 && wn >= 1 && wn <= 300 && hn >= 1 && hn <= 300) {
            editor_reset(ui.ed, new_level(int(wn), int(hn)), "", "");
            ui.view.x = ui.view.y = 0;
            // The selection is an index into the old level's enemies and means nothing in the new
            // one.
            ui.selected_enemy = -1;
            ui.overlay.mark_col = -1;
            say(ui, "new level of " + w + " x " + h + " cells", 1);
            return;
        }
        alert("The size is 1 to 300 cells each way.", nullptr, nullptr, "OK", nullptr, 0, 0);
        sys_screen();
    }
}

// Blocks until play ends, because play_level runs its own loop. With here set, the hero starts at
// the pointer instead of the level's own start.
void start_play(UI& ui, bool here) {
    if (proof_running(ui.job)) {
        say(ui, "the proof is still running: Esc cancels it", 2);
        return;
    }
    int32_t wx = 0, wy = 0;
    if (here) {
        if (ui.mouse_x >= map_w || ui.mouse_y >= map_h) {
            say(ui, "point at the map to play from there", 2);
            return;
        }
        // The pointer becomes a world position, and the hero's position is put 15 left of it and
        // 20 above.
        wx = view_world_x(ui.view, ui.mouse_x - map_x) - 15;
        wy = view_world_y(ui.view, ui.mouse_y - map_y) - 20;
    }
    say(ui, here ? "playing from the pointer: Escape comes back" : "playing: Escape comes back");
    // Drawn by hand, since ui_run draws nothing until play is over and the message would not be
    // seen.
    draw_ui(ui);
    present(ui);
    // Play works on a copy: nothing of it comes back into the level.
    const LEVEL_FILE copy = ui.ed.lev;
    const PLAY_RESULT r = play_level(copy, here, wx, wy, nullptr);
    // Keys of the game, Escape among them, may still be down. This makes ui_run ignore the
    // keyboard until it has been quiet for a while, or they would act as editor commands.
    ui.keys_held_from_play = true;
    ui.keys_quiet_since = std::chrono::steady_clock::now();
    switch (r.end) {
        case play_end::finished:
            say(ui, "Play: the exit was reached, score " + std::to_string(r.score) + ", " + std::to_string(r.time_left) +
                        " s left",
                1);
            break;
        case play_end::lost_life: say(ui, "Play: the hero lost a life", 2); break;
        case play_end::left_level: say(ui, "Play: the level was left without the exit"); break;
        default: say(ui, "Play: back in the editor"); break;
    }
}

void replay_proof(UI& ui) {
    // A proof holds only for the state it was found in; after an edit the ids differ and it is
    // refused.
    if (ui.proof.empty() || ui.proof_for != level_id(ui.ed)) {
        say(ui, "no proof of the level as it is now: prove it first (F7)", 2);
        return;
    }
    if (proof_running(ui.job)) return;
    say(ui, "replaying the proof: Escape stops it");
    draw_ui(ui);
    present(ui);
    const LEVEL_FILE copy = ui.ed.lev;
    // With a script, play_level sets the three game keys itself and starts from the level's own
    // start, so the position passed here is not used.
    const PLAY_RESULT r = play_level(copy, false, 0, 0, &ui.proof);
    ui.keys_held_from_play = true;
    ui.keys_quiet_since = std::chrono::steady_clock::now();
    if (r.end == play_end::finished) say(ui, "Replay: the proof reached the exit after " + std::to_string(r.ticks) + " ticks", 1);
    else if (r.end == play_end::escaped) say(ui, "Replay: stopped");
    else say(ui, "Replay: the proof did not reach the exit in the window", 2);
}

void place_hero(UI& ui, int col, int row) {
    int32_t wx, wy;
    hero_world_for_cell(col, row, wx, wy);
    std::string message;
    if (set_hero(ui.ed, wx, wy, message)) say(ui, "hero start at cell " + std::to_string(col) + "," + std::to_string(row));
    else say(ui, message, 2);
}

void place_camera(UI& ui, int32_t wx, int32_t wy) {
    // The view is centred on the click, as far as the map lets it.
    const int32_t x = std::clamp(wx - 320, 0, camera_max_x(ui.ed.lev));
    // A click at 300 gives 60; a click at 100 gives -140, which is held at 0.
    const int32_t y = std::clamp(wy - 240, 0, camera_max_y(ui.ed.lev));
    std::string message;
    if (set_camera(ui.ed, x, y, message)) say(ui, "camera at " + std::to_string(x) + "," + std::to_string(y));
    else say(ui, message, 2);
}

// Every cell on the way from the last cell of a stroke to this one, so a fast drag leaves no gaps.
void stroke_to(UI& ui, int col, int row, int32_t id) {
    // -1 means the stroke has no last cell yet: it then starts and ends at this cell, and one cell
    // is drawn.
    int c = ui.last_col < 0 ? col : ui.last_col, r = ui.last_row < 0 ? row : ui.last_row;
    // The longer of the two distances, so neighbouring points are at most one cell apart in each
    // direction.
    const int steps = std::max(std::abs(col - c), std::abs(row - r));
    for (int i = 0; i <= steps; ++i) {
        // From 2,3 to 6,5 there are 4 steps through 3,3 then 4,4 then 5,4 to 6,5. With steps at 0
        // the division is avoided.
        const int cc = steps ? c + (col - c) * i / steps : col, rr = steps ? r + (row - r) * i / steps : row;
        pencil(ui.ed, ui.view.layer, cc, rr, id);
    }
    ui.last_col = col;
    ui.last_row = row;
}

// Starts what a press begins. Strokes, rectangles, enemy drags and panning only set their state
// here; map_drag continues them and map_release ends them. The other tools are done at once.
void map_press(UI& ui, int button, int mx, int my) {
    const int32_t wx = view_world_x(ui.view, mx - map_x), wy = view_world_y(ui.view, my - map_y);
    // Integer division rounds towards zero, so -5 / 32 would give cell 0; positions left of or
    // above the map become -1 instead.
    const int col = wx >= 0 ? wx / 32 : -1, row = wy >= 0 ? wy / 32 : -1;
    const bool space = key[KEY_SPACE];
    // Allegro's button bits: 1 left, 2 right, 4 middle. Space with the left button pans too, for a
    // mouse without a middle one.
    if (button == 4 || (button == 1 && space)) {
        ui.panning = true;
        ui.pan_x = mx, ui.pan_y = my;
        return;
    }
    if (button == 2) {  // the right button picks the tile under it
        ui.tile = cell_at(ui.ed.lev, ui.view.layer, col, row);
        say(ui, "picked " + tile_label(ui.tile));
        return;
    }
    if (button != 1) return;
    ui.overlay.mark_col = -1;
    std::string message;
    switch (ui.current) {
        case tool::pencil:
        case tool::erase:
            // The undo step stays open until map_release calls end_step, so a whole drag is undone
            // at once.
            begin_step(ui.ed);
            ui.stroke = true;
            // Forgets the previous stroke; otherwise a line would be drawn from its last cell to
            // this one.
            ui.last_col = ui.last_row = -1;
            // Erasing is drawing with tile 0.
            stroke_to(ui, col, row, ui.current == tool::erase ? 0 : ui.tile);
            break;
        case tool::rect:
            // Only the overlay changes during the drag; the cells are written in map_release.
            ui.stroke = true;
            ui.stroke_col = col, ui.stroke_row = row;
            ui.overlay.show_rect = true;
            ui.overlay.rect_c0 = ui.overlay.rect_c1 = col;
            ui.overlay.rect_r0 = ui.overlay.rect_r1 = row;
            break;
        case tool::fill:
            if (!flood_fill(ui.ed, ui.view.layer, col, row, ui.tile)) say(ui, "nothing to fill there");
            break;
        case tool::pick:
            ui.tile = cell_at(ui.ed.lev, ui.view.layer, col, row);
            ui.current = tool::pencil;
            say(ui, "picked " + tile_label(ui.tile));
            break;
        case tool::enemy: {
            const int hit = enemy_at(ui.ed.lev, wx, wy);
            if (hit >= 0) {
                ui.selected_enemy = hit;
                const LEVEL_ENEMY& e = ui.ed.lev.enemies[size_t(hit)];
                // Keeps the distance between pointer and enemy, so the enemy does not jump
                // sideways when the drag begins.
                ui.grab_dx = wx - e.x;
                ui.enemy_drag = true;
                begin_step(ui.ed);
            } else {
                const int i = place_enemy(ui.ed, ui.enemy_kind, col, row, message);
                if (i < 0) say(ui, message, 2);
                else ui.selected_enemy = i, say(ui, "enemy placed on the floor below");
            }
            break;
        }
        case tool::hero: place_hero(ui, col, row); break;
        case tool::camera: place_camera(ui, wx, wy); break;
    }
}

void map_drag(UI& ui, int mx, int my) {
    if (ui.panning) {
        // Screen pixels become world pixels: 10 pixels of mouse at zoom 2 move the view by 5. The
        // minus makes the map follow the hand.
        ui.view.x -= (mx - ui.pan_x) / ui.view.zoom;
        ui.view.y -= (my - ui.pan_y) / ui.view.zoom;
        ui.pan_x = mx, ui.pan_y = my;
        clamp_view(ui.view, ui.ed.lev);
        return;
    }
    // The pointer is held inside the map area, so a drag that leaves it goes on along the edge.
    const int32_t wx = view_world_x(ui.view, std::clamp(mx, 0, map_w - 1) - map_x);
    const int32_t wy = view_world_y(ui.view, std::clamp(my, 0, map_h - 1) - map_y);
    const int col = wx >= 0 ? wx / 32 : -1, row = wy >= 0 ? wy / 32 : -1;
    if (ui.stroke && (ui.current == tool::pencil || ui.current == tool::erase)) {
        // This runs on each pass while the button is down; work is done only when the pointer has
        // reached another cell.
        if (col != ui.last_col || row != ui.last_row) stroke_to(ui, col, row, ui.current == tool::erase ? 0 : ui.tile);
    } else if (ui.stroke && ui.current == tool::rect) {
        ui.overlay.rect_c1 = col, ui.overlay.rect_r1 = row;
    } else if (ui.enemy_drag && ui.selected_enemy >= 0 && size_t(ui.selected_enemy) < ui.ed.lev.enemies.size()) {
        const LEVEL_ENEMY& e = ui.ed.lev.enemies[size_t(ui.selected_enemy)];
        // Along the row: any even x; between rows: standing on the floor below the pointer.
        const int32_t x = (wx - ui.grab_dx) & ~1;
        // The floor is looked for from the row below the pointer. Above the map there is no row,
        // and the enemy keeps its height.
        const int32_t y = row >= 0 ? enemy_y_on_floor(e.height, e.y_offset, row + 1) : e.y;
        move_enemy(ui.ed, ui.selected_enemy, x, y);
    }
}

void map_release(UI& ui) {
    if (ui.stroke && ui.current == tool::rect) {
        const OVERLAY& o = ui.overlay;
        // The corners come in the order they were dragged, so the first may lie right of or below
        // the second.
        rect_fill(ui.ed, ui.view.layer, o.rect_c0, o.rect_r0, o.rect_c1, o.rect_r1, ui.tile);
        ui.overlay.show_rect = false;
    }
    if (ui.stroke || ui.enemy_drag) end_step(ui.ed);
    ui.stroke = ui.enemy_drag = ui.panning = false;
}

// The arguments say what to change: 0 or false leaves that property as it is. The new values go to
// set_enemy together, and its message is shown if it refuses them.
void change_enemy(UI& ui, int kind_step, int delay_step, bool turn) {
    const int i = ui.selected_enemy;
    if (i < 0 || size_t(i) >= ui.ed.lev.enemies.size()) {
        say(ui, "choose an enemy first (enemy tool, click it)", 2);
        return;
    }
    const LEVEL_ENEMY e = ui.ed.lev.enemies[size_t(i)];
    // The kind goes round from 1 to 4: 2 becomes 3, 4 becomes 1, and a value outside that range
    // becomes 1. kind_step only says whether to step, not how far.
    const int32_t kind = kind_step ? (e.sprite >= 4 || e.sprite < 1 ? 1 : e.sprite + 1) : e.sprite;
    // Never below 1, however often "faster" is pressed.
    const int32_t delay = std::max(1, e.step_delay + delay_step);
    const int32_t dir = turn ? (e.direction == 0 ? 1 : 0) : e.direction;
    std::string message;
    if (!set_enemy(ui.ed, i, kind, delay, dir, message)) say(ui, message, 2);
}

void scroll_by(UI& ui, int dx, int dy) {
    ui.view.x += dx;
    ui.view.y += dy;
    clamp_view(ui.view, ui.ed.lev);
}

void handle_key(UI& ui, int k) {
    // readkey packs the scan code above the low eight bits, which hold the character: 0x0161 is
    // scan code 1 with the letter a. Scan codes let the Ctrl combinations match the same keys.
    const int sc = k >> 8;
    const bool ctrl = key_shifts & KB_CTRL_FLAG, shift = key_shifts & KB_SHIFT_FLAG;
    // One cell of 32 pixels, or ten with Shift.
    const int step = shift ? 320 : 32;
    // With Ctrl held, a key not listed here does nothing, so Ctrl+G does not fall through to the
    // plain G.
    if (ctrl) {
        switch (sc) {
            case KEY_Z: run_action(ui, shift ? action::redo : action::undo); return;
            case KEY_Y: run_action(ui, action::redo); return;
            case KEY_S: run_action(ui, shift ? action::save_as : action::save); return;
            case KEY_O: run_action(ui, action::open); return;
            case KEY_N: run_action(ui, action::new_level); return;
            case KEY_Q: run_action(ui, action::quit); return;
            default: return;
        }
    }
    switch (sc) {
        case KEY_LEFT: scroll_by(ui, -step, 0); break;
        case KEY_RIGHT: scroll_by(ui, step, 0); break;
        case KEY_UP: scroll_by(ui, 0, -step); break;
        case KEY_DOWN: scroll_by(ui, 0, step); break;
        // One view height in world pixels, so at zoom 2 half as far as at zoom 1.
        case KEY_PGUP: scroll_by(ui, 0, -ui.view.h / ui.view.zoom); break;
        case KEY_PGDN: scroll_by(ui, 0, ui.view.h / ui.view.zoom); break;
        case KEY_HOME:
            ui.view.x = ui.ed.lev.camera_x, ui.view.y = ui.ed.lev.camera_y;
            clamp_view(ui.view, ui.ed.lev);
            break;
        case KEY_TAB: run_action(ui, action::layer); break;
        case KEY_G: run_action(ui, action::grid); break;
        case KEY_Z: run_action(ui, action::zoom); break;
        case KEY_D: ui.current = tool::pencil; break;
        case KEY_R: ui.current = tool::rect; break;
        case KEY_F: ui.current = tool::fill; break;
        case KEY_I: ui.current = tool::pick; break;
        case KEY_E: ui.current = tool::erase; break;
        case KEY_N: ui.current = tool::enemy; break;
        case KEY_H: ui.current = tool::hero; break;
        case KEY_C: ui.current = tool::camera; break;
        case KEY_K: run_action(ui, action::enemy_kind); break;
        case KEY_COMMA: run_action(ui, action::enemy_slower); break;
        case KEY_STOP: run_action(ui, action::enemy_faster); break;
        case KEY_T: run_action(ui, action::enemy_turn); break;
        case KEY_DEL:
        case KEY_BACKSPACE: run_action(ui, action::delete_enemy); break;
        case KEY_ENTER:
        case KEY_F2: run_action(ui, action::form); break;
        case KEY_F5: run_action(ui, action::play); break;
        case KEY_F6: run_action(ui, action::play_here); break;
        case KEY_F7: run_action(ui, action::prove); break;
        case KEY_F8: run_action(ui, action::replay); break;
        case KEY_ESC:
            // Only asks the solver to end; proof_take collects the job later, when the watcher is
            // done.
            if (proof_running(ui.job)) {
                proof_cancel(ui.job);
                say(ui, "the proof was cancelled");
            }
            ui.overlay.mark_col = -1;
            break;
        default: break;
    }
}

}  // namespace

// Names the state of the level by its newest undo step, or 0 without steps. Proofs are stamped
// with it, and ui_run compares it to notice changes.
long level_id(const EDITOR& ed) { return ed.undo_steps.empty() ? 0 : ed.undo_steps.back().id; }

void say(UI& ui, const std::string& text, int kind) {
    ui.message = text;
    ui.message_kind = kind;
    ui.dirty_screen = true;
    // The same words on standard output, for whoever started the editor from a terminal.
    std::printf("kipo-editor: %s\n", text.c_str());
    // Without the flush the line would wait in the buffer when the output is not a terminal.
    std::fflush(stdout);
}

void open_file(UI& ui, const std::string& path) {
    std::string message;
    // Loaded into a second editor state, so a file that does not open leaves the current level and
    // its undo steps alone.
    EDITOR next;
    if (!open_level(path, next, message)) {
        say(ui, message, 2);
        return;
    }
    ui.ed = std::move(next);
    ui.view.x = ui.ed.lev.camera_x, ui.view.y = ui.ed.lev.camera_y;
    clamp_view(ui.view, ui.ed.lev);
    ui.selected_enemy = -1;
    ui.overlay.mark_col = -1;
    // -1 and not 0, because 0 is what level_id gives for a level without undo steps, and an old
    // stamp must not match it.
    ui.proof.clear(), ui.path.clear(), ui.proof_for = -1;
    ui.problems_for = -1;
    say(ui, message, 1);
}

// True means the level itself was saved, even when its proof could not be written; callers use it
// to decide whether they may go on.
bool save_current(UI& ui) {
    // save_as sets a path and calls back here, so this branch is not taken a second time.
    if (ui.ed.path.empty()) return save_as(ui);
    std::string message;
    if (!save_level(ui.ed.path, ui.ed, message)) {
        say(ui, message, 2);
        return false;
    }
    // A proof found for exactly this level is kept beside it.
    if (!ui.proof_text.empty() && ui.proof_for == level_id(ui.ed)) {
        const std::string pp = proof_path(ui.ed.path);
        // Written under a temporary name and renamed, so an earlier proof stays whole until the
        // new one is complete.
        FILE* f = std::fopen((pp + ".tmp~").c_str(), "wb");
        bool ok = f && std::fwrite(ui.proof_text.data(), 1, ui.proof_text.size(), f) == ui.proof_text.size();
        // fclose stands first so the file is closed after a failed write too; its own result
        // counts, as the last bytes may fail only then.
        if (f) ok = std::fclose(f) == 0 && ok;
        ok = ok && std::rename((pp + ".tmp~").c_str(), pp.c_str()) == 0;
        if (!ok) {
            std::remove((pp + ".tmp~").c_str());
            say(ui, message + ", but the proof could not be written to " + pp, 2);
            return true;
        }
        // Only the file name is shown. Without a slash rfind gives npos, and adding 1 wraps to 0,
        // the whole name.
        message += " and its proof " + pp.substr(pp.rfind('/') + 1);
    }
    say(ui, message, 1);
    return true;
}

bool save_as(UI& ui) {
    std::string path;
    if (!choose_file(ui, "Save level as (.lev or .txt)", path)) return false;
    // A dot counts only after the last slash: "/a.b/level" becomes "/a.b/level.lev". This comes
    // before the test for an existing file, so the question is about the real name.
    if (path.find('.', path.rfind('/') + 1) == std::string::npos) path += ".lev";
    if (file_exists(path) &&
        alert("The file exists already:", path.c_str(), "Replace it?", "&Replace", "&Cancel", 'r', 'c') != 1) {
        sys_screen();
        return false;
    }
    sys_screen();
    // save_current writes to ui.ed.path, so the new path is set first and the old one put back if
    // saving fails.
    const std::string keep = ui.ed.path;
    ui.ed.path = path;
    if (!save_current(ui)) {
        ui.ed.path = keep;
        return false;
    }
    return true;
}

// True means the caller may drop the current level: nothing was changed, it was saved, or the user
// chose Discard. A failed save counts as Cancel, so the changes are not lost.
bool ask_save_changes(UI& ui) {
    if (!editor_modified(ui.ed)) return true;
    draw_ui(ui);
    present(ui);
    const int a = alert3("The level has changes that are not saved.", nullptr, nullptr, "&Save", "&Discard",
                         "&Cancel", 's', 'd', 'c');
    sys_screen();
    ui.dirty_screen = true;
    if (a == 1) return save_current(ui);
    return a == 2;
}

void run_action(UI& ui, action a) {
    std::string message;
    switch (a) {
        case action::layer:
            ui.view.layer = ui.view.layer == layer_id::back ? layer_id::front : layer_id::back;
            say(ui, ui.view.layer == layer_id::back ? "drawing on the back layer (it blocks and carries)"
                                                    : "drawing on the front layer (drawn over the hero)");
            break;
        case action::grid: ui.view.grid = !ui.view.grid, ui.settings.grid = ui.view.grid; break;
        case action::zoom: {
            // Keep the middle of the view where it is.
            const int32_t cx = ui.view.x + ui.view.w / ui.view.zoom / 2, cy = ui.view.y + ui.view.h / ui.view.zoom / 2;
            ui.view.zoom = ui.view.zoom == 1 ? 2 : 1;
            ui.settings.zoom = ui.view.zoom;
            // With x = 100 and a view 600 wide, the middle at zoom 1 is 400; at zoom 2 half the
            // view is 150 world pixels, so x becomes 250.
            ui.view.x = cx - ui.view.w / ui.view.zoom / 2, ui.view.y = cy - ui.view.h / ui.view.zoom / 2;
            clamp_view(ui.view, ui.ed.lev);
            break;
        }
        case action::form: edit_properties(ui); break;
        case action::play: start_play(ui, false); break;
        case action::play_here: start_play(ui, true); break;
        case action::prove:
            if (proof_running(ui.job)) say(ui, "the proof is running already (Esc cancels it)");
            else proof_start(ui);
            break;
        case action::undo:
            if (!undo(ui.ed)) say(ui, "nothing to undo");
            // The step undone may have changed the map's size, which can leave the view outside
            // it.
            clamp_view(ui.view, ui.ed.lev);
            break;
        case action::redo:
            if (!redo(ui.ed)) say(ui, "nothing to redo");
            clamp_view(ui.view, ui.ed.lev);
            break;
        case action::new_level: new_level_dialog(ui); break;
        case action::open: {
            if (!ask_save_changes(ui)) break;
            std::string path;
            if (choose_file(ui, "Open level (.lev or .txt)", path)) open_file(ui, path);
            break;
        }
        case action::save: save_current(ui); break;
        case action::save_as: save_as(ui); break;
        case action::replay: replay_proof(ui); break;
        case action::quit:
            if (ask_save_changes(ui)) ui.quit = true;
            break;
        case action::delete_enemy:
            if (delete_enemy(ui.ed, ui.selected_enemy)) say(ui, "enemy deleted");
            // Another enemy may now have this index, so the selection is dropped.
            ui.selected_enemy = -1;
            break;
        case action::enemy_kind: change_enemy(ui, 1, 0, false); break;
        case action::enemy_slower: change_enemy(ui, 0, 1, false); break;
        // The value is a delay between steps, so a smaller one makes the enemy faster.
        case action::enemy_faster: change_enemy(ui, 0, -1, false); break;
        case action::enemy_turn: change_enemy(ui, 0, 0, true); break;
    }
    // Undo, redo or opening a level can shorten the list of enemies and leave the index past its
    // end.
    if (ui.selected_enemy >= int(ui.ed.lev.enemies.size())) ui.selected_enemy = -1;
    ui.dirty_screen = true;
}

void ui_run(UI& ui) {
    ui.buffer = create_bitmap(win_w, win_h);
    ui.view.w = map_w, ui.view.h = map_h;
    ui.view.zoom = ui.settings.zoom;
    ui.view.grid = ui.settings.grid;
    clamp_view(ui.view, ui.ed.lev);
    int last_z = mouse_z;
    // A value that differs from the 0 of an untouched level, so the first pass draws the window.
    long last_drawn_id = -2;
    while (!ui.quit) {
        if (close_requested.exchange(false)) run_action(ui, action::quit);
        if (ui.quit) break;
        poll_mouse();
        // Allegro may change these globals at any moment; one copy keeps the whole pass on the
        // same position and buttons.
        const int mx = mouse_x, my = mouse_y, mb = mouse_b;
        if (mx != ui.mouse_x || my != ui.mouse_y) ui.dirty_screen = true;
        // Buttons that went down or up since the last pass: from 1 to 3 gives pressed 2 and
        // released 0.
        const int pressed = mb & ~ui.buttons, released = ui.buttons & ~mb;
        ui.mouse_x = mx, ui.mouse_y = my;
        const bool on_map = mx >= map_x && mx < map_x + map_w && my >= map_y && my < map_y + map_h;
        for (int b : {1, 2, 4})
            if (pressed & b) {
                if (on_map) map_press(ui, b, mx, my);
                else if (b == 1) click_panel(ui, mx, my);
                ui.dirty_screen = true;
            }
        // Not limited to the map, so a drag goes on when the pointer leaves it.
        if (mb && (ui.stroke || ui.enemy_drag || ui.panning)) map_drag(ui, mx, my);
        // Waits until both left and middle are up, so letting go of one while the other is held
        // does not end the drag.
        if (released && !(mb & 1) && !(mb & 4)) map_release(ui);
        ui.buttons = mb;
        if (mouse_z != last_z) {
            // Rolling the wheel up raises mouse_z, which gives negative steps and moves the view
            // up.
            const int steps = last_z - mouse_z;
            last_z = mouse_z;
            if (on_map) {
                if (key_shifts & KB_SHIFT_FLAG) scroll_by(ui, steps * 64, 0);
                else scroll_by(ui, 0, steps * 64);
            } else {
                scroll_panel(ui, mx, my, steps);
            }
            ui.dirty_screen = true;
        }
        // Cleared on each pass, so no cell stays marked after the pointer leaves the map or with
        // the enemy and camera tools.
        ui.overlay.hover_col = -1;
        if (on_map && ui.current != tool::enemy && ui.current != tool::camera) {
            const int32_t wx = view_world_x(ui.view, mx - map_x), wy = view_world_y(ui.view, my - map_y);
            if (wx >= 0 && wy >= 0 && in_map(ui.ed.lev, wx / 32, wy / 32)) {
                ui.overlay.hover_col = wx / 32;
                ui.overlay.hover_row = wy / 32;
            }
        }
        if (ui.keys_held_from_play) {
            // Until every key has been up for a tenth of a second (a held key's repeats let
            // it go for a moment between them).
            bool any = false;
            for (int k = 1; k < KEY_MAX && !any; ++k) any = key[k] != 0;
            // Key presses queued during play, and repeats of keys still held, are thrown away and
            // not run as commands.
            clear_keybuf();
            const auto now = std::chrono::steady_clock::now();
            if (any) ui.keys_quiet_since = now;
            else if (now - ui.keys_quiet_since > std::chrono::milliseconds(100)) ui.keys_held_from_play = false;
        }
        while (!ui.keys_held_from_play && keypressed()) {
            handle_key(ui, readkey());
            ui.dirty_screen = true;
            // Keys typed after the one that quits are not run.
            if (ui.quit) break;
        }
        if (proof_take(ui)) ui.dirty_screen = true;
        if (proof_running(ui.job)) ui.dirty_screen = true;  // the progress line
        // Catches changes to the level that did not set the flag themselves.
        if (level_id(ui.ed) != last_drawn_id) ui.dirty_screen = true, last_drawn_id = level_id(ui.ed);
        if (ui.dirty_screen) {
            draw_ui(ui);
            present(ui);
        }
        // While a proof runs each pass redraws the window for the progress line, so the passes are
        // spaced wider.
        rest(proof_running(ui.job) ? 20 : 8);
    }
    // Ends the solver and joins its watcher; a thread still joinable when the job is destroyed
    // would terminate the program.
    proof_stop(ui.job);
    destroy_bitmap(ui.buffer);
    ui.buffer = nullptr;
}
