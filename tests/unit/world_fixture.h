// Shared set-up of the world tests: a blank level, a hero at rest, sound counts as deltas,
// and a small datafile of known bitmaps held in memory.
#pragma once
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "common_fixture.h"
#include "core/state.h"
#include "core/sys.h"
#include "sound/sound.h"

inline void reset_world() {
    blank_level(0, 0);
    std::memset(enemies, 0, sizeof enemies);
    std::memset(particle, 0, sizeof particle);
    reset_hero();
}

