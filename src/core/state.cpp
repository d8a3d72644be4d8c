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
shared_i32 cycles;
int32_t star_x, star_width, star_id, starcounter;
CONTROLS p1_key;

// A field added to PLAYER must be added here too, or records that differ in it compare equal.
bool operator==(const PLAYER& a, const PLAYER& b) {
    // Every field, in the order of the record.
    return a.x == b.x && a.y == b.y && a.oldx == b.oldx && a.oldy == b.oldy && a.oldmapx == b.oldmapx &&
           a.oldmapy == b.oldmapy && a.frame == b.frame && a.direction == b.direction && a.bonus == b.bonus &&
           a.walking == b.walking && a.jump_state == b.jump_state && a.jump_height == b.jump_height &&
           a.jump_count == b.jump_count && a.fall_speed == b.fall_speed && a.lives == b.lives &&
           a.energy == b.energy && a.max_jump == b.max_jump && a.score == b.score &&
           a.gems_needed == b.gems_needed && a.save_tokens == b.save_tokens && a.gems == b.gems &&
           a.invincible == b.invincible && a.blink == b.blink && a.invincible_time == b.invincible_time &&
           a.switch1 == b.switch1 && a.switch2 == b.switch2 && a.switch3 == b.switch3 && a.time == b.time &&
           a.time_limit == b.time_limit && a.room == b.room;
}

// Takes the present positions of hero and camera as the respawn point, so both must be in place
// before this call. Lives, score, energy and save_tokens are left alone.
void clear_var() {
    player1.oldx = player1.x;
    player1.oldy = player1.y;
    player1.oldmapx = mapc.x;
    player1.oldmapy = mapc.y;
    player1.switch3 = player1.switch2 = player1.switch1 = 0;
    // Ends the effect of the jump item: 111 goes back to 75.
    player1.max_jump = max_jump_normal;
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
    // With a screen 640 wide this is 420.
    star_x = screen_w - 220;
    starcounter = 0;
    // The second bound keeps the loop inside the array even if the count exceeds 500.
    for (int i = 0; i < numberofenemies && i < max_enemies; ++i) enemies[i].step_count = 0;
}

// Position, lives and score stay as they are, and the jump and switch fields are left to
// clear_var.
void init_player() {
    player1.frame = 1;
    player1.energy = 3;
    player1.invincible = 0;
    // Drops the logic ticks still due, so that the new life does not start by catching up on them.
    cycles = 0;
}
