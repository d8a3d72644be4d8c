#include "screens/screenshot.h"

#include <allegro.h>

#include <cstdio>

#include "core/keytable.h"
#include "core/data.h"

int32_t screenshot = 0;

void take_screenshot() {
    char name[32];
    std::snprintf(name, sizeof name, "%s_%d.bmp", "scr", static_cast<int>(screenshot));
    ++screenshot;
    // A picture that cannot be written is lost; play goes on.
    save_bitmap(name, swap_screen, static_cast<RGB*>(def[defobj::palette].dat));
    key_release(KEY_PRTSCR);
}
