// The data files and the lookups of their objects.
#include "core/data.h"

#include "core/paths.h"

#include <aldumb.h>

#include <initializer_list>

DATAFILE* tiles;
DATAFILE* player;
DATAFILE* sfx;
DATAFILE* def;
DATAFILE* levels;
BITMAP* swap_screen;
COLOR_MAP* trans_table;

int dat_count(const DATAFILE* dat) {
    if (!dat) return 0;
    int n = 0;
    while (dat[n].type != DAT_END) ++n;
    return n;
}

void* dat_object(const DATAFILE* dat, int64_t n, int type) {
    if (n < 0 || n >= dat_count(dat) || dat[n].type != type) return nullptr;
    return dat[n].dat;
}

BITMAP* dat_bitmap(const DATAFILE* dat, int64_t n) {
    return static_cast<BITMAP*>(dat_object(dat, n, DAT_BITMAP));
}

RLE_SPRITE* dat_rle(const DATAFILE* dat, int64_t n) {
    return static_cast<RLE_SPRITE*>(dat_object(dat, n, DAT_RLE_SPRITE));
}

FONT* dat_font(const DATAFILE* dat, int64_t n) {
    return static_cast<FONT*>(dat_object(dat, n, DAT_FONT));
}

SAMPLE* dat_sample(const DATAFILE* dat, int64_t n) {
    return static_cast<SAMPLE*>(dat_object(dat, n, DAT_SAMPLE));
}

FONT* game_font(const DATAFILE* dat) {
    FONT* f = dat_font(dat, defobj::font);
    return f ? f : font;
}

int load_data_files() {
    packfile_password(nullptr);
    tiles = load_datafile(data_file("tiles.dat").c_str());
    player = load_datafile(data_file("player.dat").c_str());
    // XM objects must load as playable modules, so the type is known before sfx.dat.
    dumb_register_dat_xm(dat_xm);
    sfx = load_datafile(data_file("sfx.dat").c_str());
    def = load_datafile(data_file("def.dat").c_str());
    levels = load_datafile(data_file("levels.dat").c_str());
    if (!tiles || !player || !sfx || !def || !levels) return -1;
    // Without its palette the game cannot show anything; count that as a bad data file.
    if (!dat_object(def, defobj::palette, DAT_PALETTE)) return -1;
    return 0;
}

void unload_data_files() {
    for (DATAFILE** d : {&tiles, &player, &sfx, &def, &levels}) {
        if (*d) unload_datafile(*d);
        *d = nullptr;
    }
}
