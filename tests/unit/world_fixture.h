// Set-up of the world tests: a blank level with empty enemy and burst tables and the hero at
// rest. The sound log, in-memory datafiles and pictures come from common_fixture.h.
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

