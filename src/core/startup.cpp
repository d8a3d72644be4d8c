// Start-up and shutdown: the library, the screen mode, the back buffer, the five data files
// and the timers. The data files are the game's own open assets and carry no password.
#include "core/startup.h"

#include <aldumb.h>

#include <cstdio>
#include <cstdlib>

#include "core/datacheck.h"
#include "core/loop.h"
#include "core/state.h"
#include "core/sys.h"
#include "persist/atomic_file.h"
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

// The objects the game takes by number, and the kind each must be. The game uses them
// unchecked later (the palette, the font of "Game Over"), so a file that holds another kind
// there (another data file under this name, say) is a bad data file. Backdrops that levels
// name are looked up when drawn; the tune is read apart (read_tune).
struct object_need {
    DATAFILE** file;
    int first, last;
    int type;
};
constexpr int player_objects = 10;  // the hero and four enemy kinds, two frames each
const object_need object_needs[] = {
    {&tiles, 0, tile::count - 1, DAT_RLE_SPRITE},
    {&player, 0, player_objects - 1, DAT_BITMAP},
    {&sfx, 0, sound_effects - 1, DAT_SAMPLE},
    {&def, defobj::star, defobj::star, DAT_BITMAP},
    {&def, defobj::font, defobj::font, DAT_FONT},
    {&def, defobj::pointer, defobj::pointer, DAT_BITMAP},
    {&def, defobj::palette, defobj::palette, DAT_PALETTE},
    {&def, defobj::save_sign, defobj::save_sign, DAT_BITMAP},
    {&def, defobj::spark, defobj::spark, DAT_BITMAP},
    {&levels, 0, levelobj::count - 1, DAT_DATA},
};

int object_count(const DATAFILE* dat) {
    int n = 0;
    while (dat[n].type != DAT_END) ++n;
    return n;
}

bool objects_of_their_kind() {
    for (const object_need& need : object_needs) {
        const DATAFILE* dat = *need.file;
        if (object_count(dat) <= need.last) return false;
        for (int i = need.first; i <= need.last; ++i)
            if (dat[i].type != need.type || !dat[i].dat) return false;
    }
    return true;
}

}  // namespace

// The five data files, in the order the game loads them. Each is checked before the library
// reads it (its reader trusts the file). Every load is attempted, so the files that did load
// stay loaded even when one fails. Returns 0 when all loaded and hold the right kinds.
int load_data_files() {
    packfile_password(nullptr);
    tiles = load_checked_datafile("data/tiles.dat");
    player = load_checked_datafile("data/player.dat");
    // The tune stays raw bytes (no DUMB object type is registered): a tune DUMB cannot read
    // then costs the music, not the data file or a crash in the library's clean-up.
    sfx = load_checked_datafile("data/sfx.dat");
    def = load_checked_datafile("data/def.dat");
    levels = load_checked_datafile("data/levels.dat");
    if (!tiles || !player || !sfx || !def || !levels) return -1;
    return objects_of_their_kind() ? 0 : -1;
}

namespace {

// What follows a successful load in both starts: the tune, the palette, the colour map.
void take_data_objects() {
    free_tune();
    myduh = read_tune(sfx, sfxobj::music);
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
    // Without a display no system driver starts, and the keyboard would be installed on
    // nothing (a crash). Said on the terminal: there is no screen for a message box.
    if (allegro_init() != 0 || !system_driver) {
        std::fprintf(stderr, "Could not set gfx mode: no display (is DISPLAY set?)\n");
        return init_no_display;
    }
    // Ours replace the library's handlers, which end the program from inside its own exit.
    sys_handle_signals();
    remove_stale_game_temps();  // left by a run stopped in the middle of a write
    install_keyboard();
    install_timer();
    install_mouse();

    load_cfg();

    const int card = fullscreen != 0 ? GFX_AUTODETECT : GFX_AUTODETECT_WINDOWED;
    if (set_gfx_mode(card, screen_w, screen_h, 0, 0) != 0) return fail("Could not set gfx mode");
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
    sys_quit_hook = nullptr;  // a signal now changes nothing: the program is ending anyway
    free_tune();  // the player streams from the tune, which goes first
    destroy_bitmap(swap_screen);
    swap_screen = nullptr;
    unload_datafile(tiles);
    unload_datafile(player);
    unload_datafile(sfx);
    unload_datafile(def);
    unload_datafile(levels);
    tiles = player = sfx = def = levels = nullptr;
    std::exit(0);
}

void start_values() {
    init_player();
    player1.max_jump = 75;
    player1.fall_speed = 2;
    player1.lives = 3;
}
