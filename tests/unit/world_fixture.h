// Shared set-up of the world tests: a blank level, a hero at rest, sound counts as deltas,
// and a small datafile of known bitmaps held in memory.
#pragma once
#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/state.h"
#include "core/sys.h"
#include "sound/sound.h"

inline void world_headless() {
    static bool done = false;
    if (done) return;
    done = true;
    sys_init_headless();
    // Memory bitmaps need the library installed; a bare system driver does for drawing.
    if (!system_driver) install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(8);
}

inline void reset_hero() {
    player1.x = player1.y = 0;
    player1.oldx = player1.oldy = player1.oldmapx = player1.oldmapy = 0;
    player1.frame = player1.direction = player1.bonus = 0;
    player1.walking = player1.jump_state = player1.jump_height = player1.jump_count = 0;
    player1.fall_speed = 2;
    player1.lives = 3;
    player1.energy = 3;
    player1.max_jump = 75;
    player1.score = 0;
    player1.gems_needed = player1.save_tokens = player1.gems = 0;
    player1.invincible = player1.blink = 0;
    player1.invincible_time = 0;
    player1.switch1 = player1.switch2 = player1.switch3 = 0;
    player1.time = 100;
    player1.time_limit = 100;
    player1.room = 0;
}

inline void reset_world() {
    world_headless();
    std::memset(map, 0, sizeof map);
    std::memset(mask, 0, sizeof mask);
    ax = ay = 0;
    std::memset(enemies, 0, sizeof enemies);
    numberofenemies = 0;
    std::memset(particle, 0, sizeof particle);
    numberofparticles = 0;
    mapc = {0, 0};
    reset_hero();
}

// The effects played since construction, in number order (each as often as it played).
struct sound_log {
    int32_t before[14];
    sound_log() { std::memcpy(before, sound_count, sizeof before); }
    std::vector<int> played() const {
        std::vector<int> out;
        for (int n = 0; n < 14; ++n)
            for (int k = before[n]; k < sound_count[n]; ++k) out.push_back(n);
        return out;
    }
};

// A datafile in memory: `images[n]` becomes object n (null entries are non-bitmap objects).
struct memory_datafile {
    std::vector<DATAFILE> objects;
    std::vector<BITMAP*> owned;
    explicit memory_datafile(const std::vector<BITMAP*>& images) : owned(images) {
        for (BITMAP* b : images)
            objects.push_back(DATAFILE{b, b ? DAT_BITMAP : DAT_DATA, 0, nullptr});
        objects.push_back(DATAFILE{nullptr, DAT_END, 0, nullptr});
    }
    ~memory_datafile() {
        for (BITMAP* b : owned)
            if (b) destroy_bitmap(b);
    }
    DATAFILE* get() { return objects.data(); }
};

// A w x h bitmap of one colour.
inline BITMAP* solid_bitmap(int w, int h, int colour) {
    BITMAP* b = create_bitmap(w, h);
    clear_to_color(b, colour);
    return b;
}
