// The editor's window: one state record for what is on the screen, and the pieces that draw
// it, read the mouse and keys, play the level and prove it.
#pragma once
#include <allegro.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <utility>
#include <vector>

#include "replay.h"
#include "model.h"
#include "settings.h"
#include "view.h"

// Window layout: the map where the game's screen would be, the tools and tiles to its right,
// the status line, the problems and the messages below it.
namespace layout {
constexpr int win_w = 960, win_h = 720;
constexpr int map_x = 0, map_y = 0, map_w = 640, map_h = 480;
constexpr int panel_x = 640, panel_w = 320;
constexpr int button_w = 40, button_h = 20;
constexpr int button_rows = 3;
constexpr int tabs_y = button_rows * (button_h + 2) + 4;  // the palette's group tabs
constexpr int palette_y = tabs_y + button_h + 4;
constexpr int tile_cell = 32;
constexpr int status_y = 482, problems_y = 498, line_h = 12, problems_lines = 16;
constexpr int message_y = 700;
}  // namespace layout

enum class tool { pencil, rect, fill, pick, erase, enemy, hero, camera };
enum class action {
    layer, grid, zoom, form, play, play_here, prove, undo, redo, new_level, open, save, save_as, replay, quit,
    delete_enemy, enemy_kind, enemy_slower, enemy_faster, enemy_turn
};

// Something on the screen a click acts on; rebuilt by every drawing of the panels.
struct HIT {
    int x0, y0, x1, y1;
    enum kind_t { tool_button, action_button, tile, enemy_kind, problem, group_tab } kind;
    int value;
};

// A proof running in the background: a child process with the solver, watched by a thread.
struct PROOF_JOB {
    std::thread watcher;
    std::mutex lock;             // guards everything below it
    pid_t pid = -1;
    bool running = false, finished = false, cancelled = false;
    double seconds = 0;
    long states = 0;
    bool found = false;
    std::string note;            // why none was found
    std::string proof_text;      // the solutions' format
    std::vector<std::pair<int32_t, int32_t>> path;
    long ticks = 0;
    std::string dir;             // temporary folder of the job's files
};

struct UI {
    EDITOR ed;
    VIEW view;
    OVERLAY overlay;
    EDITOR_SETTINGS settings;
    std::string settings_file;
    std::string game_dir;  // holds data/ and "custom levels/"
    std::string exe;       // this program, for the solver's process

    tool current = tool::pencil;
    int32_t tile = 2;
    int32_t enemy_kind = 1;
    int selected_enemy = -1;
    int palette_scroll = 0, problem_scroll = 0;

    std::vector<PROBLEM> problems;
    long problems_for = -1;  // undo id the list was made for

    std::string message;
    int message_kind = 0;  // 0 info, 1 good, 2 bad

    // The proof of the level as it stood at undo id proof_for.
    std::vector<replay_step> proof;
    std::vector<std::pair<int32_t, int32_t>> path;
    std::string proof_text;
    long proof_for = -1;
    PROOF_JOB job;
    long job_for = -1;

    // Mouse.
    int buttons = 0, mouse_x = 0, mouse_y = 0, wheel = 0;
    bool stroke = false, panning = false, enemy_drag = false;
    int stroke_col = 0, stroke_row = 0, last_col = -1, last_row = -1;
    int pan_x = 0, pan_y = 0;
    int32_t grab_dx = 0;

    std::vector<HIT> hits;
    bool keys_held_from_play = false;  // keys still down from play do not act in the editor
    std::chrono::steady_clock::time_point keys_quiet_since;
    bool quit = false;
    bool dirty_screen = true;
    BITMAP* buffer = nullptr;
};

extern std::atomic<bool> close_requested;

// ui.cpp
long level_id(const EDITOR& ed);  // changes with every edit, undo and redo
void say(UI& ui, const std::string& text, int kind = 0);
void ui_run(UI& ui);
bool ask_save_changes(UI& ui);  // false when the player cancels
bool save_as(UI& ui);
bool save_current(UI& ui);
void open_file(UI& ui, const std::string& path);
void run_action(UI& ui, action a);

// ui_panels.cpp
void draw_ui(UI& ui);
void refresh_problems(UI& ui);
// A click outside the map; true when it hit something.
bool click_panel(UI& ui, int x, int y);
void scroll_panel(UI& ui, int x, int y, int steps);
const char* tool_name(tool t);
void jump_to_problem(UI& ui, size_t index);

// play.cpp
enum class play_end { escaped, finished, lost_life, left_level, script_ended };
struct PLAY_RESULT {
    play_end end = play_end::escaped;
    long ticks = 0;
    int32_t score = 0, time_left = 0, gems = 0;
};
// Plays the level in the game's rules in the window; a script replays a proof instead of the keys.
PLAY_RESULT play_level(const LEVEL_FILE& lev, bool from_point, int32_t world_x, int32_t world_y,
                       const std::vector<replay_step>* script);
bool editor_sound_ready();

// proof.cpp
bool proof_start(UI& ui);
void proof_cancel(PROOF_JOB& job);
// Cancels a running proof and waits for its watcher; its files go.
void proof_stop(PROOF_JOB& job);
// Called every frame: takes the result of a finished job; true when one was taken.
bool proof_take(UI& ui);
bool proof_running(PROOF_JOB& job);
void proof_status(PROOF_JOB& job, double& seconds, long& states);
// The solver's side: kipo-editor --solve LEVEL.lev OUT.txt SECONDS STATES (headless).
int solve_main(int argc, char** argv);
// The game's replay of a saved proof: kipo-editor --replay LEVEL PROOF (headless). 0 passed.
int replay_main(int argc, char** argv);
