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

void draw_menu(BITMAP* bmp, DATAFILE* dat);  // the menu stage; started only by the dispatcher

// One pass of the menu's key handling on the current table (tests drive it as a table).
struct MENU_STATE {
    MENU_ITEM* table;
    int last;
    int selected;
};
