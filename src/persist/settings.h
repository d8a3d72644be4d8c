// The settings and their file game.ini (six packed int32).
#pragma once
#include <cstdint>

extern int32_t soundvolume;  // 0..255, steps of 51
extern int32_t musicvolume;  // 0..255, steps of 51
extern float mvolume;        // music gain
extern int32_t fullscreen;   // 0 windowed, else full screen

float mvolume_for(int32_t musicvolume);  // 255 -> 1.5 ... 51 -> 0.3, other values 0.0
int load_cfg();  // always 0; unusable values fall back to their defaults
int save_cfg();  // 0 written, 1 not
