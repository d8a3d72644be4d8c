// Start-up and shutdown: the library, the screen mode, the back buffer, the five data files
// and the timers. The data files are the game's own open assets and carry no password.
#include "game/startup.h"

#include <aldumb.h>
#include <cstdio>
#include <cstdlib>

#include "core/cli.h"
#include "core/keytable.h"
#include "core/pad.h"
#include "core/paths.h"
#include "core/display.h"
#include "persist/display_settings.h"
#include "core/state.h"
#include "core/sys.h"
#include "core/timers.h"
#include "game/stages.h"
#include "persist/atomic_file.h"
#include "persist/pad_settings.h"
#include "persist/settings.h"
#include "sound/sound.h"

namespace {

COLOR_MAP trans_storage;  // allocated once, like everything else the game keeps

// What follows a successful load in both starts: the tune, the palette, the colour map.
void take_data_objects() {
    free_tune();
    myduh = read_tune(sfx, sfxobj::music);
    sys_gui_font = dat_font(def, defobj::font);
    RGB* pal = static_cast<RGB*>(dat_object(def, defobj::palette, DAT_PALETTE));
    sys_set_palette(pal);
    trans_table = &trans_storage;
    create_trans_table(trans_table, pal, 30, 30, 30, nullptr);
    color_map = trans_table;
}

// A start-up failure: the message box, and the same line on stderr for a start from a
// terminal or a launcher's log. Without the library there is no box to show.
int fail(const char* text) {
    std::fprintf(stderr, "kipo: %s\n", text);
    if (system_driver) sys_message(text);
    return -1;
}

}  // namespace

int init_all() {
    sysmode = sys_mode::real;
    // Before the library starts: its background work paced by the clock (see sys_bg.cpp).
    sys_pace_background();
    // Without a display the library does not start (or starts no system driver), and the
    // keyboard would be installed on nothing. Said on the terminal too: there may be no screen
    // for a message box.
    if (allegro_init() != 0 || !system_driver) return fail("Could not set gfx mode: no display (is DISPLAY set?)");
    // Ours replace the library's handlers, which end the program from inside its own exit.
    sys_handle_signals();
    remove_stale_game_temps();  // left by a run stopped in the middle of a write
    install_keyboard();
    key_watch_repeats();
    install_timer();
    pad_install();
    install_mouse();

    sys_watch_keys();  // F11, after the key table's watch of repeats

    load_cfg();
    load_pad_settings();
    // --scale N is kept in display.cfg (beside game.ini) for the next starts as well.
    if (run_options.scale > 0) {
        display_scale = run_options.scale;
        if (!save_display_scale(run_options.scale, config_file(display_settings_file).c_str()))
            std::fprintf(stderr, "kipo: could not keep the scale in %s\n", display_settings_file);
    } else {
        display_scale = load_display_scale(config_file(display_settings_file).c_str());
    }

    // Full screen at the desktop's size; where that cannot be, the window.
    const bool full = start_full_screen(fullscreen) && sys_set_mode(GFX_AUTODETECT_FULLSCREEN) == 0;
    if (!full && sys_set_mode(GFX_AUTODETECT_WINDOWED) != 0) return fail("Could not set gfx mode");
    sys_bench_mark("window");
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
    sys_handle_signals();  // again: a driver installed since may have put its own in place
    sys_quit_hook = game_over;
    return 0;
}

int init_headless() {
    static int result = 1;  // 1: not tried yet
    if (result != 1) return result;
    sys_init_headless();
    atexit(dumb_exit);
    // A test may have made a back buffer before the first headless start: keep that one.
    if (!swap_screen) swap_screen = create_bitmap(screen_w, screen_h);
    if (!swap_screen) return result = fail("Could not reserve memory for screen buffer");
    clear(swap_screen);
    if (load_data_files() != 0) return result = fail("Could not load datafile");
    take_data_objects();
    return result = 0;
}

int load_game_data() {
    if (load_data_files() != 0) return -1;
    take_data_objects();
    return 0;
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
    sys_quit_hook = nullptr;  // a signal now changes nothing: the program is ending anyway
    free_tune();  // the player streams from the tune, which goes first
    destroy_bitmap(swap_screen);
    swap_screen = nullptr;
    sys_gui_font = nullptr;
    unload_data_files();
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
