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
    blank_level(0, 0);
    std::memset(enemies, 0, sizeof enemies);
    std::memset(particle, 0, sizeof particle);
    reset_hero();
}

