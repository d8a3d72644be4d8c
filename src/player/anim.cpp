#include "player/anim.h"
void anim_char() {}
void draw_player() {}
