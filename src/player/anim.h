// Walk-cycle counters and drawing of the hero.
#pragma once

void anim_char();
void draw_player();
