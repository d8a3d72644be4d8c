// Key configuration and typewriter text.
#pragma once

void define_keys();
void touch_type(int x, int y, const char* text);
// One scan of the key table: the highest index down, or -1.
int scan_keys();
