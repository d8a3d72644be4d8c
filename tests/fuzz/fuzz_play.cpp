// Accepted level files in play: whatever a level the loader takes holds (tile ids, enemy
// records, backdrop, name, start), ticks of play and frames drawn from it stay inside the
// game's tables. Input: byte 0 picks the kind of level and the keys held; the rest is the
// unpacked level content.
#include <allegro.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/stages.h"
#include "game/loop.h"
#include "game/startup.h"
#include "core/state.h"
#include "core/sys.h"
#include "fuzz_common.h"
#include "level/level.h"
#include "level/levelfile.h"
#include "sound/sound.h"

namespace {

constexpr int ticks = 120;
constexpr int frame_every = 12;

}  // namespace

// See fuzz_level.cpp: the library's LZSS reader may copy from unset heap bytes.
extern "C" const char* __asan_default_options() { return "max_malloc_fill_size=65536:malloc_fill_byte=0"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The data files come from the game folder of this build; the files play writes (save.dat,
    // hisc.dat) go to the private folder fuzz_start makes.
    if (chdir(KIPO_GAME_DIR) != 0) fuzz_fail("no game folder");
    if (init_headless() != 0) fuzz_fail("data files did not load");
    fuzz_start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t mode = data[0];
    LEVEL_FILE lev;
    std::string error;
    if (!parse_level(data + 1, size - 1, lev, error)) return 0;
    if (!write_packed_file("play.lev", std::vector<unsigned char>(data + 1, data + size)))
        fuzz_fail("level writer failed");
    std::snprintf(mapname, sizeof mapname, "%s", "play.lev");
    if (load_map() != 0) fuzz_fail("parsed level not loaded");

    clear_var();
    init_player();
    player1.lives = 3;
    player1.score = 0;
    player1.room = static_cast<room_kind>(mode & 3);
    player1.bonus = (mode >> 2) & 1;
    player1.save_tokens = (mode >> 3) & 1 ? 3 : 0;
    player1.invincible = (mode >> 4) & 1;
    player1.invincible_time = 5;
    numberoflevels = 1 + mode % last_main_level;
    // The level-end count runs one step per second left; a long clock is play, not a fault.
    if (player1.time > 30) player1.time = player1.time_limit = 30;
    for (int k = 0; k < KEY_MAX; ++k) key[k] = 0;
    sys_clear_keybuf();
    sys_simulate_keypress(KEY_SPACE << 8 | ' ');  // walk and jump keys act while a key is buffered
    sys_draw_frames = true;

    int scroll = 0;
    try {
        for (int t = 0; t < ticks; ++t) {
            const uint8_t held = data[1 + size_t(t) % (size - 1)];
            key[p1_key.right] = (held & 1) && (mode & 0x20);
            key[p1_key.left] = (held & 2) && (mode & 0x40);
            key[p1_key.jump] = (held & 4) && (mode & 0x80);
            game_tick(scroll);
            cycles = 0;
            if (t % frame_every == 0) draw_frame();
        }
    } catch (const stage_transfer&) {
        // a life or the level ended: the transfer itself ran through
    }
    if (dp) stop_music();
    for (int k = 0; k < KEY_MAX; ++k) key[k] = 0;
    sys_clear_keybuf();
    if (ax < 1 || ax > layer_size || ay < 1 || ay > layer_size) fuzz_fail("level size left its range");
    if (numberofenemies < 0 || numberofenemies > max_enemies) fuzz_fail("enemy count left its range");
    if (numberofparticles < 0 || numberofparticles >= max_particles) fuzz_fail("particle count left its range");
    return 0;
}
