// Main menu and options.
#pragma once
#include <allegro.h>
#include <cstdint>

struct MENU_ITEM {
    char text[80];
    int32_t x, y;
    int32_t state;   // toggle state (Fullscreen only)
    int32_t action;  // what Enter, Left and Right do
};

extern MENU_ITEM main_menu[7];
extern MENU_ITEM option_menu[5];

[[noreturn]] void draw_menu(BITMAP* bmp, DATAFILE* dat);  // the menu stage; started only by the dispatcher

// One pass of the menu's key handling on the current table (tests drive it as a table).
struct MENU_STATE {
    MENU_ITEM* table;
    int last;
    int selected;
};

// Action codes of the items.
namespace menu_act {
constexpr int none = -1;
constexpr int new_game = 0, load_game = 1, custom = 2, options = 3, highscore = 4, credits = 5, exit = 6;
constexpr int sound = 7, music = 8, fullscreen = 9, controls = 10, back = 11;
}  // namespace menu_act

// The state a fresh activation starts in (main table, first item); also applies the
// Fullscreen label for fullscreen 0.
MENU_STATE menu_start();
// Keys of one pass: Escape first, then the first of Down, Up, Left, Right, Enter. Moves the
// marker, changes the volumes and switches tables itself; returns the action that Enter (or
// Escape on Exit) asks of the outside world, or menu_act::none.
int menu_pass(MENU_STATE& st);
// Runs an action that menu_pass returned; returns when the action comes back into the menu.
void menu_run(int action, BITMAP* bmp, DATAFILE* dat);
// What "Custom levels" does once a level file is loaded, up to the start of play: a press in
// the key buffer, room 3, the level and hero resets, the volumes. Also for `kipo --level`.
void start_custom_play();
// One picture of the menu over the loaded level, composed into bmp (without the copy).
void menu_draw(const MENU_STATE& st, BITMAP* bmp, DATAFILE* dat);

// Sets the screen mode for the Fullscreen toggle; 0 when set. Headless: nothing is touched.
// Tests replace it to see a failing mode.
extern int (*menu_set_mode)(int card, int w, int h);
