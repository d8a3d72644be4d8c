// Scene and screen tests: headless library, a back buffer, and small datafiles of known
// pictures held in memory, so that every pixel drawn can be traced to the object that drew it.
#pragma once
#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "common_fixture.h"
#include "game/startup.h"
#include "core/state.h"
#include "core/sys.h"

namespace rtest {

constexpr int white = 255;      // the test palette's only white entry
constexpr int star_colour = 240;
constexpr int marker_colour = 241;
constexpr int hero_colour = 242;
constexpr int sign_colour = 243;
constexpr int backdrop = 9;     // def object of the test backdrop

// Colour of the test backdrop at picture pixel (x, y): differs from column to column.
inline int backdrop_colour(int x, int y) { return 1 + (x + 3 * y) % 200; }

inline void headless() {
    sys_init_headless();
    if (!swap_screen) swap_screen = create_bitmap(screen_w, screen_h);
    // Start on a whole 5 ms step, so that scripted step numbers line up with the rests.
    if (const long off = sys_virtual_ms() % 5) sys_rest(static_cast<int>(5 - off));
}

// Every tile id n draws a 32 x 32 square of colour n; id 150 is a frame with a clear middle.
// def: star, the library font, marker, palette, save sign, spark, one backdrop.
// player: 0 and 1 are the hero, 32 x 40 in hero_colour.
struct scene_data {
    memdat tiles_dat{tile::count};
    memdat def_dat{12};
    memdat player_dat{10};
    PALETTE pal;
    COLOR_MAP trans;
    DATAFILE *old_tiles, *old_def, *old_player;
    COLOR_MAP *old_trans, *old_map;

    scene_data() {
        headless();
        for (int i = 0; i < 256; ++i) {
            pal[i].r = static_cast<unsigned char>((i * 7) % 60);
            pal[i].g = static_cast<unsigned char>((i * 13) % 60);
            pal[i].b = static_cast<unsigned char>((i * 29) % 60);
        }
        pal[white] = RGB{63, 63, 63, 0};
        pal[0] = RGB{0, 0, 0, 0};
        sys_set_palette(pal);
        for (int id = 1; id < tile::count; ++id) tiles_dat.rle(id, solid_bitmap(32, 32, id));
        BITMAP* frame = solid_bitmap(32, 32, 150);
        rectfill(frame, 8, 8, 23, 23, 0);
        tiles_dat.rle(150, frame);
        def_dat.bitmap(defobj::star, solid_bitmap(32, 32, star_colour));
        def_dat.set(defobj::font, font, DAT_FONT);
        def_dat.bitmap(defobj::pointer, solid_bitmap(24, 16, marker_colour));
        def_dat.set(defobj::palette, pal, DAT_PALETTE);
        def_dat.bitmap(defobj::save_sign, solid_bitmap(48, 46, sign_colour));
        def_dat.bitmap(defobj::spark, solid_bitmap(3, 3, white));
        BITMAP* back = create_bitmap(640, 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) putpixel(back, x, y, backdrop_colour(x, y));
        def_dat.bitmap(backdrop, back);
        player_dat.bitmap(0, solid_bitmap(32, 40, hero_colour));
        player_dat.bitmap(1, solid_bitmap(32, 40, hero_colour));
        create_trans_table(&trans, pal, 128, 128, 128, nullptr);

        old_tiles = tiles;
        old_def = def;
        old_player = player;
        old_trans = trans_table;
        old_map = color_map;
        tiles = tiles_dat.get();
        def = def_dat.get();
        player = player_dat.get();
        trans_table = &trans;
        color_map = &trans;
        reset_state();
    }
    ~scene_data() {
        tiles = old_tiles;
        def = old_def;
        player = old_player;
        trans_table = old_trans;
        color_map = old_map;
    }

    // An empty level with the hero off screen, the test backdrop and a quiet status.
    static void reset_state() {
        blank_level(100, 100);
        background = backdrop;
        player1.x = -100;
        player1.y = -100;
        player1.room = room_kind::normal;
        player1.direction = 0;
        player1.frame = 1;
        player1.walking = 0;
        player1.jump_state = 0;
        player1.invincible = 0;
        clear_to_color(swap_screen, 0);
        clear_to_color(sys_screen(), 0);
    }
};

inline int px(BITMAP* b, int x, int y) { return getpixel(b, x, y); }

// Pixels of one colour inside a rectangle (x, y, w, h).
inline int count_colour(BITMAP* b, int x, int y, int w, int h, int colour) {
    int n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (getpixel(b, i, j) == colour) ++n;
    return n;
}

// Virtual-time input script: `hook` runs once per 5 ms step with the step number.
struct input_script {
    static inline std::function<void(long)> hook;
    static inline long step = 0;
    explicit input_script(std::function<void(long)> f) {
        hook = std::move(f);
        step = 0;
        sys_input_hook = [] { hook(++step); };
    }
    ~input_script() {
        sys_input_hook = nullptr;
        hook = nullptr;
    }
};

// Thrown by a script that has waited too long, so a hang becomes a failure.
struct script_timeout {};

}  // namespace rtest
