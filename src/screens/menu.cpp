#include "screens/menu.h"

#include <cstdio>
#include <cstring>

#include "core/cli.h"
#include "core/keytable.h"
#include "core/pad.h"
#include "core/flow.h"
#include "core/data.h"
#include "core/state.h"
#include "core/sys.h"
#include "level/level.h"
#include "screens/scores.h"
#include "persist/settings.h"
#include "render/scene.h"
#include "screens/credits.h"
#include "screens/keyconf.h"

MENU_ITEM main_menu[7] = {
    {"New game", 250, 90, 0, menu_act::new_game},
    {"Load game", 250, 125, 0, menu_act::load_game},
    {"Custom levels", 250, 160, 0, menu_act::custom},
    {"Options", 250, 195, 0, menu_act::options},
    {"Highscore", 250, 230, 0, menu_act::highscore},
    {"Credits", 250, 265, 0, menu_act::credits},
    {"Exit", 250, 300, 0, menu_act::exit},
};

MENU_ITEM option_menu[5] = {
    {"Sound: ", 250, 90, 1, menu_act::sound},
    {"Music: ", 250, 125, 1, menu_act::music},
    {"Fullscreen: on", 250, 160, 1, menu_act::fullscreen},
    {"Set Controls", 250, 195, 0, menu_act::controls},
    {"Back", 250, 230, 0, menu_act::back},
};

