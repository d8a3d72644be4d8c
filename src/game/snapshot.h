// One list of the play state: every global that a tick of play can change, taken and put back
// as a whole. The solver, the tests' fixtures and the soak all copy play through here, so no
// field can be forgotten in one of them and not in the others.
#pragma once
#include <allegro.h>

#include <cstdint>
#include <vector>

#include "core/state.h"
#include "core/sys.h"
#include "persist/savegame.h"
#include "sound/sound.h"

// The layers of a level as it stood when play began. A snapshot taken against it holds only
// the cells that differ inside the level's size (a search keeps millions of states); without
// it a snapshot holds both layers whole.
struct LAYER_BASE {
    std::vector<int32_t> back, front;  // layer_size * layer_size cells each
};
void take_layer_base(LAYER_BASE& base);

struct PLAY_SNAPSHOT {
    PLAYER hero;
    CAMERA camera;
    int32_t width, height;  // ax, ay
    int32_t level_number;   // numberoflevels
    int32_t backdrop, music_number;
    char name[32];
    std::vector<ENEMY> enemy;      // the enemies in play
    int32_t enemy_count;           // numberofenemies as stored (may exceed the table)
    std::vector<PARTICLE> bursts;  // slots 1..numberofparticles
    int32_t burst_count;
    int32_t star[4];               // star_x, star_width, star_id, starcounter
    int32_t ticks_due;             // cycles
    uint64_t rng;
    SAVE_SLOT saves[save_slots];   // the save room's S key writes these
    int32_t sounds[sound_effects];
    int32_t last_sound;
    unsigned char keys[KEY_MAX];   // the library's key table
    SYS_HEADLESS_STATE clock;      // virtual time and the key buffer (headless)
    int scroll;                    // the running frame loop's bonus scroll counter
    bool relative;                 // cells are differences against a LAYER_BASE
    std::vector<int32_t> cells;    // whole: back then front; relative: (index, id) pairs
};

// The same play state, field by field (a relative and a whole snapshot never compare equal).
bool operator==(const PLAY_SNAPSHOT& a, const PLAY_SNAPSHOT& b);

// `base` null: the layers are copied whole.
void take_snapshot(PLAY_SNAPSHOT& s, int scroll, const LAYER_BASE* base = nullptr);
// Puts everything back; `scroll` receives the loop's counter. A relative snapshot needs the
// base it was taken against.
void restore_snapshot(const PLAY_SNAPSHOT& s, int& scroll, const LAYER_BASE* base = nullptr);
