// Pause screen and quit prompt, opened from a tick of play.
#pragma once

void pause_game();
void esc_screen();
