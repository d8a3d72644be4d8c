// Walk-cycle counters and drawing of the hero.
#pragma once

void anim_char();

// The image the hero shows now: player object 0 or 1.
int player_pose();
