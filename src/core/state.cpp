// Shared play state and its two resets.
#include "core/state.h"

PLAYER player1;
CAMERA mapc;
int32_t map[layer_size][layer_size];
int32_t mask[layer_size][layer_size];
int32_t ax, ay;
int32_t numberoflevels = 1;
ENEMY enemies[max_enemies];
int32_t numberofenemies;
PARTICLE particle[max_particles];
int32_t numberofparticles;
int32_t background;
int32_t music;
char the_string[32];
std::atomic<int32_t> cycles;
int32_t star_x, star_width, star_id, starcounter;
CONTROLS p1_key;

void clear_var() {
    player1.oldx = player1.x;
    player1.oldy = player1.y;
    player1.oldmapx = mapc.x;
    player1.oldmapy = mapc.y;
    player1.switch3 = player1.switch2 = player1.switch1 = 0;
    player1.max_jump = 75;
    player1.gems = 0;
    player1.jump_height = 5;
    player1.jump_count = 0;
    player1.fall_speed = 2;
    player1.frame = 0;
    player1.jump_state = 0;
    for (auto& p : particle) p.life = 0;
    numberofparticles = 0;
    star_id = 0;
    star_width = 32;
    star_x = screen_w - 220;
    starcounter = 0;
    for (int i = 0; i < numberofenemies && i < max_enemies; ++i) enemies[i].step_count = 0;
}

void init_player() {
    player1.frame = 1;
    player1.energy = 3;
    player1.invincible = 0;
    cycles = 0;
}
