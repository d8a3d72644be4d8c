// save.dat through the real loader: resuming from any record either refuses or starts a
// level of the run, and the save room's overlay draws whatever the records hold.
#include <allegro.h>

#include <cstring>

#include "game/progress.h"
#include "render/sprites.h"
#include "game/stages.h"
#include "game/startup.h"
#include "core/state.h"
#include "fuzz_common.h"
#include "persist/savegame.h"

// Feeds the input bytes to load_game as the save file, draws the save room, then puts the player
// at each of the three save points in turn and calls go_to_level. The save_slot table links these
// steps, and each attempt is judged against its own record. An attempt ends in one of three ways:
// 0 for a started level, nonzero for a refusal, or a stage_transfer to the ending.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_start();
    if (!swap_screen) swap_screen = create_bitmap(screen_w, screen_h);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_put_file(save_file, data, size);
    // Cleared so that no record of the previous input can pass for one loaded from this file.
    std::memset(save_slot, 0, sizeof save_slot);
    const int result = load_game();
    if (result != 0 && result != 1) fuzz_fail("load_game result");
    draw_save_room();
    for (int point = 1; point <= 3; ++point) {
        const SAVE_SLOT record = save_slot[point - 1];
        const SAVE_POINT& p = save_points[point - 1];
        player1.x = p.x1 - 16;
        player1.y = p.y1 - 20;
        player1.room = room_kind::save_room;
        numberoflevels = 5;
        bool ending = false;
        // A throw skips the assignment and leaves 1 here, so the checks below need ending to tell
        // a finished run from a refusal.
        int resumed = 1;
        try {
            resumed = go_to_level(numberoflevels);
        } catch (const stage_transfer& t) {
            if (t.next != stage::ending) fuzz_fail("resume entered another stage");
            ending = true;
        }
        const bool valid = record.used != 0 && record.level >= 1 && record.level <= last_main_level;
        if (!valid && (resumed == 0 || ending)) fuzz_fail("resumed an unusable record");
        if (valid && resumed != 0 && !ending) fuzz_fail("refused a usable record");
        if (ending && record.level != last_main_level) fuzz_fail("ending from another level");
        if (numberoflevels < 1 || numberoflevels > last_main_level) fuzz_fail("level number outside the run");
    }
    return 0;
}
