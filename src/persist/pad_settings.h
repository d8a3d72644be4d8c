// pad.ini beside game.ini: which of a gamepad's buttons and axes play the game. A text file of
// `name = number` lines (buttons and axes as the Linux joystick driver numbers them, from 0);
// the game only reads it, and a missing file, an unknown name or an unusable number keeps the
// default. game.ini stays as it is: its 24 bytes hold the keyboard's settings only.
#pragma once
#include "core/padmap.h"

constexpr const char* pad_settings_file = "pad.ini";

// The settings in `text` over `config` (each line read alone).
void pad_settings_from_text(const char* text, PAD_CONFIG& config);
// pad_config from pad.ini, or the defaults without it.
void load_pad_settings();
