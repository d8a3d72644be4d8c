#include "screens/menu.h"
MENU_ITEM main_menu[7];
MENU_ITEM option_menu[5];
void draw_menu(BITMAP*, DATAFILE*) {}