namespace {

constexpr int main_last = 6, option_last = 4;
constexpr int fullscreen_item = 2;
constexpr int32_t volume_step = 51;  // five steps from 0 to 255

// The picture keeps its 640 x 480; the screen around it is the window or the desktop.
int set_mode_library(int card, int, int) { return sys_set_mode(card); }

// Autodetection may give a window where full screen was asked (or the other way round):
// the label shows the mode the screen is really in.
bool screen_is_full(bool asked_full) {
    if (sysmode == sys_mode::headless || !gfx_driver) return asked_full;
    return !is_windowed_mode();
}

void label_fullscreen(MENU_ITEM& item, bool on) {
    item.state = on ? 1 : 0;
    std::snprintf(item.text, sizeof item.text, "%s", on ? "Fullscreen: on" : "Fullscreen: off");
}

// The Fullscreen toggle. If the new mode cannot be set, the old one is set again so that a
// screen always exists, and the label and setting stay as they were.
void toggle_fullscreen(DATAFILE* dat) {
    MENU_ITEM& item = option_menu[fullscreen_item];
    const bool to_full = item.state == 0;
    const int want = to_full ? GFX_AUTODETECT : GFX_AUTODETECT_WINDOWED;
    const int had = to_full ? GFX_AUTODETECT_WINDOWED : GFX_AUTODETECT;
    if (menu_set_mode(want, screen_w, screen_h) == 0) {
        const bool full = screen_is_full(to_full);
        label_fullscreen(item, full);
        fullscreen = full ? -1 : 0;
    } else if (menu_set_mode(had, screen_w, screen_h) != 0 &&
               menu_set_mode(GFX_SAFE, screen_w, screen_h) != 0) {
        sys_message("Could not set gfx mode");
        hand_over(handover::game_over);
    }
    sys_watch_focus();  // a new mode starts with the library's default switch behaviour
    sys_set_palette(static_cast<RGB*>(dat[defobj::palette].dat));
}

// F11: the same toggle, wherever the game waits for keys; the palette shown stays (the intro
// and the fades have their own).
const bool f11_registered = [] {
    sys_toggle_full = [] {
        PALETTE shown;
        get_palette(shown);
        toggle_fullscreen(def);
        sys_set_palette(shown);
    };
    return true;
}();

// Whether a volume may take one step in this direction.
bool volume_can_step(int32_t volume, int step) {
    return (step < 0 && volume > 0) || (step > 0 && volume < 255);
}

// A volume read from game.ini need not lie on a step (7, say): its last step stops at the
// end of the range, so the library never gets a volume below 0 or above 255, nor the tune a
// negative gain.
int32_t stepped(int32_t volume, int step) {
    const int32_t v = volume + volume_step * step;
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

void change_volume(const MENU_ITEM& item, int step) {
    if (item.action == menu_act::sound) {
        if (volume_can_step(soundvolume, step)) soundvolume = stepped(soundvolume, step);
    } else if (item.action == menu_act::music) {
        if (volume_can_step(musicvolume, step)) {
            musicvolume = stepped(musicvolume, step);
            mvolume = mvolume_for(musicvolume);
        }
    }
}

// One dot right of the item's label for each step of its volume.
void draw_volume(BITMAP* bmp, const MENU_ITEM& item, int32_t volume, int colour) {
    for (int i = 0; i < volume / volume_step; ++i)
        ellipsefill(bmp, item.x + 100 + 20 * i, item.y + 15, 5, 10, colour);
}

// What the menu's picture shows besides the still backdrop: the table, the marker, the dots
// and the Fullscreen label. The picture is composed again only when one of these changed.
struct menu_look {
    const MENU_ITEM* table;
    int selected;
    int32_t sound, music;
    int fullscreen_state;
    bool operator!=(const menu_look& o) const {
        return table != o.table || selected != o.selected || sound != o.sound || music != o.music ||
               fullscreen_state != o.fullscreen_state;
    }
};

menu_look look_of(const MENU_STATE& st) {
    return {st.table, st.selected, soundvolume, musicvolume, option_menu[fullscreen_item].state};
}

void show_table(MENU_STATE& st, MENU_ITEM* table, int last) {
    st.table = table;
    st.last = last;
    st.selected = 0;
}

}  // namespace

int (*menu_set_mode)(int card, int w, int h) = set_mode_library;

void start_custom_play() {
    // Play reads the walk and jump keys only while the key buffer holds something.
    sys_simulate_keypress(p1_key.jump << 8);
    player1.room = room_kind::custom;
    clear_var();
    init_player();
    set_volume(soundvolume, musicvolume);
}

MENU_STATE menu_start() {
    // The label follows the screen (which --windowed or --fullscreen may have chosen).
    if (!screen_is_full(start_full_screen(fullscreen))) label_fullscreen(option_menu[fullscreen_item], false);
    return MENU_STATE{main_menu, main_last, 0};
}

int menu_pass(MENU_STATE& st) {
    if (key[KEY_ESC]) {
        if (st.selected != st.last) {
            st.selected = st.last;
        } else if (st.table == main_menu) {
            key_release(KEY_ESC);
            return menu_act::exit;
        }
        key_release(KEY_ESC);
    }

    if (key[KEY_DOWN]) {
        st.selected = st.selected >= st.last ? 0 : st.selected + 1;
        key_release(KEY_DOWN);
    } else if (key[KEY_UP]) {
        st.selected = st.selected <= 0 ? st.last : st.selected - 1;
        key_release(KEY_UP);
    } else if (key[KEY_LEFT]) {
        change_volume(st.table[st.selected], -1);
        key_release(KEY_LEFT);
    } else if (key[KEY_RIGHT]) {
        change_volume(st.table[st.selected], +1);
        key_release(KEY_RIGHT);
    } else if (key[KEY_ENTER]) {
        const int action = st.table[st.selected].action;
        switch (action) {
        case menu_act::options: show_table(st, option_menu, option_last); break;
        case menu_act::back: show_table(st, main_menu, main_last); break;
        case menu_act::sound:
        case menu_act::music: break;
        default: return action;  // key[KEY_ENTER] is cleared when the action comes back
        }
        key_release(KEY_ENTER);
    }
    return menu_act::none;
}

void menu_run(int action, BITMAP* bmp, DATAFILE* dat) {
    switch (action) {
    case menu_act::new_game:
        if (load_map_from_file(levelobj::first_main) < 0) hand_over(handover::game_over);
        clear_var();
        init_player();
        enter(stage::play);
    case menu_act::load_game:
        player1.room = room_kind::save_room;
        // Without the save room there is nothing to resume from: stay in the menu (the
        // loader has shown its alert).
        if (load_map_from_file(levelobj::save_room) < 0) {
            player1.room = room_kind::normal;
            break;
        }
        set_volume(soundvolume, musicvolume);
        enter(stage::play);
    case menu_act::custom:
        if (loader() != 0) break;
        start_custom_play();
        enter(stage::play);
    case menu_act::highscore: display_highscore(bmp, dat); break;
    case menu_act::credits: show_credits(bmp, dat); break;
    case menu_act::exit:
        // The program ends either way; the player should know the settings did not stick.
        if (save_cfg() != 0) sys_message("Could not save settings");
        hand_over(handover::game_over);
    case menu_act::fullscreen: toggle_fullscreen(dat); break;
    case menu_act::controls: define_keys(); break;
    default: return;
    }
    key_release(KEY_ENTER);
}

void menu_draw(const MENU_STATE& st, BITMAP* bmp, DATAFILE* dat) {
    const int white = makecol(255, 255, 255);
    FONT* f = game_font(dat);
    draw_screen();
    textprintf_ex(bmp, font, screen_w - 35, screen_h - 15, white, -1, "v1.1");
    for (int i = 0; i <= st.last; ++i)
        textprintf_ex(bmp, f, st.table[i].x, st.table[i].y, white, -1, "%s", st.table[i].text);
    if (st.table == option_menu) {
        draw_volume(bmp, option_menu[0], soundvolume, white);
        draw_volume(bmp, option_menu[1], musicvolume, white);
    }
    if (BITMAP* marker = dat_bitmap(dat, defobj::pointer)) {
        const MENU_ITEM& sel = st.table[st.selected];
        draw_sprite(bmp, marker, sel.x - 30, sel.y + 8);
    }
}

void draw_menu(BITMAP* bmp, DATAFILE* dat) {
    MENU_STATE st = menu_start();
    key_release(KEY_ENTER);
    sys_clear_keybuf();
    player1.frame = 1;
    // Headless replays with frames off skip the picture; the keys are handled the same.
    const bool compose = sysmode == sys_mode::real || sys_draw_frames;
    // The keys are read on every pass; the picture is composed only when it changed, and at
    // most as often as frames are due. A screen opened from the menu draws over the back buffer.
    bool stale = true;
    menu_look shown = look_of(st);
    for (;;) {
        if (compose && stale && sys_screen_due()) {
            menu_draw(st, bmp, dat);
            blit_to_screen();
            stale = false;
            shown = look_of(st);
        }
        pad_tick(pad_use::menu);
        const int action = menu_pass(st);
        if (action != menu_act::none) {
            menu_run(action, bmp, dat);
            stale = true;
        }
        if (look_of(st) != shown) stale = true;
        sys_wait_pass(1);
    }
}
