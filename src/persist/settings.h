// The settings and their file game.ini (six packed int32).
#pragma once
#include "core/results.h"
#include <cstddef>
#include <cstdint>

extern int32_t soundvolume;  // 0..255, steps of 51
extern int32_t musicvolume;  // 0..255, steps of 51
extern float mvolume;        // music gain
extern int32_t fullscreen;   // 0 windowed, else full screen

float mvolume_for(int32_t musicvolume);  // musicvolume / 170 (255 -> 1.5, 51 -> 0.3), kept in 0..255
int load_cfg();  // always 0; unusable values fall back to their defaults
int save_cfg();  // 0 written, 1 not

constexpr const char* settings_file = "game.ini";
constexpr size_t settings_bytes = 24;  // six int32, unpacked

// Defaults of a first run (no game.ini). The keys are this library's KEY_LEFT, KEY_RIGHT, KEY_ALT.
constexpr int32_t default_soundvolume = 153;
constexpr int32_t default_musicvolume = 102;
constexpr int32_t default_fullscreen = -1;
void set_default_settings();  // every setting (and mvolume) to its default

// The settings as they stand in the file, and back. `size` is the count of bytes actually
// read: a value the file does not hold entirely takes its default, and so does a value that
// cannot be used (a key outside the key table, a volume outside 0..255).
void settings_to_bytes(unsigned char (&out)[settings_bytes]);
void settings_from_bytes(const unsigned char* in, size_t size);
