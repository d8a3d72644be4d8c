// Loading levels: built-in ones from the levels datafile, custom ones from disk.
#pragma once
#include "core/results.h"

extern char mapname[500];  // the level file load_map reads; "custom levels/" after a built-in load

int load_map();               // 0 read, -1 rejected (alert "Could not load file", state unchanged)
// 0 loaded; 1 the object exists but was refused (alert shown, state unchanged); -1 no such object
int load_map_from_file(int n);
int loader();                 // 0 chosen and loaded, 1 cancelled or failed

// A level already read and checked (the editor's play): into the game state as load_map would.
struct LEVEL_FILE;
void load_map_record(const LEVEL_FILE& lev);

// Why the most recent load was refused (problem and byte offset); empty after a good load.
extern char level_error[256];
