// The data files and the lookups of their objects.
#include "core/data.h"

#include "core/datacheck.h"
#include "core/paths.h"
#include "core/state.h"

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

namespace {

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
    {&sfx, 0, sfxobj::effects - 1, DAT_SAMPLE},
    {&def, defobj::star, defobj::star, DAT_BITMAP},
    {&def, defobj::font, defobj::font, DAT_FONT},
    {&def, defobj::pointer, defobj::pointer, DAT_BITMAP},
    {&def, defobj::palette, defobj::palette, DAT_PALETTE},
    {&def, defobj::save_sign, defobj::save_sign, DAT_BITMAP},
    {&def, defobj::spark, defobj::spark, DAT_BITMAP},
    {&levels, 0, levelobj::count - 1, DAT_DATA},
};

bool objects_of_their_kind() {
    for (const object_need& need : object_needs) {
        const DATAFILE* dat = *need.file;
        if (dat_count(dat) <= need.last) return false;
        for (int i = need.first; i <= need.last; ++i)
            if (dat[i].type != need.type || !dat[i].dat) return false;
    }
    return true;
}

}  // namespace

int load_data_files() {
    packfile_password(nullptr);
    // Each file is checked before the library reads it (its reader trusts the file). The tune
    // stays raw bytes (no DUMB object type is registered): a tune DUMB cannot read then costs
    // the music, not the data file or a crash in the library's clean-up.
    tiles = load_checked_datafile(data_file("tiles.dat").c_str());
    player = load_checked_datafile(data_file("player.dat").c_str());
    sfx = load_checked_datafile(data_file("sfx.dat").c_str());
    def = load_checked_datafile(data_file("def.dat").c_str());
    levels = load_checked_datafile(data_file("levels.dat").c_str());
    if (!tiles || !player || !sfx || !def || !levels) return -1;
    return objects_of_their_kind() ? 0 : -1;
}

void unload_data_files() {
    for (DATAFILE** d : {&tiles, &player, &sfx, &def, &levels}) {
        if (*d) unload_datafile(*d);
        *d = nullptr;
    }
}
