// Loading levels into the game state: custom files from disk, built-in ones from the
// levels datafile. A level is read whole into a scratch record first and committed only
// when it is valid, so a bad file leaves the level in play exactly as it was.
#include "level/level.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/data.h"
#include "core/paths.h"
#include "core/state.h"
#include "core/sys.h"
#include "level/levelfile.h"

char mapname[500];
char level_error[256];

namespace {

int32_t wrapping_add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

void commit(const LEVEL_FILE& lev) {
    ax = lev.width;
    ay = lev.height;
    player1.x = lev.hero_x;
    mapc.x = lev.camera_x;
    player1.y = lev.hero_y;
    mapc.y = lev.camera_y;
    player1.direction = int16_t(uint16_t(uint32_t(lev.facing) & 0xffff));  // a 16-bit field
    numberofenemies = int32_t(lev.enemies.size());
    for (size_t i = 0; i < lev.enemies.size(); ++i) {
        const LEVEL_ENEMY& f = lev.enemies[i];
        ENEMY& e = enemies[i];  // frame and step_count are not in the file
        e.x = f.x;
        e.y = f.y;
        e.x_offset = f.x_offset;
        e.y_offset = f.y_offset;
        e.width = f.width;
        e.height = f.height;
        e.sprite = f.sprite;
        e.step_delay = f.step_delay;
        e.direction = f.direction;
        e.x = wrapping_add(e.x, e.x_offset);
    }
    for (int c = 0; c < lev.width; ++c)
        for (int r = 0; r < lev.height; ++r) {
            map[r][c] = lev.back_at(c, r);
            mask[r][c] = lev.front_at(c, r);
        }
    background = lev.background;
    music = lev.music;
    player1.time = lev.time;
    player1.time_limit = lev.time;
    player1.gems_needed = lev.gems_needed;
    std::memset(the_string, 0, sizeof the_string);
    std::memcpy(the_string, lev.name.data(), std::min(lev.name.size(), sizeof the_string - 1));
}

void note_error(const std::string& text) {
    std::strncpy(level_error, text.c_str(), sizeof level_error - 1);
    level_error[sizeof level_error - 1] = 0;
}

// Level objects in the datafile; a grabber info object, if the file kept one, is not a level.
int object_count(const DATAFILE* dat) {
    int n = 0;
    if (dat)
        while (dat[n].type != DAT_END && dat[n].type != DAT_ID('i', 'n', 'f', 'o')) ++n;
    return n;
}

}  // namespace

int load_map() {
    LEVEL_FILE lev;
    std::string error;
    // A FIFO picked in the file selector would block the read for ever.
    struct stat st{};
    const bool not_a_file = stat(mapname, &st) == 0 && !S_ISREG(st.st_mode);
    if (not_a_file) error = std::string(mapname) + " is not a regular file";
    if (not_a_file || !read_level_file(mapname, lev, error)) {
        note_error(error);
        sys_alert("Could not load file");
        return -1;
    }
    level_error[0] = 0;
    commit(lev);
    return 0;
}

int load_map_from_file(int n) {
    if (n < 0 || n >= object_count(levels)) {
        note_error("levels object " + std::to_string(n) + " does not exist");
        sys_alert("Could not load levels file");
        return -1;
    }
    // Straight from the object's bytes: nothing is written next to the data files.
    std::vector<unsigned char> bytes;
    LEVEL_FILE lev;
    std::string error;
    int result = 1;
    if (!unpack_level_memory(levels[n].dat, levels[n].size, bytes)) {
        note_error("levels object " + std::to_string(n) + " is not a packed file");
        sys_alert("Could not load file");
    } else if (!parse_level(bytes.data(), bytes.size(), lev, error)) {
        note_error("levels object " + std::to_string(n) + ": " + error);
        sys_alert("Could not load file");
    } else {
        level_error[0] = 0;
        commit(lev);
        result = 0;
    }
    std::snprintf(mapname, sizeof mapname, "%s", custom_levels_folder().c_str());
    return result;
}

void load_map_record(const LEVEL_FILE& lev) {
    level_error[0] = 0;
    commit(lev);
}

int loader() {
    if (!sys_file_select("Load file", mapname, "LEV", sizeof mapname)) return 1;
    // The chosen path is kept as it is: Linux file names are case-sensitive.
    return load_map() < 0 ? 1 : 0;
}
