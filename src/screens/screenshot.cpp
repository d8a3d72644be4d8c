#include "screens/screenshot.h"

#include <allegro.h>

#include <cstdio>
#include <string>

#include "core/keytable.h"
#include "core/data.h"
#include "core/files.h"
#include "core/paths.h"
#include "core/sys.h"

int32_t screenshot = 0;

void take_screenshot() {
    key_release(KEY_PRTSCR);
    // The next number that no file holds yet: pictures of earlier runs are never replaced.
    // The name is taken by creating the file, so nothing else can slip in before the write.
    int n = 0;
    std::string name;
    const bool named = reserve_numbered(user_file("scr").c_str(), ".bmp", static_cast<int>(screenshot), n, name);
    if (named) screenshot = n + 1;
    if (!named || save_bitmap(name.c_str(), swap_screen, static_cast<RGB*>(def[defobj::palette].dat)) != 0) {
        if (named) std::remove(name.c_str());  // an empty or partial picture helps nobody
        sys_message("Could not save screenshot");
    }
}
