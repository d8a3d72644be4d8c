#include "screens/pause.h"
void pause_game() {}
void esc_screen() {}
