#include "persist/savegame.h"
SAVE_SLOT save_slot[5];
int load_game() { return 1; }
int save_game(int) { return 1; }
int go_to_level(int&) { return 1; }
int get_save(int) { return 0; }
void draw_save_room() {}
int save_point_under_hero() { return 0; }
