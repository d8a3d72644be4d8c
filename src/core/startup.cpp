// Start-up and shutdown: the library, the screen mode, the back buffer, the five data files
// and the timers. The data files are the game's own open assets and carry no password.
#include "core/startup.h"

#include <aldumb.h>
#include <cstdlib>

#include "core/loop.h"
#include "core/state.h"
#include "core/sys.h"
#include "persist/settings.h"
#include "sound/sound.h"

DATAFILE* tiles;
DATAFILE* player;
DATAFILE* sfx;
DATAFILE* def;
DATAFILE* levels;
BITMAP* swap_screen;
COLOR_MAP* trans_table;

namespace {

COLOR_MAP trans_storage;  // allocated once, like everything else the game keeps

// Object n of a data file, or null when the file has fewer objects: a data file is an
// array closed by a DAT_END entry, and reading past it would read foreign memory.
void* object_of(DATAFILE* dat, int n) {
    if (!dat) return nullptr;
    for (int i = 0; i <= n; ++i)
        if (dat[i].type == DAT_END) return nullptr;
    return dat[n].dat;
}

// The five data files, in the order the game loads them. Every load is attempted, so the
// files that did load stay loaded even when one fails. Returns 0 when all loaded.
int load_data_files() {
    packfile_password(nullptr);
    tiles = load_datafile("data/tiles.dat");
    player = load_datafile("data/player.dat");
    // XM objects must load as playable modules, so the type is known before sfx.dat.
    dumb_register_dat_xm(DAT_ID('X', 'M', ' ', ' '));
    sfx = load_datafile("data/sfx.dat");
    def = load_datafile("data/def.dat");
    levels = load_datafile("data/levels.dat");
    if (!tiles || !player || !sfx || !def || !levels) return -1;
    // Without its palette the game cannot show anything; count that as a bad data file.
    if (!object_of(def, defobj::palette)) return -1;
    return 0;
}

// What follows a successful load in both starts: the tune, the palette, the colour map.
void take_data_objects() {
    myduh = static_cast<DUH*>(object_of(sfx, sfxobj::music));
    RGB* pal = static_cast<RGB*>(def[defobj::palette].dat);
    sys_set_palette(pal);
    trans_table = &trans_storage;
    create_trans_table(trans_table, pal, 30, 30, 30, nullptr);
    color_map = trans_table;
}

int fail(const char* text) {
    sys_message(text);
    return -1;
}

}  // namespace

int init_all() {
    sysmode = sys_mode::real;
    sys_pace_background();
    allegro_init();
    install_keyboard();
    install_timer();
    install_mouse();

    load_cfg();

    const int card = fullscreen != 0 ? GFX_AUTODETECT : GFX_AUTODETECT_WINDOWED;
    if (set_gfx_mode(card, screen_w, screen_h, 0, 0) != 0) return fail("Could not set gfx mode");
    sys_bench_mark("window");
    sys_watch_focus();

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    text_mode(-1);  // every text of the game is drawn without a background box
#pragma GCC diagnostic pop

    if (install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr) != 0)
        return fail("Could not configure sound");
    atexit(dumb_exit);

    swap_screen = create_bitmap(SCREEN_W, SCREEN_H);
    if (!swap_screen) return fail("Could not reserve memory for screen buffer");
    clear(swap_screen);

    if (load_data_files() != 0) return fail("Could not load datafile");
    take_data_objects();
    return 0;
}

int init_headless() {
    static int result = 1;  // 1: not tried yet
    if (result != 1) return result;
    sys_init_headless();
    atexit(dumb_exit);
    swap_screen = create_bitmap(screen_w, screen_h);
    if (!swap_screen) return result = fail("Could not reserve memory for screen buffer");
    clear(swap_screen);
    if (load_data_files() != 0) return result = fail("Could not load datafile");
    take_data_objects();
    return result = 0;
}

void install_timers() {
    // Headless time is virtual (sys_idle drives the same callbacks), and a timer under the
    // "none" system would crash.
    if (sysmode == sys_mode::headless) return;
    // Real mode: the game thread counts the 5 ms ticks and runs both callbacks itself, from
    // the monotonic clock whenever it waits (sys.cpp): no timer thread wakes 200 times a second.
    sys_start_frame_clock();
}

void game_over() {
    if (dp) stop_music();  // the player streams from sfx, which goes next
    destroy_bitmap(swap_screen);
    swap_screen = nullptr;
    unload_datafile(tiles);
    unload_datafile(player);
    unload_datafile(sfx);
    unload_datafile(def);
    unload_datafile(levels);
    tiles = player = sfx = def = levels = nullptr;
    myduh = nullptr;
    std::exit(0);
}

void start_values() {
    init_player();
    player1.max_jump = 75;
    player1.fall_speed = 2;
    player1.lives = 3;
}
