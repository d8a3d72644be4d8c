// Helpers of the level tests: small levels in memory, packed files in a private temporary
// folder, and a snapshot of every piece of game state that loading may touch.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common_fixture.h"
#include "game/startup.h"
#include "core/state.h"
#include "game/snapshot.h"
#include "core/sys.h"
#include "level/level.h"
#include "level/levelfile.h"
#include "sound/sound.h"

// A w x h level whose back cell (c, r) holds 1000 + 100 c + r and front cell 5000 + 100 c + r,
// so any misplaced cell shows.
inline LEVEL_FILE numbered_level(int w, int h) {
    LEVEL_FILE lev;
    lev.width = w;
    lev.height = h;
    lev.hero_x = 40;
    lev.hero_y = 377;
    lev.camera_x = 64;
    lev.camera_y = 0;
    lev.back.resize(size_t(w) * size_t(h));
    lev.front.resize(size_t(w) * size_t(h));
    for (int c = 0; c < w; ++c)
        for (int r = 0; r < h; ++r) {
            lev.back_at(c, r) = 1000 + 100 * c + r;
            lev.front_at(c, r) = 5000 + 100 * c + r;
        }
    lev.background = 10;
    lev.music = 3;
    lev.time = 120;
    lev.gems_needed = 4;
    lev.name = "Numbered";
    return lev;
}

// Little-endian int32 read and write at a byte offset of unpacked level bytes.
inline void poke32(std::vector<unsigned char>& b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = static_cast<unsigned char>(uint32_t(v) >> (8 * i));
}

// The folder of the running test, for its packed files (removed when the test ends).
inline std::string level_temp_dir() { return test_folder().string(); }

inline std::string write_temp_level(const std::vector<unsigned char>& bytes, const std::string& name = "t.lev") {
    std::string path = level_temp_dir() + "/" + name;
    EXPECT_TRUE(write_packed_file(path.c_str(), bytes));
    return path;
}

// Everything loading may write, as raw bytes, so "unchanged" means byte for byte.
struct level_state {
    PLAY_SNAPSHOT play;
    std::string file;  // mapname
    bool operator==(const level_state& o) const { return play == o.play && file == o.file; }
};
inline level_state state_snapshot() {
    level_state s;
    take_snapshot(s.play, 0);
    s.file = mapname;
    return s;
}

// Loads unpacked bytes as a custom level file would be loaded.
inline int load_bytes(const std::vector<unsigned char>& bytes) {
    std::string path = write_temp_level(bytes);
    std::snprintf(mapname, sizeof mapname, "%s", path.c_str());
    return load_map();
}

// A level in play: built-in level `object` loaded and reset as the level change leaves it, main
// level `level_number`, a fresh run's lives, score and tokens.
inline void playing(int object, int level_number) {
    ASSERT_EQ(init_headless(), 0) << sys_last_message;
    sys_input_hook = nullptr;
    sys_draw_frames = false;
    clear_keys();
    ASSERT_EQ(load_map_from_file(object), 0);
    clear_var();
    init_player();
    numberoflevels = level_number;
    player1.room = room_kind::normal;
    player1.bonus = 0;
    player1.lives = 3;
    player1.score = 0;
    player1.save_tokens = 0;
    reset_sound_counts();
}

// Virtual time just past a run of the one-second timer: the next one is 200 ticks away. The run
// is found by watching the timer itself, since a rest of 6 ms leaves virtual time inside a step.
inline void align_to_second() {
    player1.time = 1000;
    for (int i = 0; i < 400 && player1.time == 1000; ++i) sys_advance_ticks(1);
}
