// Start-up and shutdown: the library, the screen mode, the back buffer, the five data files
// and the timers. The data files are the game's own open assets and carry no password.
#include "game/startup.h"

#include <aldumb.h>
#include <cstdio>
#include <cstdlib>

#include "core/display.h"
#include "core/timers.h"
#include "game/display_args.h"
#include "persist/display_settings.h"
#include "core/state.h"
#include "game/stages.h"
#include "core/sys.h"
#include "persist/settings.h"
#include "sound/sound.h"

namespace {

COLOR_MAP trans_storage;  // allocated once, like everything else the game keeps

// What follows a successful load in both starts: the tune, the palette, the colour map.
void take_data_objects() {
    myduh = static_cast<DUH*>(dat_object(sfx, sfxobj::music, dat_xm));
    sys_gui_font = dat_font(def, defobj::font);
    RGB* pal = static_cast<RGB*>(dat_object(def, defobj::palette, DAT_PALETTE));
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

int init_all(const DISPLAY_ARGS& args) {
    sysmode = sys_mode::real;
    allegro_init();
    install_keyboard();
    install_timer();
    install_mouse();

    sys_watch_keys();

    load_cfg();
    if (args.full >= 0) fullscreen = args.full ? -1 : 0;
    if (args.scale > 0) {
        display_scale = args.scale;
        if (!save_display_scale(args.scale))
            std::fprintf(stderr, "kipo: could not keep the scale in %s\n", display_settings_file);
    } else {
        display_scale = load_display_scale();
    }

    // Full screen at the desktop's size; where that cannot be, the window.
    const bool full = fullscreen != 0 && sys_set_mode(GFX_AUTODETECT_FULLSCREEN) == 0;
    if (!full && sys_set_mode(GFX_AUTODETECT_WINDOWED) != 0) return fail("Could not set gfx mode");
    sys_watch_focus();

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    text_mode(-1);  // every text of the game is drawn without a background box
#pragma GCC diagnostic pop

    if (install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr) != 0)
        return fail("Could not configure sound");
    atexit(dumb_exit);

    swap_screen = create_bitmap(screen_w, screen_h);  // the picture, whatever the screen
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
    LOCK_VARIABLE(cycles);
    LOCK_VARIABLE(player1);
    LOCK_FUNCTION(cycle_counter);
    LOCK_FUNCTION(game_timer);
    install_int_ex(cycle_counter, MSEC_TO_TIMER(5));
    install_int_ex(game_timer, BPS_TO_TIMER(1));
    sys_start_frame_clock();
}

void game_over() {
    if (dp) stop_music();  // the player streams from sfx, which goes next
    destroy_bitmap(swap_screen);
    swap_screen = nullptr;
    sys_gui_font = nullptr;
    unload_data_files();
    myduh = nullptr;
    std::exit(0);
}

namespace {
// The menu's Exit (a screen below this layer) ends the program through core/flow.h.
const bool game_over_registered = [] {
    handover_to[static_cast<int>(handover::game_over)] = game_over;
    return true;
}();
}  // namespace

void start_values() {
    init_player();
    player1.max_jump = max_jump_normal;
    player1.fall_speed = 2;
    player1.lives = 3;
}
